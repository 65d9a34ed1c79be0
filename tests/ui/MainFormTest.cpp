// The main window started offscreen on temporary folders: settings read at
// creation in their groups, a folder opened and refreshed, and what closing writes.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

#include "app/MainForm.h"
#include "catalogue/ui/CatalogueListModel.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

using testsupport::TempDir;

// settings, the folder holding registry.reg, comes from uitest::WindowTest; photos is a separate
// temporary folder for image files.
class MainFormTest : public uitest::WindowTest {
protected:
    std::string RegistryPath() const { return settings.Folder() + "registry.reg"; }
    // Prefixes the REGEDIT4 header and a blank line, so tests write only the sections and values.
    void WriteRegistry(const std::string& body) const { testsupport::WriteFile(RegistryPath(), "REGEDIT4\n\n" + body); }
    // Reads the file anew on each call, so after close it shows what closing wrote.
    platform::RegistryStore Saved() const { return platform::RegistryStore(RegistryPath()); }

    TempDir photos;
};

// Returns a stored DWORD as a signed value. A missing value or any other type gives INT32_MIN,
// which no expected value here equals, so it serves as "not stored".
int32_t SavedInt(const platform::RegistryStore& store, const std::string& key, const std::string& name)
{
    const auto* v = store.Find(key, name);
    return v && std::holds_alternative<uint32_t>(*v) ? static_cast<int32_t>(std::get<uint32_t>(*v)) : INT32_MIN;
}

TEST_F(MainFormTest, FirstStartUsesInitialValuesAndClosingWritesEveryGroup)
{
    {
        // Without a registry file the window starts on its initial values: view type 4, both panes
        // shown, ICM off.
        TForm1 form;
        EXPECT_EQ(form.ViewType, 4);
        EXPECT_TRUE(form.setup_useIntel);
        EXPECT_TRUE(form.setup_SharedThumbnails);
        EXPECT_TRUE(form.UseICC);
        EXPECT_TRUE(form.UseMaker);
        EXPECT_TRUE(form.UseWB);
        EXPECT_FALSE(form.EnableICM);
        EXPECT_TRUE(form.FolderPaneVisible());
        EXPECT_TRUE(form.InfoPaneVisible());
        ASSERT_NE(form.CacheFile, nullptr);
        // The window is shown before closing; closing is what writes the groups checked below.
        form.show();
        form.close();
    }
    const platform::RegistryStore saved = Saved();
    // Every group is written even though none was read, e.g. folder width 185 and info panel width
    // 263.
    EXPECT_EQ(SavedInt(saved, "Main\\Thumbnail", "ThumbnailType"), 4);
    EXPECT_EQ(SavedInt(saved, "Main\\Folder", "Width"), 185);
    EXPECT_EQ(SavedInt(saved, "Main\\Folder", "Visible"), 1);
    EXPECT_EQ(SavedInt(saved, "Main\\InfoPanel", "Width"), 263);
    EXPECT_EQ(SavedInt(saved, "Main\\Other", "toolbarvisible2"), 1);
    EXPECT_EQ(SavedInt(saved, "Other", "setup_useIntel"), 1);
    EXPECT_EQ(SavedInt(saved, "Other", "setup_SharedThumbnails"), 1);
    EXPECT_EQ(SavedInt(saved, "CMS", "ICCMatch"), 0);
    EXPECT_EQ(SavedInt(saved, "Save", "Quality"), 90);
    EXPECT_EQ(SavedInt(saved, "Save", "Resolution"), 72);
    EXPECT_EQ(SavedInt(saved, "Application", "Count"), 0);
    EXPECT_EQ(SavedInt(saved, "Main\\Window", "State"), 0);
    // NormalRight's value depends on the screen, so only its presence is checked.
    EXPECT_NE(SavedInt(saved, "Main\\Window", "NormalRight"), INT32_MIN);
}

