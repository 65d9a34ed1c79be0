// The options dialog, the version box, the help page's whereabouts, Qt's own
// dialogs in Japanese, and what a first start opens on.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/FolderDialog.h"
#include "app/MainForm.h"
#include "app/QtTranslations.h"
#include "app/ScreenFit.h"
#include "app/SetupForm.h"
#include "app/Version.h"
#include "app/VersionInfomation.h"
#include "catalogue/ui/ResizeDrawGrid.h"
#include "fileops/ui/FolderTree.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace fs = std::filesystem;
using testsupport::EnvGuard;
using testsupport::TempDir;

namespace {

class SetupDialogs : public uitest::WindowTest {
protected:
    // Counts the grid's paintings.
    class PaintCounter : public QObject {
    public:
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    };
};

// The option settings as one comparable value.
std::tuple<int, bool, bool, bool, bool, std::string, bool, bool> Options(const TForm1& f)
{
    // All eight settings are packed into one tuple, so a single comparison catches any one of them
    // changing.
    return { f.setup_thumbmode, f.setup_autorecalc, f.setup_warnselect, f.setup_NoUseRolate, f.setup_useFolder,
        f.setup_Folder, f.setup_useIntel, f.setup_SharedThumbnails };
}

} // namespace

TEST_F(SetupDialogs, OptionsOpenOnTheSpeedPagePresetAndCancelChangesNothing)
{
    TForm1 form;
    // Thumbnail mode 1 is shown as the flat mode being checked.
    form.setup_thumbmode = 1;
    form.setup_autorecalc = true;
    form.setup_NoUseRolate = true;
    form.setup_useIntel = false;
    form.setup_SharedThumbnails = false;
    form.setup_Folder = "/tmp/写真";
    const auto before = Options(form);
    bool seen = false;
    // The dialog is checked against the preset, then every control is changed. Returning false is
    // Cancel, which must copy none of the changes back.
    form.RunDialog = [&](QDialog& d) {
        auto& dialog = dynamic_cast<TSetupForm&>(d);
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("オプション"));
        EXPECT_EQ(dialog.PageControl1->count(), 3);
        EXPECT_EQ(dialog.PageControl1->tabText(dialog.PageControl1->currentIndex()), QStringLiteral("高速化"));
        EXPECT_TRUE(dialog.flatmode->isChecked());
        EXPECT_FALSE(dialog.ddefmode->isChecked());
        EXPECT_TRUE(dialog.autorecalc->isChecked());
        EXPECT_FALSE(dialog.warnselect->isChecked());
        EXPECT_TRUE(dialog.NoUseRolate->isChecked());
        EXPECT_FALSE(dialog.useintel->isChecked());
        EXPECT_FALSE(dialog.sharedThumbnails->isChecked());
        EXPECT_FALSE(dialog.useFolder->isChecked());
        EXPECT_EQ(dialog.FileEdit->text(), QStringLiteral("/tmp/写真"));
        // Every control changed, then Cancel.
        dialog.ddefmode->setChecked(true);
        for (QCheckBox* box : { dialog.autorecalc, dialog.warnselect, dialog.NoUseRolate, dialog.useintel,
                 dialog.sharedThumbnails, dialog.useFolder })
            box->toggle();
        dialog.FileEdit->setText(QStringLiteral("/elsewhere"));
        return false;
    };
    form.O1Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Options(form), before);
}

TEST_F(SetupDialogs, OkTakesEveryControlAndRepaintsTheGridOnlyForANewStyle)
{
    TForm1 form;
    form.show();
    // The first paints are handled before counting starts, so later counts come only from the
    // options dialog.
    QApplication::processEvents();
    PaintCounter paints;
    form.DrawGrid1->viewport()->installEventFilter(&paints);
    // The edit is applied inside the dialog hook, which then accepts. The helper returns how many
    // grid paints the one O1Click caused.
    const auto run = [&](const std::function<void(TSetupForm&)>& edit) {
        form.RunDialog = [&](QDialog& d) {
            edit(dynamic_cast<TSetupForm&>(d));
            return true;
        };
        paints.count = 0;
        form.O1Click();
        return paints.count;
    };
    // Accepting without changes causes no repaint.
    EXPECT_EQ(run([](TSetupForm&) {}), 0) << "OK without a change";
    EXPECT_GT(run([](TSetupForm& d) {
        d.flatmode->setChecked(true);
        d.autorecalc->setChecked(true);
        d.warnselect->setChecked(true);
        d.NoUseRolate->setChecked(true);
        d.useintel->setChecked(false);
        d.sharedThumbnails->setChecked(false);
        d.useFolder->setChecked(true);
        d.FileEdit->setText(QStringLiteral("/no/such/folder"));
    }),
        0)
        << "the flat style shows at once";
    // A folder that does not exist is still stored as typed.
    EXPECT_EQ(Options(form), std::make_tuple(1, true, true, true, true, std::string("/no/such/folder"), false, false));
    EXPECT_EQ(run([](TSetupForm&) {}), 0) << "flat again, unchanged";
    // Only the change of style back to mode 0 repaints the grid; the earlier run without changes
    // did not.
    EXPECT_GT(run([](TSetupForm& d) { d.ddefmode->setChecked(true); }), 0);
    EXPECT_EQ(form.setup_thumbmode, 0);
}

