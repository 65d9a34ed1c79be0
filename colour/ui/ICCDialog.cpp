/*
 * Builds the colour-management dialog and keeps the chosen input name and monitor path in members,
 * apart from the widgets that show them. The constructor lays out the controls and then has
 * FillCombo fill the two browse menus from the profiles found in folders_; SetProfileFolders and
 * SetDesktopProfile refill them. Every menu entry and file dialog ends in openicmfile or
 * openicmfile2, which show the profile's caption and record the choice. SetSettings stores values
 * without refreshing the captions, showEvent refreshes them from the recorded names, and Settings
 * reads everything back.
 */
#include "colour/ui/ICCDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "colour/ProfileCaption.h"
#include "colour/ProfileSearch.h"
#include "platform/AtomicFile.h"
#include "platform/ui/ElidedField.h"
#include "platform/ui/PathText.h"

namespace {

// Treats the bytes as UTF-8.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// One profile group: the browse button and the title and description fields.
QGroupBox* ProfileGroup(const QString& caption, QToolButton*& button, TElidedField*& title, TElidedField*& desc)
{
    // The widgets are made without a parent; the grid gives them to the group, and the caller's
    // layout then gives the group to the dialog. The reference parameters point the caller's
    // member pointers at the new widgets.
    auto* group = new QGroupBox(caption);
    auto* grid = new QGridLayout(group);
    button = new QToolButton;
    button->setText(QStringLiteral("参照(&M)"));
    button->setToolTip(QStringLiteral("ICCファイルの参照"));
    // Long names show their start and their end.
    title = new TElidedField;
    title->setPlaceholderText(QStringLiteral("タイトル"));
    desc = new TElidedField;
    desc->setPlaceholderText(QStringLiteral("概要"));
    grid->addWidget(new QLabel(QStringLiteral("タイトル")), 0, 0);
    grid->addWidget(title, 0, 1);
    grid->addWidget(button, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("概要")), 1, 0);
    // The description spans columns 1 and 2, so it reaches under the browse button.
    grid->addWidget(desc, 1, 1, 1, 2);
    title->setMinimumWidth(320);
    return group;
}

} // namespace

const QString TICCDialog::kDesktopEntry = QStringLiteral("デスクトップのモニタープロファイル（既定）");

