// The file commands as the main window runs them: check marks, batch copy,
// move, trash and protection of the checked files, rename, delete of the
// current file, drag out and drop in, and the refresh that keeps marks.
#include <QApplication>
#include <QCheckBox>
#include <QMimeData>
#include <QUrl>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/MainForm.h"
#include "catalogue/ui/CatalogueListModel.h"
#include "fileops/ui/FileOperationDialog.h"
#include "fileops/ui/FolderTree.h"
#include "fileops/ui/MoveFilesDialog.h"
#include "imaging/ImageIO.h"
#include "platform/PathName.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace fs = std::filesystem;
using testsupport::EnvGuard;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

using Strings = std::vector<std::string>;

class FileCommands : public uitest::WindowTest {
protected:
    // folder ends in a separator, so a bare name is appended directly.
    std::string File(const std::string& name) const { return folder + name; }

    // a.bmp ... of widths 20, 21 ... in the photo folder, and the window on it with its questions answered here.
    std::unique_ptr<TForm1> Window(const Strings& names)
    {
        // Widths 20, 21, 22, … give each file different bytes, so a copied file can be told apart
        // by its contents.
        for (size_t i = 0; i < names.size(); ++i)
            imaging::SaveBmpFile(File(names[i]), imaging::Bitmap(20 + static_cast<int>(i), 10));
        auto form = std::make_unique<TForm1>();
        form->show();
        form->FolderOpen(QString::fromStdString(folder), false);
        // Waits at most 10 seconds for the thumbnail maker, letting events run in 5 ms slices. A
        // test would otherwise act while records are still being filled.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (form->ThumbnailMakerRunning() && std::chrono::steady_clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The hooks are installed after the folder has opened, so nothing asked during the opening
        // is recorded. AskOkCancel logs each question and returns the answer member as the test
        // last set it.
        form->AskOkCancel = [this](const QString& text) {
            questions.push_back(text.toStdString());
            return answer;
        };
        form->ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
        // Stands in for the destination dialog: it selects the destination member and sets the
        // make-default box from makeDefault, then reports OK.
        form->RunMoveFiles = [this](TMoveFiles& dialog) {
            dialog.SelectFolder(QString::fromStdString(destination));
            dialog.ElCheckBox1->setChecked(makeDefault);
            return true;
        };
        return form;
    }
    Strings Listed(TForm1& form) const
    {
        Strings names;
        // The catalogue is read under its mutex, because background work may still touch the
        // records.
        std::lock_guard lock(form.Catalogue.Mutex());
        for (int i = 0; i < form.Catalogue.Count(); ++i)
            names.push_back(fs::path(form.Catalogue.At(i).FileName).filename());
        return names;
    }
    Strings CheckedNames(TForm1& form) const
    {
        Strings names;
        for (const auto& file : form.CheckedFiles())
            names.push_back(fs::path(file).filename());
        return names;
    }
    // Sets marks straight on the records under the lock, bypassing the commands. Names that match
    // no record are ignored.
    void Check(TForm1& form, const Strings& names)
    {
        std::lock_guard lock(form.Catalogue.Mutex());
        for (int i = 0; i < form.Catalogue.Count(); ++i)
            for (const auto& name : names)
                if (fs::path(form.Catalogue.At(i).FileName).filename() == name)
                    form.Catalogue.At(i).Checked = true;
    }

    TempDir photos;
    // Members are initialised in declaration order, so photos exists before folder copies its
    // path; other and destination follow the same rule.
    std::string folder = photos.Folder();
    TempDir other;
    std::string destination = other.Folder();
    bool makeDefault = false;
    Strings questions;
    Strings errors;
    bool answer = true;
};

