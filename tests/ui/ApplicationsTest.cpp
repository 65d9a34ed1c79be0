// External applications: the registration dialogs, the menu entries they
// leave, starting a program on the current file, and opening a file with the
// desktop's program, with the failures of each told in an error box.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "fileops/ui/ApplicationSetup.h"
#include "fileops/ui/ApplicationSetupSub.h"
#include "imaging/ImageIO.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace fs = std::filesystem;
using testsupport::EnvGuard;
using testsupport::TempDir;
using Strings = std::vector<std::string>;

namespace {

// Each test gets a fresh TForm1, and its error boxes are collected in errors instead of being
// shown.
class Applications : public uitest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form = std::make_unique<TForm1>();
        form->ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    }
    // names and paths are paired by index, so paths needs at least as many items as names.
    void Register(const Strings& names, const Strings& paths)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            const int k = form->AddApplication();
            form->AppNames[k] = names[i];
            form->AppPaths[k] = paths[i];
        }
        form->Button1Click();
        form->Button2Click();
    }
    // The captions of the application entries at the end of a menu.
    static Strings AppEntries(const QMenu* menu)
    {
        // Application entries are told apart from the fixed menu items by the APP prefix of their
        // object names.
        Strings names;
        for (const QAction* a : menu->actions())
            if (a->objectName().startsWith(QStringLiteral("APP")))
                names.push_back(a->text().toStdString());
        return names;
    }
    QAction* ToolsEntry(int i) const
    {
        // Finds the Tools menu entry whose object name is APP followed by the table index.
        return form->Actions->ToolsMenu->findChild<QAction*>(QStringLiteral("APP%1").arg(i));
    }
    // Serves events until an error is told (at most five seconds).
    void WaitForError()
    {
        // Returns at the deadline even with errors still empty, so callers check errors.size()
        // afterwards.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (errors.empty() && std::chrono::steady_clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::unique_ptr<TForm1> form;
    Strings errors;
    TempDir dir;
};

} // namespace

TEST_F(Applications, RegistrationDialogEditsTheTableAndTheMenusFollowIt)
{
    // The dialog is driven here instead of being shown; returning true accepts it, and its edits
    // reach the form's table, as the checks after N9Click show.
    form->RunDialog = [&](QDialog& d) {
        auto& apps = dynamic_cast<TAppForm&>(d);
        EXPECT_EQ(apps.windowTitle(), QStringLiteral("アプリケーション登録"));
        EXPECT_EQ(apps.ListBox1->count(), 0);
        EXPECT_FALSE(apps.ListBox1->isEnabled()) << "an empty table";
        // Add and cancel its entry dialog: the entry stays, unnamed and without a path.
        apps.RunInputDialog = [](TAppInputDialog& entry) {
            EXPECT_EQ(entry.windowTitle(), QStringLiteral("アプリケーション設定"));
            EXPECT_EQ(entry.Edit1->text(), QStringLiteral("新しいアプリケーション"));
            EXPECT_EQ(entry.Edit2->text(), QString());
            entry.Edit1->setText(QStringLiteral("ignored"));
            return false;
        };
        apps.Button2->click();
        // Two more, named on OK.
        for (const char* name : { "GIMP", "darktable" }) {
            apps.RunInputDialog = [name](TAppInputDialog& entry) {
                entry.Edit1->setText(QString::fromUtf8(name));
                entry.Edit2->setText(QStringLiteral("/usr/bin/") + QString::fromUtf8(name));
                return true;
            };
            apps.Button2->click();
        }
        EXPECT_TRUE(apps.ListBox1->isEnabled());
        EXPECT_EQ(apps.ListBox1->count(), 3);
        // Delete the first: the other two keep their order.
        apps.ListBox1->setCurrentRow(0);
        apps.Button3->click();
        EXPECT_EQ(apps.ListBox1->count(), 2);
        EXPECT_EQ(apps.ListBox1->item(0)->text(), QStringLiteral("GIMP"));
        // Edit the second.
        apps.ListBox1->setCurrentRow(1);
        apps.RunInputDialog = [](TAppInputDialog& entry) {
            EXPECT_EQ(entry.Edit2->text(), QStringLiteral("/usr/bin/darktable"));
            entry.Edit1->setText(QStringLiteral("現像"));
            return true;
        };
        apps.Button4->click();
        return true;
    };
    form->N9Click();
    // Entries added through the dialog get the command text "%s".
    EXPECT_EQ(form->AppCount, 2);
    EXPECT_EQ(form->AppCommands[0], "%s");
    EXPECT_EQ(AppEntries(form->Actions->PopupMenu1), (Strings { "GIMP", "現像" }));
    EXPECT_EQ(AppEntries(form->Actions->ToolsMenu), (Strings { "GIMP", "現像" }));
    // Four menu items: the two entries in each of the two menus.
    EXPECT_EQ(form->AppMenuItems.size(), 4u);
    // The entries stand at the very end of both menus.
    EXPECT_EQ(form->Actions->ToolsMenu->actions().back()->text(), QStringLiteral("現像"));
    EXPECT_EQ(form->Actions->PopupMenu1->actions().back()->text(), QStringLiteral("現像"));

    // Written back at close with the command texts unchanged, and rebuilt at the next start.
    form->FormClose();
    form.reset();
    TForm1 again;
    EXPECT_EQ(AppEntries(again.Actions->ToolsMenu), (Strings { "GIMP", "現像" }));
    EXPECT_EQ(again.AppCommands[1], "%s");
    EXPECT_EQ(again.AppPaths[1], "/usr/bin/darktable");
}

