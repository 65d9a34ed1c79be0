#include "fileops/ui/ApplicationSetupSub.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogButtons.h"

TAppInputDialog::TAppInputDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("アプリケーション設定"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("アプリケーション名"), this));
    Edit1 = new QLineEdit(this);
    layout->addWidget(Edit1);
    layout->addWidget(new QLabel(QStringLiteral("プログラムの場所"), this));
    auto* pathRow = new QHBoxLayout;
    Edit2 = new QLineEdit(this);
    ElGraphicButton3 = new QToolButton(this);
    ElGraphicButton3->setText(QStringLiteral("…"));
    ElGraphicButton3->setToolTip(QStringLiteral("参照"));
    pathRow->addWidget(Edit2, 1);
    pathRow->addWidget(ElGraphicButton3);
    layout->addLayout(pathRow);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    const TOkCancelButtons buttons = AddOkCancelButtons(this, layout);
    bok = buttons.ok;
    bcancel = buttons.cancel;
    connect(ElGraphicButton3, &QToolButton::clicked, this, [this] { ElGraphicButton3Click(); });
    setFixedSize(QSize(360, 160).expandedTo(sizeHint()));
}

void TAppInputDialog::ElGraphicButton3Click()
{
    QFileDialog dialog(this, QStringLiteral("プログラムの場所"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Programs here have no extension of their own to filter by.
    dialog.setNameFilter(QStringLiteral("すべてのファイル (*)"));
    const QFileInfo current(Edit2->text());
    if (!Edit2->text().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    const bool ok = RunFileDialog ? RunFileDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok || dialog.selectedFiles().isEmpty())
        return;
    Edit2->setText(dialog.selectedFiles().front());
}
