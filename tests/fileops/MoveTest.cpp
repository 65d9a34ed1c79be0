#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "fileops/CopyFile.h"
#include "fileops/FaultHooks.h"
#include "support/FileOpsFixture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using fileops::CopyResult;
using fileopstest::Names;
using fileopstest::Text;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

using Strings = std::vector<std::string>;

ino_t InodeOf(const fs::path& path)
{
    struct stat st { };
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

TEST(MoveFile, WithinAFileSystemIsOneRenameAndNeverReplacesUnasked)
{
    TempDir dir;
    fs::create_directory(dir.Path() / "out");
    WriteFile(dir.Path() / "a.jpg", std::string("a"));
    WriteFile(dir.Path() / "b.jpg", std::string("b"));
    WriteFile(dir.Path() / "out/b.jpg", std::string("theirs"));
    const ino_t inode = InodeOf(dir.Path() / "a.jpg");
    std::string error;
    ASSERT_EQ(fileops::MoveFile(dir.Folder() + "a.jpg", dir.Folder() + "out/a.jpg", false, {}, error), CopyResult::Done)
        << error;
    EXPECT_EQ(InodeOf(dir.Path() / "out/a.jpg"), inode);
    EXPECT_EQ(
        fileops::MoveFile(dir.Folder() + "b.jpg", dir.Folder() + "out/b.jpg", false, {}, error), CopyResult::Exists);
    EXPECT_EQ(Text(dir.Path() / "b.jpg"), "b");
    EXPECT_EQ(Text(dir.Path() / "out/b.jpg"), "theirs");
    EXPECT_EQ(fileops::MoveFile(dir.Folder() + "b.jpg", dir.Folder() + "b.jpg", true, {}, error), CopyResult::Failed);
    EXPECT_EQ(Text(dir.Path() / "b.jpg"), "b");
}

TEST(MoveFile, AFolderIntoItselfIsRefusedSayingWhy)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "trip/sub");
    WriteFile(dir.Path() / "trip/a.jpg", std::string("a"));
    for (const std::string target : { "trip/sub/trip", "trip/trip" }) {
        std::string error;
        EXPECT_EQ(
            fileops::MoveFile(dir.Folder() + "trip", dir.Folder() + target, false, {}, error), CopyResult::Failed);
        EXPECT_NE(error.find("それ自身の中"), std::string::npos) << error;
        EXPECT_EQ(Names(dir.Path() / "trip"), Strings({ "a.jpg", "sub" }));
    }
    // A sibling whose name merely begins the same is no subfolder.
    fs::create_directory(dir.Path() / "trip2");
    std::string error;
    EXPECT_EQ(fileops::MoveFile(dir.Folder() + "trip", dir.Folder() + "trip2/trip", false, {}, error), CopyResult::Done)
        << error;
}

struct AcrossFileSystems : ::testing::Test {
    void SetUp() override
    {
        if (other.Folder().empty())
            GTEST_SKIP() << "no second file system here";
        WriteFile(src.Path() / "a.jpg", std::string(9u << 20, 'm'));
        ::chmod((src.Path() / "a.jpg").c_str(), 0604);
    }
    std::string Source() const { return src.Folder() + "a.jpg"; }
    std::string Target() const { return other.Folder() + "a.jpg"; }
    TempDir src;
    fileopstest::OtherFileSystem other;
};

TEST_F(AcrossFileSystems, CopiesWithPermissionsThenRemovesTheSource)
{
    std::string error;
    ASSERT_EQ(fileops::MoveFile(Source(), Target(), false, {}, error), CopyResult::Done) << error;
    EXPECT_FALSE(fs::exists(Source()));
    EXPECT_EQ(fs::file_size(Target()), 9u << 20);
    EXPECT_EQ(fileopstest::ModeOf(Target()), 0604u);
}

TEST_F(AcrossFileSystems, ALinkArrivesAsTheSameLink)
{
    const std::string link = src.Folder() + "link.jpg";
    ASSERT_EQ(::symlink("a.jpg", link.c_str()), 0);
    const std::string target = other.Folder() + "link.jpg";
    std::string error;
    ASSERT_EQ(fileops::MoveFile(link, target, false, {}, error), CopyResult::Done) << error;
    EXPECT_FALSE(fs::is_symlink(link));
    ASSERT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(fs::read_symlink(target), "a.jpg");
    EXPECT_TRUE(fs::exists(Source())); // what it pointed to is untouched
    // An existing name is kept unless replacing was asked for, and no temporary link is left.
    ASSERT_EQ(::symlink("b.jpg", link.c_str()), 0);
    EXPECT_EQ(fileops::MoveFile(link, target, false, {}, error), CopyResult::Exists);
    EXPECT_EQ(fs::read_symlink(target), "a.jpg");
    ASSERT_EQ(fileops::MoveFile(link, target, true, {}, error), CopyResult::Done) << error;
    EXPECT_EQ(fs::read_symlink(target), "b.jpg");
    EXPECT_EQ(std::distance(fs::directory_iterator(other.Folder()), {}), 1);
}

TEST_F(AcrossFileSystems, AFailureWhileCopyingKeepsTheSourceAndLeavesNoPart)
{
    fileops::faults::Hooks hooks;
    hooks.beforeWrite = [](uint64_t done) { return done > 0 ? EIO : 0; };
    fileops::faults::Scoped scoped(hooks);
    std::string error;
    EXPECT_EQ(fileops::MoveFile(Source(), Target(), false, {}, error), CopyResult::Failed);
    EXPECT_EQ(fs::file_size(Source()), 9u << 20);
    EXPECT_TRUE(Names(other.Folder()).empty());
    EXPECT_NE(error.find(Target()), std::string::npos) << error;
}

TEST_F(AcrossFileSystems, AFailureAfterTheCopyKeepsTheSourceAndReportsIt)
{
    fileops::faults::Hooks hooks;
    hooks.beforeRemoveSource = [](const std::string&) { return EACCES; };
    fileops::faults::Scoped scoped(hooks);
    std::string error;
    EXPECT_EQ(fileops::MoveFile(Source(), Target(), false, {}, error), CopyResult::Failed);
    EXPECT_EQ(fs::file_size(Source()), 9u << 20);
    EXPECT_EQ(fs::file_size(Target()), 9u << 20);
    EXPECT_NE(error.find(Source()), std::string::npos) << error;
}

TEST_F(AcrossFileSystems, ACancelKeepsTheSourceAndLeavesNoPart)
{
    fileops::Progress progress;
    bool started = false;
    progress.advanced = [&](uint64_t) { started = true; };
    progress.cancelled = [&] { return started; };
    std::string error;
    EXPECT_EQ(fileops::MoveFile(Source(), Target(), false, progress, error), CopyResult::Cancelled);
    EXPECT_EQ(fs::file_size(Source()), 9u << 20);
    EXPECT_TRUE(Names(other.Folder()).empty());
}

} // namespace