TEST_F(Applications, AddIsRefusedWhenTheTableIsFull)
{
    // One short of the limit, so a single Add fills the table.
    for (int i = 0; i < fileops::kMaxApplications - 1; ++i)
        form->AddApplication();
    TAppForm apps(*form);
    apps.RunInputDialog = [](TAppInputDialog&) { return false; };
    EXPECT_TRUE(apps.Button2->isEnabled());
    apps.Button2->click();
    EXPECT_EQ(form->AppCount, fileops::kMaxApplications);
    EXPECT_FALSE(apps.Button2->isEnabled());
    // Calling the handler directly is refused too, so the limit does not rest on the button alone.
    apps.Button2Click(); // even when reached another way
    EXPECT_EQ(form->AppCount, fileops::kMaxApplications);
    // Deleting an entry frees a place and enables Add again.
    apps.Button3->click();
    EXPECT_TRUE(apps.Button2->isEnabled());
}

TEST_F(Applications, BrowseOffersAllFilesAndStartsAtTheTypedProgram)
{
    TAppInputDialog entry;
    entry.Edit2->setText(QString::fromStdString(dir.Folder() + "tool"));
    QStringList filters;
    QString started;
    // Returning false cancels the file dialog, which must leave Edit2 unchanged.
    entry.RunFileDialog = [&](QFileDialog& files) {
        filters = files.nameFilters();
        started = files.directory().absolutePath();
        return false;
    };
    entry.ElGraphicButton3Click();
    EXPECT_EQ(filters, QStringList { QStringLiteral("すべてのファイル (*)") });
    EXPECT_EQ(started.toStdString(), dir.Path().string());
    EXPECT_EQ(entry.Edit2->text().toStdString(), dir.Folder() + "tool") << "cancelled";
}

