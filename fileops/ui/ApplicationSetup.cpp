#include "fileops/ui/ApplicationSetup.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "fileops/ui/ApplicationSetupSub.h"

TAppForm::TAppForm(fileops::TApplicationTable& table, QWidget* parent)
    : QDialog(parent)
    , table_(table)
{
    setWindowTitle(QStringLiteral("アプリケーション登録"));
    auto* layout = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setMinimumSize(233, 161);
    layout->addWidget(ListBox1, 1);
    auto* buttons = new QVBoxLayout;
    Button2 = new QPushButton(QStringLiteral("追加(&A)"), this);
    Button3 = new QPushButton(QStringLiteral("削除(&D)"), this);
    Button4 = new QPushButton(QStringLiteral("編集(&E)"), this);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setDefault(true);
    for (QPushButton* b : { Button2, Button3, Button4 })
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button4Click(); });
    setFixedSize(QSize(343, 182).expandedTo(sizeHint()));
    FormShow();
}

void TAppForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TAppForm::FormShow()
{
    ListBox1->clear();
    for (int i = 0; i < table_.AppCount; ++i)
        ListBox1->addItem(QString::fromStdString(table_.AppNames[i]));
    ListBox1->setEnabled(table_.AppCount > 0);
    if (table_.AppCount > 0)
        ListBox1->setCurrentRow(0);
    // The table has room for 101 applications.
    Button2->setEnabled(table_.CanAddApplication());
}

void TAppForm::Button2Click()
{
    const int i = table_.AddApplication();
    if (i < 0)
        return;
    // The entry stays even when its dialog is cancelled.
    ShowDetail(i);
    FormShow();
    ListBox1->setCurrentRow(i);
}

void TAppForm::Button3Click()
{
    const int k = ListBox1->currentRow();
    if (k < 0 || !ListBox1->currentItem() || !ListBox1->currentItem()->isSelected())
        return;
    table_.DeleteApplication(k);
    FormShow();
}

void TAppForm::Button4Click()
{
    const int k = ListBox1->currentRow();
    if (k < 0 || k >= table_.AppCount)
        return;
    ShowDetail(k);
}

void TAppForm::ShowDetail(int index)
{
    if (index < 0 || index >= table_.AppCount)
        return;
    TAppInputDialog dialog(this);
    const QString name = QString::fromStdString(table_.AppNames[index]);
    const QString path = QString::fromStdString(table_.AppPaths[index]);
    dialog.Edit1->setText(name);
    dialog.Edit2->setText(path);
    const bool ok = RunInputDialog ? RunInputDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // A text left as it was keeps its stored bytes (which need not be valid UTF-8).
    if (dialog.Edit1->text() != name)
        table_.AppNames[index] = dialog.Edit1->text().toStdString();
    if (dialog.Edit2->text() != path)
        table_.AppPaths[index] = dialog.Edit2->text().toStdString();
    FormShow();
    ListBox1->setCurrentRow(index);
}