// Each case: registry text, then a check of the window created over it.
struct GroupCase {
    const char* name;
    const char* registry;
    // Runs on a window freshly built over the case's registry text.
    std::function<void(TForm1&)> check;
};

TEST_F(MainFormTest, GroupsStopAtTheFirstMissingOrMistypedNumber)
{
    // Each group's values are read in a fixed order, and reading stops at the first missing or
    // non-DWORD value. Values after that point keep their initial settings even when stored.
    const GroupCase cases[] = {
        { "folder width without Visible keeps the pane",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Folder]\n\"Width\"=dword:000000c8\n",
            [](TForm1& f) {
                // dword c8 is 200. Visible is missing, which ends the group after Width, so the
                // pane stays shown.
                EXPECT_EQ(f.FolderPaneWidth(), 200);
                EXPECT_TRUE(f.FolderPaneVisible());
            } },
        { "folder pane hidden",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Folder]\n\"Width\"=dword:000000c8\n\"Visible\"=dword:"
            "00000000\n",
            [](TForm1& f) { EXPECT_FALSE(f.FolderPaneVisible()); } },
        { "Visible before Width is never reached when Width is a string",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Folder]\n\"Width\"=\"wide\"\n\"Visible\"=dword:00000000\n",
            [](TForm1& f) {
                // Width stored as a string stops the group at once: the width stays 185 and
                // Visible 0 is never read.
                EXPECT_TRUE(f.FolderPaneVisible());
                EXPECT_EQ(f.FolderPaneWidth(), 185);
            } },
        { "unknown view type gives medium thumbnails",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Thumbnail]\n\"ThumbnailType\"=dword:00000007\n",
            [](TForm1& f) { EXPECT_EQ(f.ViewType, 4); } },
        { "list view restored",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Thumbnail]\n\"thumbnailtype\"=dword:00000000\n",
            [](TForm1& f) { EXPECT_EQ(f.ViewType, 0); } },
        { "Other ends at missing setup_thumbmode, later options keep initial values",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Other]\n\"DefaultFolder\"=\"/tmp/x\"\n"
            "\"setup_autorecalc\"=dword:00000001\n\"setup_useIntel\"=dword:00000000\n",
            [](TForm1& f) {
                // DefaultFolder comes before the missing setup_thumbmode and is read.
                // setup_autorecalc (stored 1) and setup_useIntel (stored 0) come after it and keep
                // their initial false and true.
                EXPECT_EQ(f.DefaultFolder, "/tmp/x");
                EXPECT_FALSE(f.setup_autorecalc);
                EXPECT_TRUE(f.setup_useIntel);
            } },
        { "the shared thumbnail cache turned off, the last value of Other",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Other]\n\"DefaultFolder\"=\"\"\n\"setup_thumbmode\"=dword:00000001\n"
            "\"setup_autorecalc\"=dword:00000000\n\"setup_warnselect\"=dword:00000000\n"
            "\"setup_NoUseRolate\"=dword:00000000\n\"setup_useFolder\"=dword:00000000\n\"setup_Folder\"=\"\"\n"
            "\"setup_useIntel\"=dword:00000000\n\"setup_SharedThumbnails\"=dword:00000000\n",
            [](TForm1& f) {
                // All nine values are present in order, so reading reaches setup_SharedThumbnails
                // at the end.
                EXPECT_EQ(f.setup_thumbmode, 1);
                EXPECT_FALSE(f.setup_useIntel);
                EXPECT_FALSE(f.setup_SharedThumbnails);
            } },
        { "CMS read in full, low byte of ICCMatch",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\CMS]\n\"InputProfileName\"=\"in.icc\"\n\"OutputProfileName\"=\"out."
            "icc\"\n"
            "\"UseICC\"=dword:00000000\n\"UseMaker\"=dword:00000000\n\"EnableICM\"=dword:00000001\n"
            "\"UseWB\"=dword:00000000\n\"ICCMatch\"=dword:00000103\n",
            [](TForm1& f) {
                EXPECT_EQ(f.InputProfileName, "in.icc");
                EXPECT_FALSE(f.UseICC);
                EXPECT_TRUE(f.EnableICM);
                EXPECT_FALSE(f.UseWB);
                // ICCMatch is stored as 0x103 = 259; only its low byte, 0x03 = 3, is kept.
                EXPECT_EQ(f.ICCMatch, 3);
            } },
        { "the last save's options",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Save]\n\"Quality\"=dword:0000004b\n\"Resolution\"=dword:0000012c\n",
            [](TForm1& f) {
                // 0x4b = 75 and 0x12c = 300.
                EXPECT_EQ(f.SaveQuality, 75);
                EXPECT_EQ(f.SaveResolution, 300);
            } },
        { "save options out of range keep 90 and 72",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Save]\n\"Quality\"=dword:00000000\n\"Resolution\"=dword:00010000\n",
            [](TForm1& f) {
                // Quality 0 and resolution 0x10000 = 65536 are out of range, so 90 and 72 stay.
                EXPECT_EQ(f.SaveQuality, 90);
                EXPECT_EQ(f.SaveResolution, 72);
            } },
        { "bars hidden",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Other]\n\"StatusVisible\"=dword:00000000\n"
            "\"ToolBarVisible\"=dword:00000000\n\"ToolBarVisible2\"=dword:00000000\n",
            [](TForm1& f) {
                // The three values hide the status bar and both tool bars.
                EXPECT_TRUE(f.statusBar()->isHidden());
                EXPECT_TRUE(f.ToolBar3->isHidden());
                EXPECT_TRUE(f.PictTool->isHidden());
            } },
        { "application table with a count beyond its room",
            "[HKEY_CURRENT_USER\\Software\\Zovide\\Application]\n\"Count\"=dword:7fffffff\n\"Name_0\"=\"GIMP\"\n"
            "\"Path_0\"=\"/usr/bin/gimp\"\n\"Command_0\"=\"\"\n",
            [](TForm1& f) {
                // A count of 0x7fffffff is clamped to kMaxApplications, and the first entry is
                // still read.
                EXPECT_EQ(f.AppCount, fileops::kMaxApplications);
                EXPECT_EQ(f.AppNames[0], "GIMP");
                EXPECT_EQ(f.AppPaths[0], "/usr/bin/gimp");
            } },
        { "damaged file reads as missing values",
            "\x01\x02garbage[[[\n\"State\"=dword:zz\n[HKEY_CURRENT_USER\\Software\\Zovide\\Other\n",
            [](TForm1& f) {
                // Stray bytes, a malformed dword and an unclosed section header yield no values,
                // so initial values hold.
                EXPECT_EQ(f.ViewType, 4);
                EXPECT_TRUE(f.setup_useIntel);
            } },
    };
    // Each case rewrites the file and builds a new window, so no case sees another's values.
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRegistry(c.registry);
        TForm1 form;
        c.check(form);
    }
}

