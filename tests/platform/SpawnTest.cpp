// Starting programs without a shell: arguments arrive byte for byte, failed
// starts are reported, detached programs leave no zombie behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "platform/Spawn.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::EnvGuard;
using testsupport::TempDir;

namespace {

// True when this process has no child left to reap.
bool NoChildrenLeft()
{
    // waitpid with -1 and WNOHANG fails with ECHILD only when no child exists at all; an unreaped
    // zombie would make it return that child's pid instead.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace

TEST(Spawn, DetachedProgramGetsItsArgumentsByteForByteAndLeavesNoZombie)
{
    TempDir dir;
    const fs::path folder = dir.Path() / "a folder with spaces";
    fs::create_directory(folder);
    const fs::path recorder = testsupport::WriteArgvRecorder(folder, "record args");
    // The argument holds spaces, quotes, command substitutions, glob and list characters and
    // invalid UTF-8, any of which a shell would split, expand or run.
    const std::string awkward = folder.string() + "/写真 \"quoted\" $(touch x) `id` 'single' ;|&*? \xff\xfe\x81.jpg";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        { "one awkward path", { awkward }, awkward + std::string(1, '\0') },
        { "no argument", {}, "" },
        { "an empty argument and a leading dash", { "", "-n" }, std::string("\0-n\0", 4) },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir.Path() / ("out" + std::to_string(n++));
        // The recorder writes its arguments to the file named in RECORDER_OUT, each one followed
        // by a null byte, as the expected values show.
        EnvGuard env("RECORDER_OUT", out.c_str());
        const platform::SpawnResult started = platform::StartDetached(recorder.string(), c.args);
        ASSERT_TRUE(started.Ok()) << platform::ErrorText(started.error);
        // Right after StartDetached returns, no child is left to reap, even while the started
        // program may still be running.
        EXPECT_TRUE(NoChildrenLeft());
        // The program runs independently, so the test waits for its output file to appear.
        const auto recorded = testsupport::WaitForFileText(out);
        ASSERT_TRUE(recorded.has_value());
        EXPECT_EQ(*recorded, c.expected);
    }
    // Nothing the argument spells was run by a shell.
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST(Spawn, FailedStartsAreReportedWithTheirCause)
{
    TempDir dir;
    const fs::path plain = dir.Path() / "not executable";
    testsupport::WriteFile(plain, std::string("#!/bin/sh\n"));
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path badFormat = dir.Path() / "garbage";
    // The file begins with the ELF magic but is not a loadable program, so exec reports ENOEXEC;
    // the explicit length of 15 covers the whole literal.
    testsupport::WriteFile(badFormat,
        std::string("\x7f"
                    "ELF not really",
            15));
    fs::permissions(badFormat, fs::perms::owner_all);
    // PATH holds only the temporary folder, so the bare program name is found nowhere.
    EnvGuard path("PATH", dir.Path().c_str());
    const struct {
        std::string program;
        int error;
    } cases[] = {
        { "", ENOENT },
        { (dir.Path() / "missing").string(), ENOENT },
        { plain.string(), EACCES },
        { dir.Path().string(), EACCES },
        { badFormat.string(), ENOEXEC },
        { "no-such-program-here", ENOENT },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // The detached start and the watched start must report the same error number, and neither
        // may leave a child behind.
        for (const bool detached : { true, false }) {
            const platform::SpawnResult r
                = detached ? platform::StartDetached(c.program, { "a" }) : platform::StartChild(c.program, { "a" });
            EXPECT_EQ(r.error, c.error) << platform::ErrorText(r.error);
            EXPECT_EQ(r.pid, -1);
            EXPECT_TRUE(NoChildrenLeft());
        }
    }
}

TEST(Spawn, WatchedChildReportsItsExitStatus)
{
    const struct {
        const char* script;
        int exitCode;
    } cases[] = { { "exit 0", 0 }, { "exit 4", 4 }, { "kill -TERM $$", 128 + SIGTERM } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Found through PATH.
        const platform::SpawnResult r = platform::StartChild("sh", { "-c", c.script });
        ASSERT_TRUE(r.Ok());
        ASSERT_GT(r.pid, 0);
        int code = -99;
        bool finished = false;
        // Polls up to 500 times at 10 ms intervals, about five seconds, until ChildFinished reaps
        // the child and fills in code.
        for (int i = 0; i < 500 && !finished; ++i) {
            finished = platform::ChildFinished(r.pid, code);
            if (!finished)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(finished);
        EXPECT_EQ(code, c.exitCode);
        EXPECT_TRUE(NoChildrenLeft());
    }
}

TEST(Spawn, OpenerIsXdgOpenElseGio)
{
    TempDir dir;
    EnvGuard path("PATH", dir.Path().c_str());
    // With neither tool on PATH, the opener command is empty.
    EXPECT_TRUE(platform::OpenerCommand("/a b.jpg").empty());
    const auto addTool = [&](const char* name) {
        testsupport::WriteFile(dir.Path() / name, std::string("#!/bin/sh\n"));
        fs::permissions(dir.Path() / name, fs::perms::owner_all);
    };
    addTool("gio");
    EXPECT_EQ(platform::OpenerCommand("/a b.jpg"),
        (std::vector<std::string> { (dir.Path() / "gio").string(), "open", "/a b.jpg" }));
    // Once xdg-open exists it is preferred over gio; xdg-open takes the path directly, while gio
    // needs the extra open argument.
    addTool("xdg-open");
    EXPECT_EQ(platform::OpenerCommand("/a b.jpg"),
        (std::vector<std::string> { (dir.Path() / "xdg-open").string(), "/a b.jpg" }));
}
