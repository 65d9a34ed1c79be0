/*
 * These helpers start the single offscreen QApplication, open folders and wait for the thumbnail
 * maker by polling the event loop, and send keys synchronously. They also give each window test
 * its own settings folder through VOVIRO_SETTINGS_DIR, and record current-file and picture
 * notices. WindowTest::SetUp must run before any window is built. FolderWindowTest drops its
 * window before the variable is unset.
 */
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <chrono>
#include <cstdlib>

#include "app/MainForm.h"
#include "catalogue/ui/ResizeDrawGrid.h"

namespace uitest {

QApplication& EnsureApp()
{
    // QApplication keeps references to argc and argv, so they are static and outlive it. The
    // application is created once and never deleted.
    static int argc = 1;
    static char name[] = "voviro-test";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        // The last argument 0 keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

void OpenFolderAndWait(TForm1& form, const std::string& folder)
{
    form.FolderOpen(QString::fromStdString(folder), false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Returns after ten seconds even if the maker is still running, without reporting the timeout.
    while (form.ThumbnailMakerRunning() && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void OpenFirstPhoto(TForm1& form, const std::string& folder)
{
    form.show();
    OpenFolderAndWait(form, folder);
    form.SelectFile(0);
    form.Open1Click(form.DrawGrid1);
}

void WindowTest::SetUp()
{
    EnsureApp();
    // The setting is overwritten on every test, so each window reads and writes only this test's
    // temporary folder.
    setenv("VOVIRO_SETTINGS_DIR", settings.Path().c_str(), 1);
}

void WindowTest::TearDown()
{
    unsetenv("VOVIRO_SETTINGS_DIR");
}

void FolderWindowTest::ShowWindow()
{
    form = std::make_unique<TForm1>();
    form->show();
    OpenFolderAndWait(*form, photos.Folder());
}

void FolderWindowTest::TearDown()
{
    // The window is destroyed while the settings variable still points to the test's folder.
    form.reset();
    WindowTest::TearDown();
}

void TypeKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    // sendEvent delivers synchronously, so the key has been handled when TypeKey returns.
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(target, &release);
}

void WaitForThumbnails(TForm1& form)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (form.ThumbnailMakerRunning() && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

namespace {
std::string NameOf(const TCurrentFile& file)
{
    // A negative index or a missing record gives an empty name.
    return file.Index < 0 || !file.Record ? std::string() : file.Record->FileName;
}
} // namespace

void RecordingView::CurrentFileChanged(const TCurrentFile& file)
{
    changes.push_back(NameOf(file));
}

void RecordingView::PictureChanged(const TCurrentFile& file, const imaging::Bitmap& source, TPictureChange change)
{
    (change == TPictureChange::Opened ? opened : edited).push_back(NameOf(file));
    sourceWidth = source.Width();
}

} // namespace uitest
