/*
 * Tests the file operation dialog, the replace question and the destination dialog directly,
 * without the main window. A copy batch runs through TFileOperationDialog::Run, and its AskReplace
 * and OnProgress callbacks stand in for the user. Fault hooks hold the worker mid-file so a cancel
 * lands during a large copy. The replace question is answered by a timer that clicks buttons in
 * the modal box while AskReplaceQuestion blocks. Grab optionally saves each dialog as a PNG, and
 * the fixture only ensures a QApplication exists before any widget is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "fileops/FaultHooks.h"
#include "fileops/ui/FileOperationDialog.h"
#include "fileops/ui/FolderTree.h"
#include "fileops/ui/MoveFilesDialog.h"
#include "fileops/ui/ReplaceQuestion.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace fs = std::filesystem;
using fileops::ItemStatus;
using fileops::Operation;
using fileops::ReplaceAnswer;
using testsupport::TempDir;
// Copies ReadText into a function pointer, so Text(path) reads a file's contents as a string.
const auto Text = testsupport::ReadText;
using testsupport::WriteFile;

namespace {

// With VOVIRO_SCREENSHOT_DIR set (run under xvfb-run to look at them), widgets are saved there as PNG.
void Grab(QWidget* widget, const char* name)
{
    // Screenshots are taken only when the variable is set, so normal runs write nothing. The
    // directory is decoded with the local 8-bit encoding.
    if (const char* dir = std::getenv("VOVIRO_SCREENSHOT_DIR"))
        widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// Every widget here needs a QApplication, which EnsureApp provides before each test body runs.
struct FileDialogs : ::testing::Test {
    void SetUp() override { uitest::EnsureApp(); }
};

// a.jpg has no counterpart in dst, so only b.jpg and c.jpg meet an existing file. The first
// question gets Yes and the second No, so b.jpg is replaced and c.jpg keeps its "old" bytes. The
// thread check proves that the callback runs on the GUI thread even though the copying does not.
// The bar ends at 1000 once the batch is finished.
TEST_F(FileDialogs, TheWorkerAsksOnTheWindowThreadAndEachAnswerDecidesItsFile)
{
    TempDir src, dst;
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" }) {
        WriteFile(src.Path() / name, std::string("new"));
        if (name[0] != 'a')
            WriteFile(dst.Path() / name, std::string("old"));
    }
    TFileOperationDialog dialog(nullptr, Operation::Copy,
        { src.Folder() + "a.jpg", src.Folder() + "b.jpg", src.Folder() + "c.jpg" }, dst.Folder());
    std::vector<std::string> asked;
    dialog.AskReplace = [&](const std::string&, const std::string& target) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        asked.push_back(fs::path(target).filename());
        return asked.size() == 1 ? ReplaceAnswer::Yes : ReplaceAnswer::No;
    };
    const auto results = dialog.Run();
    EXPECT_EQ(asked, (std::vector<std::string> { "b.jpg", "c.jpg" }));
    EXPECT_EQ(results[0].status, ItemStatus::Done);
    EXPECT_EQ(results[1].status, ItemStatus::Done);
    EXPECT_EQ(results[2].status, ItemStatus::Skipped);
    EXPECT_EQ(Text(dst.Path() / "b.jpg"), "new");
    EXPECT_EQ(Text(dst.Path() / "c.jpg"), "old");
    EXPECT_EQ(dialog.ProgressBar->value(), 1000);
}

// 40u << 20 is 41,943,040 bytes, large enough to take more than one block, so the cancel falls
// inside the file rather than between files.
TEST_F(FileDialogs, CancelDuringALargeFileStopsItAndTheRestLeavingNoPart)
{
    TempDir src, dst;
    WriteFile(src.Path() / "big.tif", std::string(40u << 20, 'b'));
    WriteFile(src.Path() / "next.jpg", std::string("n"));
    TFileOperationDialog dialog(
        nullptr, Operation::Copy, { src.Folder() + "big.tif", src.Folder() + "next.jpg" }, dst.Folder());
    // A zero delay lets the dialog appear at once, so the progress screenshot can catch it.
    dialog.ShowDelayMs = 0;
    // The worker waits after its first block until the cancel button has been pressed.
    std::atomic<bool> pressed { false };
    fileops::faults::Hooks hooks;
    // The first block passes freely because done is 0. Later blocks wait in 10 ms steps, up to 500
    // of them (about 5 s), until the cancel has been pressed. Returning 0 injects no fault.
    hooks.beforeWrite = [&](uint64_t done) {
        for (int i = 0; done > 0 && !pressed && i < 500; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 0;
    };
    fileops::faults::Scoped scoped(hooks);
    dialog.OnProgress = [&](const fileops::BatchProgress& progress) {
        // Only the first report with bytes copied triggers the cancel. CancelClick runs before
        // pressed is set, so the held worker resumes only after the cancel has been issued.
        if (progress.bytes > 0 && !pressed) {
            // The first report may come before the dialog is shown (no delay is still a turn of the loop).
            if (dialog.isVisible())
                Grab(&dialog, "file-operation-progress.png");
            dialog.CancelClick();
            pressed = true;
        }
    };
    const auto results = dialog.Run();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(results[0].status, ItemStatus::Cancelled);
    EXPECT_EQ(results[1].status, ItemStatus::Cancelled);
    // An empty destination shows that the partly written big.tif was removed and next.jpg was
    // never started.
    EXPECT_TRUE(fs::is_empty(dst.Path()));
    EXPECT_FALSE(dialog.isVisible());
}

// The text names the target file in 「」 quotes and gives both sizes with thousands separators: 1234
// bytes shows as "1,234 バイト", and 56 as "56 バイト".
TEST_F(FileDialogs, TheReplaceQuestionNamesTheFileAndBothSizes)
{
    TempDir dir;
    WriteFile(dir.Path() / "new.jpg", std::string(1234, 'n'));
    WriteFile(dir.Path() / "写真.jpg", std::string(56, 'o'));
    const QString text = ReplaceQuestionText(dir.Folder() + "new.jpg", dir.Folder() + "写真.jpg");
    EXPECT_TRUE(text.contains(QStringLiteral("「写真.jpg」"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,234 バイト"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("56 バイト"))) << text.toStdString();

    // Each button gives its answer; closing the box cancels.
    const std::pair<QString, ReplaceAnswer> buttons[] = {
        { QStringLiteral("はい(&Y)"), ReplaceAnswer::Yes },
        { QStringLiteral("すべて置き換え(&A)"), ReplaceAnswer::YesToAll },
        { QStringLiteral("いいえ(&N)"), ReplaceAnswer::No },
        { QString(), ReplaceAnswer::Cancel },
    };
    // AskReplaceQuestion blocks in the modal box's own event loop, so each answer is given by a
    // timer that fires 50 ms later inside that loop. The empty caption matches no button, and
    // reject() closes the box, which must yield Cancel.
    for (const auto& [caption, expected] : buttons) {
        // caption is copied into the lambda because the timer outlives this loop iteration.
        // ASSERT_NE inside the lambda returns only from the lambda, not from the test.
        QTimer::singleShot(50, [caption = caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            Grab(box, "replace-question.png");
            for (QAbstractButton* button : box->buttons())
                if (button->text() == caption)
                    button->click();
            if (caption.isEmpty())
                box->reject();
        });
        EXPECT_EQ(AskReplaceQuestion(nullptr, dir.Folder() + "new.jpg", dir.Folder() + "写真.jpg"), expected);
    }
}

// The folder is selected with a trailing slash and read back the same way. The dialog opens at 348
// by 318 with the make-default box unchecked.
TEST_F(FileDialogs, TheDestinationDialogStartsAtTheDefaultFolderAndMakesNewFolders)
{
    TempDir dir;
    fs::create_directory(dir.Path() / "photos");
    TMoveFiles dialog;
    dialog.setWindowTitle(QStringLiteral("一括コピー"));
    dialog.Title->setText(QStringLiteral("一括コピー先を指定してください"));
    dialog.SelectFolder(QString::fromStdString(dir.Folder() + "photos/"));
    EXPECT_EQ(dialog.SelectedFolder().toStdString(), dir.Folder() + "photos/");
    EXPECT_TRUE(dialog.bok->isEnabled());
    EXPECT_EQ(dialog.size(), QSize(348, 318));
    EXPECT_FALSE(dialog.ElCheckBox1->isChecked());

    // The first click creates 新しいフォルダ under photos/ and selects it. Photos is then re-selected
    // without its slash, and the second click finds the name taken and makes "新しいフォルダ (2)".
    dialog.ElGraphicButton1Click();
    EXPECT_EQ(dialog.SelectedFolder().toStdString(), dir.Folder() + "photos/新しいフォルダ/");
    dialog.SelectFolder(QString::fromStdString(dir.Folder() + "photos"));
    dialog.ElGraphicButton1Click();
    EXPECT_TRUE(fs::is_directory(dir.Path() / "photos/新しいフォルダ"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "photos/新しいフォルダ (2)"));
    EXPECT_EQ(dialog.SelectedFolder().toStdString(), dir.Folder() + "photos/新しいフォルダ (2)/");
    dialog.show();
    Grab(&dialog, "move-files.png");
}

} // namespace
