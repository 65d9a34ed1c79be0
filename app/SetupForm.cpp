/*
 * Builds the options dialog in code: three tab pages whose public controls the window reads back,
 * with OK and Cancel from the shared helper. The start-up folder is kept twice, as native bytes
 * and as the text shown, so an unedited name goes back byte for byte even when its shown form
 * would not convert back exactly. The browse button runs the folder dialog through RunFolderDialog
 * when that is set, otherwise modally.
 */
#include "app/SetupForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/FolderDialog.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/PathText.h"

namespace {

QWidget* Page(QTabWidget* tabs, const QString& caption)
{
    // Each page gets a vertical layout, so the helpers below can add widgets through
    // page->layout().
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 8);
    tabs->addTab(page, caption);
    return page;
}

// A check box with an indented note below it, added to the page.
QCheckBox* CheckWithNote(QWidget* page, const QString& text, const QString& noteText)
{
    auto* box = new QCheckBox(text, page);
    auto* note = new QLabel(noteText, page);
    note->setWordWrap(true);
    // The 20-pixel left margin indents the note under the check box's text.
    note->setContentsMargins(20, 0, 0, 0);
    page->layout()->addWidget(box);
    page->layout()->addWidget(note);
    return box;
}

} // namespace

TSetupForm::TSetupForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("オプション"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setDocumentMode(true); // flat tabs
    layout->addWidget(PageControl1, 1);

    QWidget* basic = Page(PageControl1, QStringLiteral("基本設定"));
    // The cast holds because Page always gives the page a QVBoxLayout.
    auto* basicLayout = static_cast<QVBoxLayout*>(basic->layout());
    useFolder = new QCheckBox(QStringLiteral("起動時に既定をフォルダを開く"), basic);
    basicLayout->addWidget(useFolder);
    auto* folderRow = new QHBoxLayout;
    // Indented like the notes, so the folder row sits under its check box.
    folderRow->setContentsMargins(20, 0, 0, 0);
    FileEdit = new QLineEdit(basic);
    FileEditButton = new QPushButton(QStringLiteral("参照"), basic);
    folderRow->addWidget(FileEdit, 1);
    folderRow->addWidget(FileEditButton);
    basicLayout->addLayout(folderRow);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("サムネイルスタイル"), basic));
    ddefmode = new QRadioButton(QStringLiteral("標準"), basic);
    flatmode = new QRadioButton(QStringLiteral("フラット"), basic);
    ddefmode->setChecked(true);
    // The group makes the two radio buttons exclusive; 標準 starts checked, so one of them is always
    // on.
    auto* styles = new QButtonGroup(basic);
    styles->addButton(ddefmode);
    styles->addButton(flatmode);
    styleRow->addWidget(ddefmode);
    styleRow->addWidget(flatmode);
    styleRow->addStretch(1);
    basicLayout->addLayout(styleRow);
    basicLayout->addStretch(1);

    QWidget* behaviour = Page(PageControl1, QStringLiteral("詳細動作"));
    NoUseRolate = new QCheckBox(QStringLiteral("Exif内の縦位置情報を利用しない"), behaviour);
    autorecalc = new QCheckBox(QStringLiteral("ヒストグラムの自動再計算を行う"), behaviour);
    warnselect = new QCheckBox(QStringLiteral("選択時のフォルダ変更を警告"), behaviour);
    for (QCheckBox* box : { NoUseRolate, autorecalc, warnselect })
        behaviour->layout()->addWidget(box);
    static_cast<QVBoxLayout*>(behaviour->layout())->addStretch(1);

    // The setting keeps its name (setup_useIntel); here it chooses the TurboJPEG decode.
    QWidget* speed = Page(PageControl1, QStringLiteral("高速化"));
    useintel = CheckWithNote(speed, QStringLiteral("高速 JPEG デコード (TurboJPEG) を利用する"),
        QStringLiteral("(JPEG 画像を libjpeg-turbo の TurboJPEG で一度にデコードして速く開きます。"
                       "オフのときは進み具合を表示しながら行ごとにデコードします)"));
    sharedThumbnails = CheckWithNote(speed,
        QStringLiteral("サムネイルをデスクトップ共有のキャッシュ (~/.cache/thumbnails) に保存する"),
        QStringLiteral("(一度開いたフォルダは次からサムネイルがすぐに表示されます。"
                       "ファイルマネージャーなどとキャッシュを共有します)"));
    static_cast<QVBoxLayout*>(speed->layout())->addStretch(1);
    // Index 2 opens the dialog on its third page, 高速化 (pages are 基本設定 0, 詳細動作 1, 高速化 2).
    PageControl1->setCurrentIndex(2);

    const TOkCancelButtons buttons = AddOkCancelButtons(this, layout);
    bok = buttons.ok;
    bcancel = buttons.cancel;
    connect(FileEditButton, &QPushButton::clicked, this, [this] { FileEditButtonClick(); });

    // Fixed at the layout's size hint but never smaller than 403×198 pixels, so the dialog cannot
    // be resized.
    setFixedSize(sizeHint().expandedTo(QSize(403, 198)));
}

void TSetupForm::SetFolder(const std::string& nativePath)
{
    folder_ = nativePath;
    // folderShown_ is what Folder compares the box's text with to tell whether it was edited.
    folderShown_ = DisplayPath(nativePath);
    FileEdit->setText(folderShown_);
}

std::string TSetupForm::Folder() const
{
    // A name shown decoded from CP932 keeps its own bytes unless the text was edited.
    if (FileEdit->text() == folderShown_)
        return folder_;
    // Once the text differs from what was set, it is converted from its shown form.
    return NativePath(FileEdit->text());
}

void TSetupForm::FileEditButtonClick()
{
    TFolderDialog dialog(this);
    dialog.SelectNativeFolder(Folder());
    // With RunFolderDialog unset the dialog runs modally, and only Accepted counts as OK.
    const bool ok = RunFolderDialog ? RunFolderDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    const std::string chosen = dialog.SelectedNativeFolder();
    // An empty selection leaves the text and the stored bytes as they were.
    if (!chosen.empty())
        SetFolder(chosen);
}
