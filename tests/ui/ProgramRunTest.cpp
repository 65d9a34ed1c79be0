// The program as started from a desktop or a shell: a picture named on the
// command line opens with its folder, and the signals of a logout, kill or lost
// display close it cleanly (settings written, cache file deleted).
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "app/MainForm.h"
#include "app/StartPath.h"
#include "fileops/ui/FolderTree.h"
#include "imaging/ImageIO.h"
#include "imaging/ui/PictureView.h"
#include "support/TestSupport.h"
#include "ui/UiTestSupport.h"

namespace {

class ProgramRunTest : public uitest::WindowTest {
protected:
    testsupport::TempDir photos;
};

// Whether the folder holds a thumbnail cache file ("TN" and a unique part).
bool HasCacheFile(const std::filesystem::path& folder)
{
    // Only the folder's top level is scanned. rfind at position 0 matches names that begin with
    // "TN".
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("TN", 0) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(ProgramRunTest, PathArgumentOpensThePictureAndItsFolder)
{
    // The widths 30, 31 and 32 tell the pictures apart, so a width of 32 proves p2.bmp was opened.
    for (int i = 0; i < 3; ++i)
        imaging::SaveBmpFile(photos.Folder() + "p" + std::to_string(i) + ".bmp", imaging::Bitmap(30 + i, 20));
    char name[] = "voviro";
    std::string file = photos.Folder() + "p2.bmp";
    // The argument list is built the way main receives it: writable strings ending in a null
    // pointer.
    char* argv[] = { name, file.data(), nullptr };
    const std::string start = StartPath(2, argv);
    EXPECT_EQ(start, file);

    TForm1 form;
    form.show();
    // A file path opens its folder, selects that folder in the tree and shows the picture at its
    // index in the listing.
    OpenStartPath(form, start);
    EXPECT_EQ(form.CurrentFolder, photos.Folder());
    EXPECT_EQ(form.PTShellTree1->SelectedNativePath(), photos.Folder());
    EXPECT_TRUE(form.PictureMode());
    EXPECT_EQ(form.CurrentIndex(), 2);
    EXPECT_EQ(form.ImageEn1->Bitmap().Width(), 32);

    // A folder is listed without opening anything; a missing path does nothing.
    TForm1 other;
    other.show();
    OpenStartPath(other, photos.Folder());
    EXPECT_EQ(other.CurrentFolder, photos.Folder());
    EXPECT_FALSE(other.PictureMode());
    // A missing path leaves the folder listed by the call before.
    OpenStartPath(other, photos.Folder() + "missing.jpg");
    EXPECT_EQ(other.CurrentFolder, photos.Folder());
}

TEST_F(ProgramRunTest, TerminationSignalsCloseCleanly)
{
    imaging::SaveBmpFile(photos.Folder() + "a.bmp", imaging::Bitmap(30, 20));
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        // A fresh temporary folder for each signal keeps one run's cache file from counting for
        // the next.
        testsupport::TempDir tmp;
        // With the settings file deleted, finding it afterwards proves that this run wrote it.
        std::filesystem::remove(settings.Path() / "registry.reg");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VOVIRO_SETTINGS_DIR", QString::fromStdString(settings.Path().string()));
        env.insert("TMPDIR", QString::fromStdString(tmp.Path().string()));
        // These two variables are removed so the caller's environment cannot steer the started
        // program.
        env.remove("VOVIRO_OPEN_FILE");
        env.remove("VOVIRO_SCREENSHOT");
        program.setProcessEnvironment(env);
        program.start(VOVIRO_APP_PATH, { QString::fromStdString(photos.Folder()) });
        ASSERT_TRUE(program.waitForStarted(10000));
        // The cache file shows that the window exists.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!HasCacheFile(tmp.Path()) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(HasCacheFile(tmp.Path())) << "no cache file was made";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(20000));
        // An uncaught termination signal would end the process as a crash. A normal exit with code
        // 0 shows the program handled the signal.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // A clean close deletes the cache file and writes the current folder into the settings
        // file.
        EXPECT_FALSE(HasCacheFile(tmp.Path())) << "the cache file is left behind";
        const platform::RegistryStore saved(settings.Folder() + "registry.reg");
        const auto* path = saved.Find("Main\\Folder", "Path");
        ASSERT_NE(path, nullptr) << "the settings were not written";
        // The stored path has no trailing slash, while Folder() ends with one.
        EXPECT_EQ(std::get<std::string>(*path) + "/", photos.Folder());
    }
}

TEST(ProgramStart, VersionAndAMissingDisplayAreToldOnTheTerminal)
{
    // Each run returns the exit code, the standard output and the standard error.
    const auto run = [](const QStringList& args, const std::function<void(QProcessEnvironment&)>& adjust) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        adjust(env);
        program.setProcessEnvironment(env);
        program.start(VOVIRO_APP_PATH, args);
        EXPECT_TRUE(program.waitForFinished(20000));
        return std::make_tuple(program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError()));
    };
    // With all three variables removed, Qt finds no display to connect to.
    const auto noDisplay = [](QProcessEnvironment& env) {
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(name);
    };
    // The version needs no display either.
    const auto [versionCode, version, versionErrors] = run({ "--version" }, noDisplay);
    EXPECT_EQ(versionCode, 0);
    EXPECT_EQ(version, QStringLiteral("Voviro 1.12\n"));

    // The empty string leaves the platform unset. "xcb" asks for X explicitly, and that must fail
    // the same way.
    for (const char* platform : { "", "xcb" }) {
        SCOPED_TRACE(platform);
        const auto [code, out, errors] = run({}, [&](QProcessEnvironment& env) {
            noDisplay(env);
            if (*platform)
                env.insert("QT_QPA_PLATFORM", platform);
        });
        // A missing display ends with code 2 and the program's own hints. Qt's "Reinstalling"
        // advice must not appear.
        EXPECT_EQ(code, 2);
        EXPECT_TRUE(errors.contains(QStringLiteral("画面 (ディスプレイ) が見つからない"))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("xvfb-run"))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("scripts/screenshot.sh"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("Reinstalling"))) << errors.toStdString();
    }
}