TEST_F(SetupDialogs, BrowseStartsAtTheDesktopAndKeepsNamesThatAreNotUtf8)
{
    TempDir home;
    const fs::path desktop = home.Path() / "デスクトップ";
    fs::create_directory(desktop);
    // The desktop folder is named in a user-dirs.dirs file that XDG_CONFIG_HOME points to.
    testsupport::WriteFile(home.Path() / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop.string() + "\"\n");
    EnvGuard config("XDG_CONFIG_HOME", home.Path().c_str());
    const std::string odd = home.Folder() + "\x8e\xca\x90\x5e"; // 写真 in CP932
    fs::create_directory(odd);

    TSetupForm dialog;
    std::string started;
    // The hook records where the folder dialog started and then selects the folder whose name is
    // not UTF-8.
    dialog.RunFolderDialog = [&](TFolderDialog& folders) {
        started = folders.SelectedNativeFolder();
        EXPECT_EQ(folders.windowTitle(), QStringLiteral("フォルダ選択"));
        folders.FolderTree->SelectNativePath(odd);
        return true;
    };
    dialog.FileEditButtonClick();
    EXPECT_EQ(started, desktop.string());
    // The edit shows a readable form of the name, while Folder() returns the folder's own bytes.
    EXPECT_EQ(dialog.FileEdit->text(), QString::fromStdString(home.Folder()) + QStringLiteral("写真"));
    EXPECT_EQ(dialog.Folder(), odd) << "the chosen folder's own bytes";

    // Browsing again starts there; Cancel keeps the text.
    dialog.RunFolderDialog = [&](TFolderDialog& folders) {
        started = folders.SelectedNativeFolder();
        return false;
    };
    dialog.FileEditButtonClick();
    EXPECT_EQ(started, odd);
    EXPECT_EQ(dialog.Folder(), odd);
    // A typed folder is taken as typed.
    dialog.FileEdit->setText(QStringLiteral("/srv/photos"));
    EXPECT_EQ(dialog.Folder(), "/srv/photos");
}

TEST_F(SetupDialogs, VersionBoxShowsTheOneVersionAndTheCredits)
{
    EXPECT_STREQ(VoviroVersion(), "1.12");
    TForm1 form;
    bool seen = false;
    form.RunDialog = [&](QDialog& d) {
        auto& box = dynamic_cast<TVerInfo&>(d);
        seen = true;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
        EXPECT_EQ(box.ElLabel1->text(), QStringLiteral("Voviro"));
        EXPECT_EQ(box.Label8->text(), QStringLiteral("Version 1.12"));
        EXPECT_TRUE(box.Memo1->isReadOnly());
        const QString credits = box.Memo1->toPlainText();
        // Each credit line must appear somewhere in the read-only text.
        for (const char* text : { "著作・開発", "Voviro プロジェクト", "The Independent JPEG Group's JPEG library",
                 "based in part on the work of the Independent JPEG Group", "libjpeg-turbo", "Little cms", "libpng",
                 "zlib", "LibTIFF", "Qt 6", "LGPL", "libxcb" })
            EXPECT_TRUE(credits.contains(QString::fromUtf8(text))) << text;
        return true;
    };
    form.About1Click();
    EXPECT_TRUE(seen);
}

TEST(HelpFile, FoundBesideTheProgramOrInTheInstalledShareFolder)
{
    TempDir root;
    // The path contains spaces and a # sign to check they pass through untouched.
    const fs::path bin = root.Path() / "a prefix #1" / "bin";
    const fs::path share = root.Path() / "a prefix #1" / "share" / "voviro" / "html";
    fs::create_directories(bin);
    const QString binDir = QString::fromStdString(bin.string());
    // With neither location present, the result is an empty path.
    EXPECT_TRUE(TForm1::HelpFilePath(binDir).isEmpty());
    fs::create_directories(share);
    testsupport::WriteFile(share / "help.html", std::string("<html></html>"));
    EXPECT_EQ(TForm1::HelpFilePath(binDir).toStdString(), (share / "help.html").string());
    fs::create_directories(bin / "html");
    testsupport::WriteFile(bin / "html" / "help.html", std::string("<html></html>"));
    // When both locations exist, the html folder beside the program comes first.
    EXPECT_EQ(TForm1::HelpFilePath(binDir).toStdString(), (bin / "html" / "help.html").string());
}

