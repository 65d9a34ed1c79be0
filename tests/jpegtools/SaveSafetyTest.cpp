// Putting a rewritten photo in place never loses a file: not one another
// program saved meanwhile, not the file a link at the new name points to, not
// the photo itself in the moment it goes to the trash, not its tags and
// comments, and not for a name at the length limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "fileops/FaultHooks.h"
#include "jpegtools/LosslessRotate.h"
#include "jpegtools/LosslessTransform.h"
#include "jpegtools/MarkerEdit.h"
#include "platform/TempFile.h"
#include "support/FileOpsFixture.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"

using namespace jpegtest;
namespace fs = std::filesystem;
using jpegtools::SaveMode;
using jpegtools::SaveOutcome;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using Strings = std::vector<std::string>;

namespace {

const Bytes& Photo()
{
    static const Bytes photo = MakeJpeg({ "photo", 48, 32 });
    return photo;
}

// A request whose trash is a folder "trash" beside the photo, recording what it was given.
struct Trashing {
    std::vector<std::pair<std::string, std::string>> calls; // file, recorded as
    std::function<void(const std::string& file)> check;
};

jpegtools::SaveRequest Request(const fs::path& path, SaveMode mode, Trashing* trashing = nullptr)
{
    jpegtools::SaveRequest r;
    r.path = path.string();
    r.mode = mode;
    r.trash = [folder = path.parent_path() / "trash", trashing](
                  const std::string& file, const std::string& recordAs, std::string&) {
        if (trashing) {
            trashing->calls.emplace_back(file, recordAs);
            if (trashing->check)
                trashing->check(file);
        }
        fs::create_directories(folder);
        fs::rename(file, folder / fs::path(recordAs).filename());
        return fileops::TrashResult::Trashed;
    };
    return r;
}

jpegtools::SaveOutcome Turn(const fs::path& path, SaveMode mode, Trashing* trashing = nullptr)
{
    return jpegtools::RotateLosslessly(1, Request(path, mode, trashing));
}

jpegtools::SaveOutcome EditComment(const fs::path& path, SaveMode mode)
{
    jpegtools::MarkerEdit edit;
    edit.comment = "edited";
    return jpegtools::EditMarkers(edit, Request(path, mode));
}

bool HasTemporary(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (platform::IsTemporaryName(entry.path().filename().string()))
            return true;
    return false;
}

} // namespace