TEST_F(Applications, EntryStartsItsProgramWithTheCurrentFileByteForByte)
{
    const fs::path photos = dir.Path() / "photos";
    fs::create_directory(photos);
    // The name holds quotes, a space, a $(…) and two raw high bytes; the recorded argument must
    // match byte for byte, so the path is passed as one argument and not through a shell.
    const std::string awkward = photos.string() + "/写真 \"q\" $(touch x) \xff\xfe.bmp";
    imaging::SaveBmpFile(awkward, imaging::Bitmap(20, 10));
    // The recorder writes each argument it gets to RECORDER_OUT, ending each with a NUL, as the
    // expected text at the second check shows.
    const fs::path recorder = testsupport::WriteArgvRecorder(dir.Path(), "record args");
    const fs::path out = dir.Path() / "argv";
    EnvGuard record("RECORDER_OUT", out.c_str());
    // The second entry has an empty path, like one left by a cancelled Add.
    Register({ "記録", "取り消された追加" }, { recorder.string(), "" });

    // No folder yet, so no current file: no argument at all.
    ToolsEntry(0)->trigger();
    auto recorded = testsupport::WaitForFileText(out);
    ASSERT_TRUE(recorded.has_value());
    // An empty recording means the program ran with no arguments at all.
    EXPECT_EQ(*recorded, "");
    fs::remove(out);

    form->show();
    uitest::OpenFolderAndWait(*form, photos.string());
    ASSERT_EQ(form->CurrentIndex(), 0);
    // The popup menu's APP0 starts the same program as the first Tools entry, now with the open
    // file.
    form->Actions->PopupMenu1->findChild<QAction*>(QStringLiteral("APP0"))->trigger();
    recorded = testsupport::WaitForFileText(out);
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(*recorded, awkward + std::string(1, '\0'));
    EXPECT_TRUE(errors.empty());

    // The entry left by a cancelled Add has no program: told, and nothing runs.
    ToolsEntry(1)->trigger();
    // The missing program is told at once, with the entry's name in the error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("取り消された追加"), std::string::npos);
    EXPECT_NE(errors[0].find("設定されていません"), std::string::npos);
}

TEST_F(Applications, ProgramsThatCannotStartAreToldByName)
{
    const fs::path plain = dir.Path() / "not a program";
    testsupport::WriteFile(plain, std::string("text"));
    // A program in a folder that does not exist, and a plain text file that cannot be run.
    Register({ "消えた", "実行できない" }, { dir.Folder() + "gone/viewer", plain.string() });
    for (int i = 0; i < 2; ++i) {
        errors.clear();
        ToolsEntry(i)->trigger();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("起動できませんでした"), std::string::npos);
        EXPECT_NE(errors[0].find(form->AppNames[i]), std::string::npos);
        EXPECT_NE(errors[0].find(form->AppPaths[i]), std::string::npos);
    }
}

TEST_F(Applications, OpenWithTheDesktopProgramTellsWhenNothingCanOpenTheFile)
{
    const fs::path photos = dir.Path() / "photos";
    fs::create_directory(photos);
    imaging::SaveBmpFile(photos / "a #1.bmp", imaging::Bitmap(20, 10));
    const fs::path tools = dir.Path() / "tools";
    fs::create_directory(tools);
    // PATH holds only the empty tools folder, so no opener program can be found.
    EnvGuard path("PATH", tools.c_str());
    form->show();
    uitest::OpenFolderAndWait(*form, photos.string());

    // Neither xdg-open nor gio.
    form->N3Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a #1.bmp"), std::string::npos);

    // An opener that finds no program for the type: told once it has ended.
    testsupport::WriteArgvRecorder(tools, "gio");
    const fs::path out = dir.Path() / "opened";
    EnvGuard record("RECORDER_OUT", out.c_str());
    EnvGuard fail("RECORDER_EXIT", "4");
    errors.clear();
    form->N3Click();
    // The failure is told only after the opener ends, so no error may exist right after the click.
    EXPECT_TRUE(errors.empty()) << "the viewer does not wait for the opener";
    WaitForError();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("関連付けられたプログラムで開けませんでした"), std::string::npos);
    // The opener got "open" and the file's path as two NUL-ended arguments.
    EXPECT_EQ(testsupport::ReadText(out), "open" + std::string(1, '\0') + (photos / "a #1.bmp").string() + '\0');

    // One that succeeds says nothing.
    EnvGuard succeed("RECORDER_EXIT", "0");
    errors.clear();
    form->N3Click();
    // Events are served for at most about 400 ms (20 × 20 ms) so a late error would still show up.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(errors.empty());
}