// Invert turns {b} into {a, c}. Changing c.bmp's modification time then makes the refresh treat it
// as a new file, so only a.bmp keeps its mark.
TEST_F(FileCommands, MarksAreSetClearedInvertedAndSurviveARefreshOfUnchangedFiles)
{
    auto form = Window({ "a.bmp", "b.bmp", "c.bmp" });
    form->SelectAllClick(true);
    EXPECT_EQ(CheckedNames(*form), (Strings { "a.bmp", "b.bmp", "c.bmp" }));
    form->SelectAllClick(false);
    EXPECT_TRUE(CheckedNames(*form).empty());
    Check(*form, { "b.bmp" });
    form->DeSelectRevClick();
    EXPECT_EQ(CheckedNames(*form), (Strings { "a.bmp", "c.bmp" }));

    // c.bmp is rewritten (a new modification time): its record, and its mark, are new.
    const struct timespec times[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ::utimensat(AT_FDCWD, File("c.bmp").c_str(), times, 0);
    // The two timespecs set both access and modification times to a fixed second, different from
    // when the file was written.
    form->Refresh1Click();
    EXPECT_EQ(CheckedNames(*form), Strings { "a.bmp" });
}

// With a and c checked and make-default on, the copy writes only those two files and records other
// as the default folder. The marks stay because the sources are unchanged.
TEST_F(FileCommands, BatchCopyAndMoveGoToTheChosenFolderWhichCanBecomeTheDefault)
{
    auto form = Window({ "a.bmp", "b.bmp", "c.bmp" });
    Check(*form, { "a.bmp", "c.bmp" });
    makeDefault = true;
    form->SelCopyClick();
    EXPECT_EQ(testsupport::ReadFile(other.Path() / "a.bmp"), testsupport::ReadFile(File("a.bmp")));
    EXPECT_TRUE(fs::exists(other.Path() / "c.bmp"));
    EXPECT_FALSE(fs::exists(other.Path() / "b.bmp"));
    EXPECT_EQ(form->DefaultFolder, other.Folder());
    EXPECT_EQ(CheckedNames(*form), (Strings { "a.bmp", "c.bmp" })); // unchanged files keep their marks

    // The move finds both targets there: the question answers keep one and replace the other.
    fs::create_directory(other.Path() / "sub");
    destination = other.Folder() + "sub/";
    // "theirs" is 6 bytes, so a size of 6 after the move proves the existing a.bmp was kept when
    // the replace question got No.
    WriteFile(other.Path() / "sub/a.bmp", std::string("theirs"));
    form->FileOperationSetup = [](TFileOperationDialog& dialog) {
        dialog.AskReplace = [](const std::string&, const std::string&) { return fileops::ReplaceAnswer::No; };
    };
    makeDefault = false;
    form->SelMoveClick();
    // a.bmp stays listed because its move was declined, while c.bmp left the folder.
    EXPECT_EQ(Listed(*form), (Strings { "a.bmp", "b.bmp" }));
    EXPECT_TRUE(fs::exists(other.Path() / "sub/c.bmp"));
    EXPECT_EQ(fs::file_size(other.Path() / "sub/a.bmp"), 6u);
    // makeDefault was false for this move, so the default folder is still the one set by the copy.
    EXPECT_EQ(form->DefaultFolder, other.Folder());
    EXPECT_TRUE(errors.empty());

    // Nothing checked: nothing is asked and nothing happens.
    form->SelectAllClick(false);
    // From here on any request for a destination fails the test.
    form->RunMoveFiles = [](TMoveFiles&) -> bool {
        ADD_FAILURE() << "asked for a destination";
        return false;
    };
    form->SelCopyClick();
    form->SelDeleteClick();
    // questions was never cleared in this test, so the copy and the move before it asked no
    // AskOkCancel question either.
    EXPECT_TRUE(questions.empty());
}

// XDG_DATA_HOME points the trash into a temporary folder, so trashed files are looked for under
// data/Trash/files.
TEST_F(FileCommands, BatchDeleteTrashesTheCheckedFilesAfterAskingAndProtectChangesOnlyTheWriteBits)
{
    TempDir data;
    EnvGuard trash("XDG_DATA_HOME", data.Path().c_str());
    auto form = Window({ "a.bmp", "b.bmp", "c.bmp" });
    ::chmod(File("a.bmp").c_str(), 0754);
    Check(*form, { "a.bmp", "b.bmp" });
    form->SetProtect();
    EXPECT_EQ(fs::status(File("a.bmp")).permissions(), fs::perms(0554));
    {
        // The braces end the LockedItem before the next command runs. Record 0 is a.bmp.
        catalogue::LockedItem first(form->Catalogue, 0);
        EXPECT_TRUE(first->ReadOnly);
    }
    form->UnsetProtect();
    EXPECT_EQ(fs::status(File("a.bmp")).permissions(), fs::perms(0754));

    answer = false;
    // A declined question removes nothing. The accepted one then asks once for both files, which
    // makes two questions in all.
    form->SelDeleteClick();
    EXPECT_EQ(Listed(*form).size(), 3u);
    answer = true;
    form->SelDeleteClick();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(Listed(*form), Strings { "c.bmp" });
    EXPECT_TRUE(fs::exists(data.Path() / "Trash/files/a.bmp"));
    EXPECT_TRUE(fs::exists(data.Path() / "Trash/files/b.bmp"));
}

// A typed name without an extension, or with only a trailing dot, keeps .BMP silently.
// "holiday.bmp" changes the extension's case, which asks first. An existing name or one with a
// separator is refused with the error and no question.
TEST_F(FileCommands, RenameKeepsOrAsksAboutTheExtensionAndRefusesAnExistingName)
{
    struct Case {
        std::string typed;
        bool answer;
        std::string result; // the listed name afterwards
        size_t questions;
        size_t errors;
    };
    const Case cases[] = {
        { "holiday", true, "holiday.BMP", 0, 0 },
        { "holiday.", true, "holiday.BMP", 0, 0 },
        { "holiday.bmp", false, "IMG_1.BMP", 1, 0 },
        { "holiday.bmp", true, "holiday.bmp", 1, 0 },
        { "other.BMP", true, "IMG_1.BMP", 0, 1 },
        { "sub/x.BMP", true, "IMG_1.BMP", 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets a fresh folder, and folder is reassigned before Window, because File()
        // and the new window both build paths from it.
        TempDir fresh;
        folder = fresh.Folder();
        auto form = Window({ "IMG_1.BMP", "other.BMP" });
        const auto otherBytes = testsupport::ReadFile(File("other.BMP"));
        // The fixture's lists carry over between iterations, so they are emptied for each case.
        questions.clear();
        errors.clear();
        answer = c.answer;
        form->SelectFile(0);
        form->AskNewFileName = [&](QString& name) {
            // The prompt must start from the current file's full name.
            EXPECT_EQ(name, QStringLiteral("IMG_1.BMP"));
            name = QString::fromStdString(c.typed);
            return true;
        };
        form->R6Click();
        EXPECT_EQ(Listed(*form)[0], c.result);
        EXPECT_TRUE(fs::exists(File(c.result)));
        EXPECT_EQ(questions.size(), c.questions);
        EXPECT_EQ(errors.size(), c.errors);
        if (c.errors) {
            EXPECT_EQ(errors[0], "ファイル名は変更できませんでした。");
        }
        // The other file's bytes are unchanged in every case, including the refused rename onto
        // its name.
        EXPECT_EQ(testsupport::ReadFile(File("other.BMP")), otherBytes);
    }
}

TEST_F(FileCommands, ANameThatIsNotUtf8IsRenamedOnlyWhenEditedAndInItsOwnEncoding)
{
    const std::string sjis = "\x93\xFA\x96\x7B.BMP"; // 日本.BMP in CP932
    const std::string broken = "\x93\xFA\xFF.BMP"; // 日, then a byte CP932 has no character for
    struct Case {
        std::string file;
        // An empty typed name leaves the prompt's text as it is, so the rename must write nothing.
        std::string typed; // empty: the name as shown, unchanged
        std::string result; // the name on disk afterwards
        size_t errors;
    };
    const Case cases[] = {
        { sjis, "", sjis, 0 }, { broken, "", broken, 0 }, { sjis, "日本語.BMP", "\x93\xFA\x96\x7B\x8C\xEA.BMP", 0 },
        { sjis, "写真", "\x8E\xCA\x90\x5E.BMP", 0 },
        { sjis, "📷.BMP", sjis, 1 }, // no CP932 form: refused, never written as UTF-8
        { broken,
            "日\xEF\xBF\xBD"
            "2.BMP",
            broken, 1 }, // U+FFFD stands for a byte that cannot come back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir fresh;
        folder = fresh.Folder();
        auto form = Window({ c.file });
        errors.clear();
        form->SelectFile(0);
        form->AskNewFileName = [&](QString& name) {
            if (!c.typed.empty())
                name = QString::fromStdString(c.typed);
            return true;
        };
        form->R6Click();
        // The names are read from disk rather than from the catalogue, so the bytes actually
        // stored are checked.
        Strings names;
        for (const auto& entry : fs::directory_iterator(fresh.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, Strings { c.result });
        EXPECT_EQ(errors.size(), c.errors);
    }
    // A drag carries the name's own bytes.
    TempDir fresh;
    folder = fresh.Folder();
    auto form = Window({ sjis });
    QList<QUrl> dragged;
    form->RunFileDrag = [&](QMimeData* data) { dragged = data->urls(); };
    form->SelectFile(0);
    form->StartFileDrag();
    ASSERT_EQ(dragged.size(), 1);
    // The URL must carry the name's bytes percent-encoded as they are on disk.
    EXPECT_EQ(dragged[0].toEncoded().toStdString(), "file://" + platform::PercentEncodePath(File(sjis)));
}

// Deleting b.bmp leaves index 1 current, now on c.bmp, and the list model drops to 2 rows.
// Deleting the last file while a picture is open returns to browsing.
TEST_F(FileCommands, DeletingAMiddleFileShowsTheNextAndTheLastInPictureModeGoesBackToBrowsing)
{
    TempDir data;
    EnvGuard trash("XDG_DATA_HOME", data.Path().c_str());
    auto form = Window({ "a.bmp", "b.bmp", "c.bmp" });
    form->SelectFile(1);
    form->Delete2Click();
    EXPECT_EQ(Listed(*form), (Strings { "a.bmp", "c.bmp" }));
    EXPECT_EQ(form->CurrentIndex(), 1);
    EXPECT_EQ(form->ListModel->ItemCount(), 2);

    form->Open1Click();
    ASSERT_TRUE(form->PictureMode());
    form->Delete2Click();
    EXPECT_EQ(Listed(*form), Strings { "a.bmp" });
    EXPECT_FALSE(form->PictureMode());
    EXPECT_FALSE(fs::exists(File("c.bmp")));

    answer = false; // declined: the file and its record stay
    form->SelectFile(0);
    form->Delete2Click();
    EXPECT_EQ(Listed(*form), Strings { "a.bmp" });
}

// From the unchecked b.bmp the drag carries only b.bmp. From the checked c.bmp it carries every
// checked file. The catalogue still lists all three afterwards.
TEST_F(FileCommands, ADragCarriesTheCheckedFilesOnlyFromACheckedFileAndNeverDeletesThem)
{
    auto form = Window({ "a.bmp", "b.bmp", "c.bmp" });
    Check(*form, { "a.bmp", "c.bmp" });
    QList<QUrl> dragged;
    form->RunFileDrag = [&](QMimeData* data) { dragged = data->urls(); };
    form->SelectFile(1);
    form->StartFileDrag();
    EXPECT_EQ(dragged, QList<QUrl> { QUrl::fromLocalFile(QString::fromStdString(File("b.bmp"))) });
    form->SelectFile(2);
    form->StartFileDrag();
    EXPECT_EQ(dragged,
        (QList<QUrl> { QUrl::fromLocalFile(QString::fromStdString(File("a.bmp"))),
            QUrl::fromLocalFile(QString::fromStdString(File("c.bmp"))) }));
    EXPECT_EQ(Listed(*form).size(), 3u);
}

// A copy drop leaves the source in place, while a move drop removes it. A file of this folder
// dropped back reports no error.
TEST_F(FileCommands, ADroppedFolderOpensAndDroppedFilesAreCopiedOrMovedIn)
{
    auto form = Window({ "a.bmp" });
    WriteFile(other.Path() / "x.bmp", std::string("x"));
    WriteFile(other.Path() / "y.bmp", std::string("y"));
    form->DropFileTarget1Drop({ other.Folder() + "x.bmp" }, Qt::CopyAction);
    EXPECT_EQ(Listed(*form), (Strings { "a.bmp", "x.bmp" }));
    EXPECT_TRUE(fs::exists(other.Path() / "x.bmp"));
    form->DropFileTarget1Drop({ other.Folder() + "y.bmp" }, Qt::MoveAction);
    EXPECT_FALSE(fs::exists(other.Path() / "y.bmp"));
    // Our own files dropped back do nothing.
    form->DropFileTarget1Drop({ File("a.bmp") }, Qt::MoveAction);
    EXPECT_TRUE(errors.empty());

    // A folder dropped in is opened in the tree instead of being copied. Folder() gives its path
    // with the trailing separator.
    form->DropFileTarget1Drop({ other.Path().string() }, Qt::CopyAction);
    EXPECT_EQ(form->PTShellTree1->SelectedPath().toStdString(), other.Folder());
}

} // namespace

namespace {

// Only the fourth and fifth rows combine warning on, marks set and a different folder. Only they
// ask, and then the answer decides whether the change may go ahead.
TEST_F(FileCommands, LeavingAFolderWithCheckedFilesAsksFirstWhenTheWarningIsOn)
{
    struct Case {
        bool warn;
        bool checked;
        bool sameFolder;
        bool answer;
        bool allowed;
        size_t asked;
    };
    const Case cases[] = {
        { false, true, false, false, true, 0 },
        { true, false, false, false, true, 0 },
        { true, true, true, false, true, 0 },
        { true, true, false, false, false, 1 },
        { true, true, false, true, true, 1 },
    };
    // One window serves every case, and SelectAllClick sets or clears all marks to match each
    // case.
    auto form = Window({ "a.bmp", "b.bmp" });
    for (const Case& c : cases) {
        form->setup_warnselect = c.warn;
        form->SelectAllClick(c.checked);
        questions.clear();
        answer = c.answer;
        EXPECT_EQ(form->PTShellTree1Changing(c.sameFolder ? folder : other.Folder()), c.allowed);
        // ASSERT stops the test before questions[0] is read when the count is wrong.
        ASSERT_EQ(questions.size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(questions[0], "画像が選択されています。\r\nフォルダを変更してもよろしいですか?");
        }
    }
}

} // namespace