TEST(SaveSafety, APhotoAnotherProgramSavedMeanwhileIsKept)
{
    const Bytes theirs = MakeJpeg({ "theirs", 48, 32 });
    struct Case {
        const char* name;
        SaveMode mode;
        bool inPlace; // the other program writes into the file instead of renaming a new one over it
        bool edit; // a marker edit instead of a turn
    };
    const Case cases[] = {
        { "rewrite, renamed over", SaveMode::Rewrite, false, false },
        { "rewrite, written in place", SaveMode::Rewrite, true, false },
        { "trash, renamed over", SaveMode::Trashbox, false, false },
        { "edit, written in place", SaveMode::Rewrite, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir.Path() / "p.jpg";
        WriteFile(path, Photo());
        fileops::faults::Hooks hooks;
        hooks.beforePlace = [&](const std::string&) {
            if (c.inPlace) {
                // Same length, so only the modification time tells.
                const Bytes same(Photo().size(), 0x55);
                WriteFile(path, same);
                const struct timespec later[2] = { { 0, UTIME_OMIT }, { 2000000000, 0 } };
                ::utimensat(AT_FDCWD, path.c_str(), later, 0);
            } else {
                WriteFile(dir.Path() / "theirs.tmp", theirs);
                fs::rename(dir.Path() / "theirs.tmp", path);
            }
        };
        fileops::faults::Scoped scoped(hooks);
        const SaveOutcome out = c.edit ? EditComment(path, c.mode) : Turn(path, c.mode);
        EXPECT_EQ(out.status, SaveOutcome::Failed);
        EXPECT_NE(out.error.find("他のプログラム"), std::string::npos) << out.error;
        EXPECT_EQ(ReadFile(path), c.inPlace ? Bytes(Photo().size(), 0x55) : theirs);
        EXPECT_FALSE(HasTemporary(dir.Path()));
        if (c.mode == SaveMode::Trashbox) { // the photo as it was read sits in the trash
            EXPECT_EQ(ReadFile(dir.Path() / "trash" / "p.jpg"), Photo());
        }
    }
}

TEST(SaveSafety, ALinkAtTheNewNameIsReplacedItselfNeverItsTarget)
{
    for (const bool answer : { false, true }) {
        SCOPED_TRACE(answer ? "replace" : "keep");
        TempDir dir;
        const fs::path photo = dir.Path() / "a.jpg", link = dir.Path() / "a_90.jpg";
        WriteFile(photo, Photo());
        fs::create_symlink("a.jpg", link);
        int asked = 0;
        auto request = Request(photo, SaveMode::Rename);
        request.confirm = [&](const std::string& question) {
            ++asked;
            EXPECT_NE(question.find("a_90.jpg"), std::string::npos);
            return answer;
        };
        const auto out = jpegtools::RotateLosslessly(1, request);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ReadFile(photo), Photo());
        if (answer) {
            ASSERT_TRUE(out.Ok()) << out.error;
            EXPECT_FALSE(fs::is_symlink(link));
            std::vector<uint8_t> turned;
            std::string error;
            ASSERT_TRUE(jpegtools::TurnPhoto(Photo().data(), Photo().size(), 1, turned, error));
            EXPECT_EQ(ReadFile(link), turned);
        } else {
            EXPECT_EQ(out.status, SaveOutcome::Cancelled);
            EXPECT_TRUE(fs::is_symlink(link));
        }
        EXPECT_FALSE(HasTemporary(dir.Path()));
    }
    // A file that takes the free new name while the turn runs is kept.
    TempDir dir;
    const fs::path photo = dir.Path() / "a.jpg";
    WriteFile(photo, Photo());
    fileops::faults::Hooks hooks;
    hooks.beforePlace = [&](const std::string& target) { WriteFile(target, std::string("theirs")); };
    fileops::faults::Scoped scoped(hooks);
    const auto out = Turn(photo, SaveMode::Rename);
    EXPECT_EQ(out.status, SaveOutcome::Failed);
    EXPECT_EQ(testsupport::ReadText(dir.Path() / "a_90.jpg"), "theirs");
    EXPECT_FALSE(HasTemporary(dir.Path()));
}

TEST(SaveSafety, TheTrashModeKeepsOneWholePhotoUnderItsNameAtEveryStep)
{
    struct Case {
        const char* name;
        bool edit;
        bool noLinks; // a file system that refuses hard links: the second name is a copy
    };
    for (const Case c : { Case { "turn", false, false }, Case { "edit", true, false }, Case { "copy", false, true } }) {
        SCOPED_TRACE(c.name);
        const bool edit = c.edit;
        TempDir dir;
        const fs::path path = dir.Path() / "p.jpg";
        WriteFile(path, Photo());
        Trashing trashing;
        int checks = 0;
        const auto wholePhotoAtItsName = [&](const std::string&) {
            ++checks;
            EXPECT_EQ(ReadFile(path), Photo());
        };
        trashing.check = wholePhotoAtItsName;
        fileops::faults::Hooks hooks;
        hooks.beforePlace = wholePhotoAtItsName;
        if (c.noLinks)
            hooks.beforeLink = [](const std::string&) { return EPERM; };
        fileops::faults::Scoped scoped(hooks);
        jpegtools::MarkerEdit markers;
        markers.comment = "edited";
        const SaveOutcome out = edit ? jpegtools::EditMarkers(markers, Request(path, SaveMode::Trashbox, &trashing))
                                     : Turn(path, SaveMode::Trashbox, &trashing);
        ASSERT_TRUE(out.Ok()) << out.error;
        EXPECT_EQ(checks, c.noLinks ? 3 : 2); // trashing, placing (and placing the copy)
        // A second name went to the trash, filed as the photo.
        ASSERT_EQ(trashing.calls.size(), 1u);
        EXPECT_NE(trashing.calls[0].first, path.string());
        EXPECT_EQ(trashing.calls[0].second, path.string());
        EXPECT_EQ(ReadFile(dir.Path() / "trash" / "p.jpg"), Photo());
        EXPECT_NE(ReadFile(path), Photo());
        EXPECT_EQ(fileopstest::Names(dir.Path()), (Strings { "p.jpg", "trash" }));
    }
}