TEST_F(SetupDialogs, HelpAndHomePageOpenTheHelpFileAsAFileAddress)
{
    TempDir tools;
    const fs::path out = tools.Path() / "opened";
    // A recorder named xdg-open is put first on PATH. It writes the arguments it receives into
    // RECORDER_OUT, so nothing is really opened.
    testsupport::WriteArgvRecorder(tools.Path(), "xdg-open");
    EnvGuard path("PATH", tools.Path().c_str());
    EnvGuard record("RECORDER_OUT", out.c_str());
    TForm1 form;
    std::vector<QString> errors;
    form.ShowError = [&](const QString& text) { errors.push_back(text); };
    const fs::path bin = tools.Path() / "my #1 prefix" / "bin";
    fs::create_directories(bin);
    form.ProgramFolder = QString::fromStdString(bin.string());

    // No help page: told where it was looked for.
    form.Help2Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("ヘルプファイルが見つかりません")));
    EXPECT_TRUE(errors[0].contains(QStringLiteral("share/voviro/html/help.html")));
    EXPECT_FALSE(fs::exists(out));

    const fs::path share = tools.Path() / "my #1 prefix" / "share" / "voviro" / "html";
    fs::create_directories(share);
    testsupport::WriteFile(share / "help.html", std::string("<html></html>"));
    // The space and the # in the folder name appear percent-encoded in the file address.
    const std::string address = "file://" + tools.Path().string() + "/my%20%231%20prefix/share/voviro/html/help.html";
    form.Help2Click();
    auto opened = testsupport::WaitForFileText(out);
    ASSERT_TRUE(opened.has_value());
    // The recorded text is the address followed by one NUL byte.
    EXPECT_EQ(*opened, address + std::string(1, '\0'));
    fs::remove(out);
    // The home-page command opens the same file at its about anchor.
    form.N45Click();
    opened = testsupport::WaitForFileText(out);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, address + "#about" + std::string(1, '\0'));
    // Pending events are handled so that a late error would still be counted.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(QtTranslations, QtsOwnDialogsSpeakJapanese)
{
    QApplication& app = uitest::EnsureApp();
    ASSERT_TRUE(InstallQtJapanese(app)) << "Qt's Japanese translations (qt6-translations-l10n) are missing";
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_NE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Save"));
    QFileDialog dialog;
    // The non-native dialog builds its labels from Qt widgets, so findChildren can read them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join('|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("File &name:"))) << labels.join('|').toStdString();
}

TEST(FirstStart, OpensAtEightyPercentOfTheScreenButNotBelowTheDesignSize)
{
    // The window takes 80 % of the screen, centred. Each side is raised to the design size and
    // capped at the screen.
    const QSize design(802, 540);
    const struct {
        QRect screen;
        QRect expected;
    } cases[] = {
        { QRect(0, 0, 1280, 900), QRect(128, 90, 1024, 720) },
        { QRect(0, 0, 2560, 1440), QRect(256, 144, 2048, 1152) },
        { QRect(1920, 30, 1280, 870), QRect(2048, 117, 1024, 696) },
        { QRect(0, 0, 800, 600), QRect(0, 30, 800, 540) },
        { QRect(0, 0, 1000, 700), QRect(99, 70, 802, 560) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstStartGeometry(c.screen, design), c.expected) << c.screen.width() << "x" << c.screen.height();
}

TEST_F(SetupDialogs, FirstStartListsThePicturesFolderWhenThereIsOne)
{
    TempDir home;
    const fs::path pictures = home.Path() / "画像";
    testsupport::WriteFile(home.Path() / "user-dirs.dirs", "XDG_PICTURES_DIR=\"" + pictures.string() + "\"\n");
    // The pictures folder is named through the user-dirs.dirs file but does not exist yet.
    EnvGuard config("XDG_CONFIG_HOME", home.Path().c_str());
    {
        // Named but not there: the home folder.
        TForm1 form;
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.CurrentFolder, QDir::homePath().toStdString() + "/");
    }
    fs::create_directory(pictures);
    // The settings file is removed so the second form again starts with nothing saved.
    fs::remove(settings.Path() / "registry.reg");
    TForm1 form;
    form.show();
    QApplication::processEvents();
    // Once the folder exists, a first start lists it with a trailing slash.
    EXPECT_EQ(form.CurrentFolder, pictures.string() + "/");
}
