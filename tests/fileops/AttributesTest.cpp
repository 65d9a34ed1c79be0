// What a file carries beside its bytes (the tags and comments file managers
// keep in extended attributes, an ACL, the owner) goes with it when it is
// copied or moved; a move that cannot keep it says so.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fileops/Batch.h"
#include "fileops/CopyFile.h"
#include "support/FileOpsFixture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using fileops::CopyResult;
using fileopstest::Attribute;
using fileopstest::SetAttribute;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const std::string kComment = "夕焼けの港";
const std::string kTags = "海,旅行";

// A photo with a comment, tags, an ACL and (for root) another owner; false when
// the file system here keeps no user attributes.
bool MakeTaggedPhoto(const std::string& path)
{
    WriteFile(path, std::string("pixels"));
    ::chmod(path.c_str(), 0640);
    if (!SetAttribute(path, "user.xdg.comment", kComment) || !SetAttribute(path, "user.xdg.tags", kTags))
        return false;
    SetAttribute(path, "system.posix_acl_access", fileopstest::AclGrantingRead(4321));
    if (::geteuid() == 0)
        (void)::chown(path.c_str(), 1234, 5678);
    return true;
}

void ExpectTagged(const std::string& path, bool withAcl)
{
    EXPECT_EQ(Attribute(path, "user.xdg.comment"), kComment);
    EXPECT_EQ(Attribute(path, "user.xdg.tags"), kTags);
    if (withAcl) {
        EXPECT_EQ(Attribute(path, "system.posix_acl_access"), fileopstest::AclGrantingRead(4321));
    }
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (::geteuid() == 0) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }
}

TEST(Attributes, CopiesAndMovesKeepTagsCommentsAclAndOwner)
{
    TempDir src, dst;
    if (!MakeTaggedPhoto(src.Folder() + "a.jpg"))
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    const bool acl = !Attribute(src.Folder() + "a.jpg", "system.posix_acl_access").empty();
    std::string error;
    ASSERT_EQ(fileops::CopyFile(src.Folder() + "a.jpg", dst.Folder() + "copy.jpg", false, {}, error), CopyResult::Done)
        << error;
    ExpectTagged(dst.Folder() + "copy.jpg", acl);

    fileopstest::OtherFileSystem other; // a tmpfs, which keeps user attributes too
    if (other.Folder().empty())
        GTEST_SKIP() << "no second file system here";
    WriteFile(other.Folder() + "probe", std::string());
    if (!SetAttribute(other.Folder() + "probe", "user.probe", "1"))
        GTEST_SKIP() << "the second file system keeps no user attributes";
    const std::string across = other.Folder() + "a.jpg";
    std::string lost = "unset";
    ASSERT_EQ(fileops::MoveFile(src.Folder() + "a.jpg", across, false, {}, error, &lost), CopyResult::Done) << error;
    EXPECT_FALSE(fs::exists(src.Path() / "a.jpg"));
    EXPECT_EQ(lost, "");
    ExpectTagged(across, acl && !Attribute(across, "system.posix_acl_access").empty());
}

TEST(Attributes, AMoveToAFileSystemWithoutThemGoesAheadAndSaysSo)
{
    TempDir src;
    if (!MakeTaggedPhoto(src.Folder() + "a.jpg"))
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    fileopstest::SmallMount ram(0, "ramfs");
    if (!ram.Ok())
        GTEST_SKIP() << "cannot mount a ramfs (needs root)";
    const auto results = fileops::RunBatch(fileops::Operation::Move, { src.Folder() + "a.jpg" }, ram.Folder(), {});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, fileops::ItemStatus::Done) << results[0].error;
    EXPECT_EQ(testsupport::ReadText(ram.Folder() + "a.jpg"), "pixels");
    EXPECT_FALSE(fs::exists(src.Path() / "a.jpg"));
    EXPECT_NE(results[0].warning.find("user.xdg.comment"), std::string::npos) << results[0].warning;
    EXPECT_NE(results[0].warning.find("user.xdg.tags"), std::string::npos) << results[0].warning;
}

} // namespace