TEST(SaveSafety, TagsCommentsAclAndOwnerStayWithTheNewFile)
{
    for (const SaveMode mode : { SaveMode::Rewrite, SaveMode::Trashbox, SaveMode::Rename })
        for (const bool edit : { false, true }) {
            SCOPED_TRACE(std::to_string(int(mode)) + (edit ? " edit" : " turn"));
            TempDir dir;
            const fs::path path = dir.Path() / "p.jpg";
            WriteFile(path, Photo());
            ::chmod(path.c_str(), 0640);
            if (!fileopstest::SetAttribute(path, "user.xdg.comment", "港の夕焼け")
                || !fileopstest::SetAttribute(path, "user.xdg.tags", "海,旅行"))
                GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
            const bool acl
                = fileopstest::SetAttribute(path, "system.posix_acl_access", fileopstest::AclGrantingRead(4321));
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
            }
            const SaveOutcome out = edit ? EditComment(path, mode) : Turn(path, mode);
            ASSERT_TRUE(out.Ok()) << out.error;
            EXPECT_NE(ReadFile(out.newPath), Photo());
            EXPECT_EQ(fileopstest::Attribute(out.newPath, "user.xdg.comment"), "港の夕焼け");
            EXPECT_EQ(fileopstest::Attribute(out.newPath, "user.xdg.tags"), "海,旅行");
            if (acl) {
                EXPECT_EQ(
                    fileopstest::Attribute(out.newPath, "system.posix_acl_access"), fileopstest::AclGrantingRead(4321));
            }
            struct stat st { };
            ASSERT_EQ(::stat(out.newPath.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            if (::geteuid() == 0) {
                EXPECT_EQ(st.st_uid, 1234u);
                EXPECT_EQ(st.st_gid, 5678u);
            }
        }
}

TEST(SaveSafety, ANameAtTheLengthLimitIsTurnedEditedAndTrashed)
{
    TempDir data;
    const testsupport::EnvGuard home("XDG_DATA_HOME", data.Path().c_str());
    const std::string name = std::string(251, 'p') + ".jpg";
    for (const SaveMode mode : { SaveMode::Rewrite, SaveMode::Trashbox })
        for (const bool edit : { false, true }) {
            SCOPED_TRACE(std::to_string(int(mode)) + (edit ? " edit" : " turn"));
            TempDir dir;
            const fs::path path = dir.Path() / name;
            WriteFile(path, Photo());
            auto request = Request(path, mode);
            request.trash = fileops::MoveToTrashAs; // the real trash, whose info name would pass the limit
            jpegtools::MarkerEdit markers;
            markers.comment = "edited";
            const SaveOutcome out
                = edit ? jpegtools::EditMarkers(markers, request) : jpegtools::RotateLosslessly(1, request);
            ASSERT_TRUE(out.Ok()) << out.error;
            EXPECT_NE(ReadFile(path), Photo());
            EXPECT_EQ(fileopstest::Names(dir.Path()), Strings { name });
        }
    // The new name would pass the limit: refused, nothing left behind.
    TempDir dir;
    const fs::path path = dir.Path() / name;
    WriteFile(path, Photo());
    const auto out = Turn(path, SaveMode::Rename);
    EXPECT_EQ(out.status, SaveOutcome::Failed);
    EXPECT_FALSE(out.error.empty());
    EXPECT_EQ(fileopstest::Names(dir.Path()), Strings { name });
}