TICCDialog::TICCDialog(QWidget* owner)
    : QDialog(owner)
    , folders_(colour::ProfileFolders())
{
    setWindowTitle(QStringLiteral("色管理の設定"));
    BuildLayout();
    // Must follow BuildLayout: FillCombo uses InputMenu and MonitorMenu, which BuildLayout
    // creates.
    FillCombo();
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TICCDialog::BuildLayout()
{
    auto* column = new QVBoxLayout(this);
    enableicm = new QCheckBox(QStringLiteral("カラーマネジメントを常に有効にする"));
    useicc = new QCheckBox(QStringLiteral("ファイルに含まれるICCプロファイルを利用する"));
    UseMaker = new QCheckBox(QStringLiteral("メーカー固有情報に含まれる色空間情報を利用する"));
    // These defaults hold only until SetSettings overwrites them.
    useicc->setChecked(true);
    UseMaker->setChecked(true);
    column->addWidget(enableicm);
    column->addWidget(useicc);
    column->addWidget(UseMaker);
    column->addWidget(ProfileGroup(QStringLiteral("入力画像のプロファイル"), SpeedButton3, title1, desc1));
    column->addWidget(ProfileGroup(QStringLiteral("モニターのプロファイル"), SpeedButton4, title2, desc2));

    auto* matching = new QHBoxLayout;
    matching->addWidget(new QLabel(QStringLiteral("マッチング方法")));
    ICCMatch = new QComboBox;
    // The index of each entry is the intent value itself: Settings stores currentIndex directly,
    // so reordering these changes the meaning of stored settings.
    ICCMatch->addItems({ QStringLiteral("知覚的(画像)"), QStringLiteral("相対色域を維持"),
        QStringLiteral("彩度(グラフィックス)"), QStringLiteral("絶対色域を維持") });
    matching->addWidget(ICCMatch, 1);
    UseWB = new QCheckBox(QStringLiteral("白黒点補正"));
    UseWB->setChecked(true);
    matching->addWidget(UseWB);
    column->addLayout(matching);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ElGraphicButton1 = new QPushButton(QStringLiteral("&OK"));
    ElGraphicButton2 = new QPushButton(QStringLiteral("キャンセル(&C)"));
    ElGraphicButton1->setDefault(true);
    buttons->addWidget(ElGraphicButton1);
    buttons->addWidget(ElGraphicButton2);
    column->addLayout(buttons);
    connect(ElGraphicButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ElGraphicButton2, &QPushButton::clicked, this, &QDialog::reject);

    // Parented to the dialog, so they are deleted with it; FillCombo only clears and refills them.
    InputMenu = new QMenu(this);
    MonitorMenu = new QMenu(this);
    // A found profile's entry tells its file's path.
    InputMenu->setToolTipsVisible(true);
    MonitorMenu->setToolTipsVisible(true);
    // SpeedButton3Click, SpeedButton4Click: the menus open at the mouse.
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { InputMenu->popup(QCursor::pos()); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { MonitorMenu->popup(QCursor::pos()); });
}

void TICCDialog::FillCombo()
{
    const std::vector<std::string> paths = colour::SearchProfiles(folders_);
    // Clearing first keeps a refill from adding a second copy of every entry.
    InputMenu->clear();
    // O1Click
    InputMenu->addAction(QStringLiteral("ファイルを指定(&O)"), this, [this] {
        if (const std::string path = OpenICM(); !path.empty())
            openicmfile(path);
    });
    InputMenu->addSeparator();
    // The sRGB entry records an empty name, while the NTSC and AdobeRGB entries record their
    // keywords.
    InputMenu->addAction(QStringLiteral("sRGB 内蔵プロファイル"), this, [this] { openicmfile(""); });
    InputMenu->addAction(QStringLiteral("NTSC 内蔵プロファイル"), this, [this] { openicmfile("NTSC"); });
    InputMenu->addAction(QStringLiteral("AdobeRGB 内蔵プロファイル"), this, [this] { openicmfile("AdobeRGB"); });
    InputMenu->addSeparator();
    // Only input and colour-space profiles are offered here. Each lambda captures its path by
    // value, so the entry stays valid after `paths` is gone.
    for (const colour::FoundProfile& p : colour::ProfilesOfClass(paths, colour::kClassInput | colour::kClassColorSpace))
        InputMenu
            ->addAction(Q(p.description), this, [this, path = p.path] { openicmfile(path); }) // selectClick
            ->setToolTip(DisplayPath(p.path));

    MonitorMenu->clear();
    // MenuItem1Click
    MonitorMenu->addAction(QStringLiteral("ファイルを指定(&O)"), this, [this] {
        if (const std::string path = OpenICM(); !path.empty())
            openicmfile2(path);
    });
    MonitorMenu->addSeparator();
    // Offered only while no monitor profile is chosen; nothing changes until it is picked.
    if (!desktopProfile_.empty() && monitorPath_.empty()) {
        MonitorMenu->addAction(kDesktopEntry, this, [this] { PickDesktopProfile(); });
        MonitorMenu->addSeparator();
    }
    for (const colour::FoundProfile& p : colour::ProfilesOfClass(paths, colour::kClassDisplay | colour::kClassOutput))
        MonitorMenu
            ->addAction(Q(p.description), this, [this, path = p.path] { openicmfile2(path); }) // selectClick2
            ->setToolTip(DisplayPath(p.path));
}

std::string TICCDialog::OpenICM()
{
    const QString folder = QStringLiteral("/usr/share/color/icc/");
    QFileDialog dialog(this, QString(), folder, QStringLiteral("ICC Profile(*.icm *.icc);;すべてのファイル(*.*)"));
    dialog.setDefaultSuffix(QStringLiteral("icm"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // encodeName gives the file system's 8-bit encoding, so the std::string holds the path's real
    // bytes.
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

void TICCDialog::openicmfile(const std::string& name)
{
    const colour::ProfileCaption caption = colour::InputProfileCaption(name);
    title1->setText(Q(caption.title));
    desc1->setText(Q(caption.description));
    // The name is recorded even when the caption says the profile could not be read.
    inputName_ = name;
}

void TICCDialog::openicmfile2(const std::string& path)
{
    const colour::ProfileCaption caption = colour::MonitorProfileCaption(path);
    title2->setText(Q(caption.title));
    desc2->setText(Q(caption.description));
    monitorPath_ = path;
}

void TICCDialog::SetProfileFolders(const std::vector<std::string>& folders)
{
    folders_ = folders;
    // The menus list only what was found in the previous folders until this refill.
    FillCombo();
}

void TICCDialog::SetDesktopProfile(const std::vector<uint8_t>& bytes, const std::string& savePath)
{
    desktopProfile_ = bytes;
    desktopSavePath_ = savePath;
    // Refilling adds the desktop entry, or drops it when the bytes are empty.
    FillCombo();
}

void TICCDialog::PickDesktopProfile()
{
    // The published profile lives only in the display server: a copy in the
    // user's colour folder gives the setting a file to name.
    std::error_code ec;
    // Any error is ignored here; a folder that could not be made makes the AtomicFile below fail
    // instead.
    std::filesystem::create_directories(std::filesystem::path(desktopSavePath_).parent_path(), ec);
    platform::AtomicFile file(desktopSavePath_);
    // On any failure the monitor fields show the path and "保存できません", and monitorPath_ keeps its
    // previous value.
    if (!file.Ok() || !file.Write(desktopProfile_.data(), desktopProfile_.size()) || !file.Commit()) {
        title2->setText(Q(desktopSavePath_));
        desc2->setText(QStringLiteral("保存できません"));
        return;
    }
    openicmfile2(desktopSavePath_);
}

void TICCDialog::SetSettings(const colour::ColourSettings& s)
{
    // The captions are not refreshed here; showEvent does that the next time the dialog appears.
    inputName_ = s.InputProfileName;
    monitorPath_ = s.OutputProfileName;
    enableicm->setChecked(s.EnableICM);
    UseMaker->setChecked(s.UseMaker);
    UseWB->setChecked(s.UseWB);
    // For example, a stored value of 5 leaves the combo with no selection (index -1) and is kept
    // in storedIntent_, so Settings gives back 5 until the user picks an entry.
    ICCMatch->setCurrentIndex(s.ICCMatch < 4 ? s.ICCMatch : -1);
    storedIntent_ = s.ICCMatch;
    useicc->setChecked(s.UseICC);
}

colour::ColourSettings TICCDialog::Settings() const
{
    colour::ColourSettings s;
    s.InputProfileName = inputName_;
    s.OutputProfileName = monitorPath_;
    s.EnableICM = enableicm->isChecked();
    s.UseICC = useicc->isChecked();
    s.UseMaker = UseMaker->isChecked();
    // An intent outside the list stays as stored until another is chosen.
    s.ICCMatch = ICCMatch->currentIndex() < 0 ? storedIntent_ : static_cast<uint8_t>(ICCMatch->currentIndex());
    s.UseWB = UseWB->isChecked();
    return s;
}

void TICCDialog::showEvent(QShowEvent* event)
{
    // FormShow
    openicmfile(inputName_);
    openicmfile2(monitorPath_);
    QDialog::showEvent(event);
}