TEST_F(MainFormTest, OpensRefreshesAndClosesAFolder)
{
    // Each file holds one byte. Only the two JPEG names and the PNG are expected listed, giving 3;
    // notes.txt and the dot-file are left out.
    for (const char* name : { "b.jpg", "a photo \"quoted\".JPG", "写真.png", "notes.txt", ".hidden.jpg" })
        testsupport::WriteFile(photos.Path() / name, std::string("x"));
    TForm1 form;
    form.show();
    form.FolderOpen(QString::fromStdString(photos.Path().string()), false);
    EXPECT_EQ(form.CurrentFolder, photos.Folder());
    EXPECT_EQ(form.ListModel->ItemCount(), 3);
    EXPECT_EQ(form.StatusBarIn->text(), QStringLiteral(" 3 個のファイル"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Voviro - ") + QString::fromStdString(photos.Folder()));

    // The list shows name, kind and size of each file, sorted by name.
    const QModelIndex first = form.ListModel->index(0, 0);
    EXPECT_EQ(form.ListModel->data(first, Qt::DisplayRole).toString(), QStringLiteral("a photo \"quoted\".JPG"));
    EXPECT_EQ(form.ListModel->data(form.ListModel->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("JPEG"));
    // Column 10 holds the size: one byte is shown as "1B".
    EXPECT_EQ(form.ListModel->data(form.ListModel->index(2, 10), Qt::DisplayRole).toString(), QStringLiteral("1B"));

    // The same folder again does nothing; a refresh picks up a new file.
    testsupport::WriteFile(photos.Path() / "c.bmp", std::string("xy"));
    // Opening the same folder keeps the old list, so c.bmp appears only after Refresh1Click.
    form.FolderOpen(QString::fromStdString(photos.Path().string()), false);
    EXPECT_EQ(form.ListModel->ItemCount(), 3);
    form.Refresh1Click();
    EXPECT_EQ(form.ListModel->ItemCount(), 4);

    // Progress messages move the bar and name the task until the last file; the cells in view
    // come first and several files are made at once, so the bar counts the files reported.
    form.ThumbnailProgress(-1, 0);
    form.ThumbnailProgress(2, 0);
    EXPECT_EQ(form.TaskProgress->value(), 25);
    EXPECT_EQ(form.TaskLabel->text(), QStringLiteral("サムネイル作成"));
    form.ThumbnailProgress(0, 0);
    form.ThumbnailProgress(3, 0);
    EXPECT_EQ(form.TaskProgress->value(), 75);
    form.ThumbnailProgress(1, 0);
    EXPECT_EQ(form.TaskProgress->value(), 0);
    EXPECT_TRUE(form.TaskLabel->text().isEmpty());

    const std::string cache = form.CacheFile->Path();
    form.close();
    // Closing records the folder path under Main\Folder.
    EXPECT_EQ(Saved().Find("Main\\Folder", "Path") != nullptr, true);
}

TEST_F(MainFormTest, RefreshKeepsTheCurrentFileOrShowsTheLastWhenItVanished)
{
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" })
        testsupport::WriteFile(photos.Path() / name, std::string("x"));
    TForm1 form;
    // The recording view keeps each file shown to it; Last returns the most recent.
    uitest::RecordingView panel;
    form.AddCurrentFileView(&panel);
    // View type 0, the list view, whose selection model sets the current row below.
    form.ChangeViewType(0);
    form.FolderOpen(QString::fromStdString(photos.Path().string()), false);
    form.ListView1->selectionModel()->setCurrentIndex(
        form.ListModel->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(form.CurrentIndex(), 2);

    // The current file, the last one, vanishes. After the refresh the current row moves to the new
    // last row, 1, and the panel shows b.jpg.
    std::filesystem::remove(photos.Path() / "c.jpg");
    form.Refresh1Click();
    EXPECT_EQ(form.ListModel->ItemCount(), 2);
    EXPECT_EQ(form.CurrentIndex(), 1);
    EXPECT_EQ(panel.Last(), photos.Folder() + "b.jpg");

    // A file added before the current one: the row follows the file the panels show,
    // so the file commands act on that file.
    testsupport::WriteFile(photos.Path() / "0.jpg", std::string("x"));
    form.Refresh1Click();
    // 0.jpg sorts before b.jpg, so b.jpg moves from row 1 to row 2 and the current row moves with
    // it.
    EXPECT_EQ(form.CurrentIndex(), 2);
    EXPECT_EQ(panel.Last(), photos.Folder() + "b.jpg");
}

TEST_F(MainFormTest, EmptyOrVanishedFolderListsNothingAndIgnoresProgress)
{
    TForm1 form;
    form.FolderOpen(QString::fromStdString(photos.Path().string()), false);
    EXPECT_EQ(form.ListModel->ItemCount(), 0);
    EXPECT_EQ(form.StatusBarIn->text(), QStringLiteral(" 0 個のファイル"));
    // With no files, a progress message leaves the bar at 0.
    form.ThumbnailProgress(-1, 55);
    EXPECT_EQ(form.TaskProgress->value(), 0);
    // A folder that does not exist also lists nothing.
    form.FolderOpen(QStringLiteral("/nonexistent/voviro/folder"), false);
    EXPECT_EQ(form.ListModel->ItemCount(), 0);
}

// Takes the right to read and write every file (root's) from this thread for one scope, so a
// file's own permissions apply; nothing changes for an ordinary user.
class WithoutFileOverride {
public:
    WithoutFileOverride()
    {
        // Reads the thread's capability sets. If this fails nothing is dropped, and the destructor
        // restores nothing.
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Both capabilities are numbered below 32, so they sit in the first data word. They are
        // cleared only from the effective set; the permitted set keeps them, which is what lets
        // the destructor set them back.
        __user_cap_data_struct reduced[2] = { saved_[0], saved_[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // True only when capset succeeded, so the destructor restores only what was changed.
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutFileOverride()
    {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // Copying is deleted so that two objects cannot both restore the same saved sets.
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    // Version 3 uses two data words, hence saved_[2]; a pid of 0 names the calling thread.
    __user_cap_header_struct header_ { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved_[2] {};
    bool dropped_ = false;
};

TEST_F(MainFormTest, ASettingsFileThatCannotBeReadRunsOnDefaultsSaysSoAndIsNeverWrittenOver)
{
    WriteRegistry("[HKEY_CURRENT_USER\\Software\\Zovide\\Main\\Thumbnail]\n\"ThumbnailType\"=dword:00000000\n"
                  "[HKEY_CURRENT_USER\\Software\\Zovide\\Application]\n\"Count\"=dword:00000001\n"
                  "\"Name_0\"=\"GIMP\"\n\"Path_0\"=\"/usr/bin/gimp\"\n\"Command_0\"=\"\"\n");
    // The file's text is kept to compare after the window closes.
    const std::string saved = testsupport::ReadText(RegistryPath());
    ::chmod(RegistryPath().c_str(), 0);
    {
        // Even as root the file is now unreadable, because chmod 0 alone does not stop root while
        // the override capabilities are effective.
        WithoutFileOverride asAUser;
        TForm1 form;
        EXPECT_EQ(form.ViewType, 4); // the defaults, not the stored list view
        form.show(); // said once, on the status bar at start
        EXPECT_TRUE(form.StatusBarIn->text().contains(QStringLiteral("設定ファイルを読み込めない")))
            << form.StatusBarIn->text().toStdString();
        form.close();
    }
    ::chmod(RegistryPath().c_str(), 0600);
    // Closing must not write over a settings file it could not read: its text is unchanged once
    // permissions return.
    EXPECT_EQ(testsupport::ReadText(RegistryPath()), saved);
    // The settings folder still holds exactly one entry, so nothing was written beside the file
    // either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings.Path()), {}), 1);
}

TEST_F(MainFormTest, CacheFileIsDeletedWithTheWindowAndUnwritableSettingsDoNotBlockClosing)
{
    // A settings folder below a plain file can never be created, not even by root.
    testsupport::WriteFile(settings.Path() / "plain", std::string("x"));
    // Points VOVIRO_SETTINGS_DIR, overwriting any earlier value, at a path below the plain file,
    // so writing settings on close must fail.
    setenv("VOVIRO_SETTINGS_DIR", (settings.Folder() + "plain/sub").c_str(), 1);
    std::string cache;
    {
        TForm1 form;
        ASSERT_NE(form.CacheFile, nullptr);
        // The path is kept because CacheFile goes with the window.
        cache = form.CacheFile->Path();
        EXPECT_TRUE(std::filesystem::exists(cache));
        form.show();
        form.close();
    }
    // The cache file is removed when the window is destroyed, even though its settings could not
    // be written.
    EXPECT_FALSE(std::filesystem::exists(cache));
}

} // namespace
