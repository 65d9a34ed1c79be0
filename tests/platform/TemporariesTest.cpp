// Temporaries beside a user's files: one short pattern, and removal of the
// stale ones a killed run left behind (never one in use, never a user's file).
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/TempFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Every temporary counts as stale at once, for one scope.
class NoStaleAge {
public:
    NoStaleAge()
        : saved_(std::exchange(platform::StaleTemporaryAge(), std::chrono::seconds(0)))
    {
    }
    ~NoStaleAge() { platform::StaleTemporaryAge() = saved_; }

private:
    std::chrono::seconds saved_;
};

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Temporaries, OneShortPatternWhateverTheFileName)
{
    TempDir dir;
    const std::string longName(255 - 4, 'n');
    platform::AtomicFile file(dir.Folder() + longName + ".jpg");
    ASSERT_TRUE(file.Ok()) << file.Error();
    const std::string name = fs::path(file.TempPath()).filename().string();
    EXPECT_TRUE(platform::IsTemporaryName(name)) << name;
    EXPECT_LT(name.size(), 40u);
    ASSERT_TRUE(file.Write("x", 1) && file.Commit()) << file.Error();
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>({ longName + ".jpg" }));

    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        { ".voviro-123-4.tmp", true },
        { ".voviro-1-99.old", true },
        { ".voviro-123-4.tmp~", false },
        { ".voviro-a-4.tmp", false },
        { ".voviro-123.tmp", false },
        { "voviro-123-4.tmp", false },
        { ".photo.jpg.Ab3dE9", false },
        { ".voviro-notes", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsTemporaryName(c.name), c.temporary) << c.name;
}

TEST(Temporaries, StaleOnesAreRemovedAndNothingElse)
{
    TempDir dir;
    const fs::path d = dir.Path();
    WriteFile(d / ".voviro-999999-1.tmp", std::string("left by a kill"));
    fs::create_symlink("nowhere", d / ".voviro-999999-2.tmp");
    WriteFile(d / "photo.jpg", std::string("photo"));
    fs::create_hard_link(d / "photo.jpg", d / ".voviro-999999-3.old"); // a second name of a photo
    WriteFile(d / ".voviro-999999-4.old", std::string("the only copy")); // a second name that is all there is
    WriteFile(d / ".voviro-notes", std::string("the user's"));
    WriteFile(d / ".photo.jpg.Ab3dE9", std::string("another program's"));
    const std::vector<std::string> all = Names(d);

    // Young ones stay.
    platform::RemoveStaleTemporaries(dir.Folder(), all);
    EXPECT_EQ(Names(d), all);

    NoStaleAge stale;
    // One in use (held by a live writer) stays even when old.
    platform::AtomicFile inUse(dir.Folder() + "other.jpg");
    ASSERT_TRUE(inUse.Ok());
    ASSERT_TRUE(inUse.Flush()); // written and closed, not yet renamed in
    const std::string inUseName = fs::path(inUse.TempPath()).filename().string();
    platform::RemoveStaleTemporaries(dir.Folder(), Names(d));
    std::vector<std::string> kept
        = { ".photo.jpg.Ab3dE9", ".voviro-999999-4.old", inUseName, ".voviro-notes", "photo.jpg" };
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(d), kept);
    EXPECT_EQ(testsupport::ReadText(d / "photo.jpg"), "photo");
    ASSERT_TRUE(inUse.Commit()) << inUse.Error();
}

TEST(Temporaries, WhatAKilledWriterLeftIsRemovedByTheNextWriteThere)
{
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        platform::AtomicFile file(dir.Folder() + "settings.reg");
        (void)file.Write("half", 4);
        ::raise(SIGKILL); // killed between the write and the rename
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> left = Names(dir.Path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(platform::IsTemporaryName(left[0])) << left[0];

    NoStaleAge stale;
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(dir.Folder() + "settings.reg", "whole", error)) << error;
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>({ "settings.reg" }));
}
