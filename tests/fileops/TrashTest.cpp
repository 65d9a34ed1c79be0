/*
 * Tests for MoveToTrash and MoveToTrashAs, which follow the freedesktop trash layout. The file
 * goes under files/, and a .trashinfo file under info/ records the percent-encoded original path
 * and a deletion date. HomeTrash points XDG_DATA_HOME at a temporary folder, so the home trash is
 * <data>/Trash. A file on another file system goes to .Trash-<uid> at that file system's top, with
 * its path recorded relative to that top. If that top cannot hold a trash, the result is NoTrash
 * and the file stays where it is.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "fileops/Trash.h"
#include "platform/PathName.h"
#include "support/FileOpsFixture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using fileops::TrashResult;
using fileopstest::Text;
using testsupport::EnvGuard;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The members are initialised in declaration order, so data must come before guard: guard's value
// reads data's path.
struct HomeTrash {
    TempDir data;
    EnvGuard guard { "XDG_DATA_HOME", data.Path().c_str() };
    fs::path Files() const { return data.Path() / "Trash" / "files"; }
    fs::path Info() const { return data.Path() / "Trash" / "info"; }
};

TEST(Trash, AFileGoesToTheHomeTrashWithItsEscapedPathAndDate)
{
    HomeTrash home;
    TempDir dir;
    const std::string name = "写真 1%.jpg";
    WriteFile(dir.Path() / name, std::string("pixels"));
    std::string error;
    // ASSERT rather than EXPECT, because the checks below read the trashed file and its info file.
    ASSERT_EQ(fileops::MoveToTrash(dir.Folder() + name, error), TrashResult::Trashed) << error;
    EXPECT_FALSE(fs::exists(dir.Path() / name));
    EXPECT_EQ(Text(home.Files() / name), "pixels");
    const std::string info = Text(home.Info() / (name + ".trashinfo"));
    // rfind with position 0 checks that the info begins with the header and the Path line. The
    // folder part is expected as it is, while the name's space, percent sign and non-ASCII bytes
    // are escaped.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + dir.Path().string() + "/%E5%86%99%E7%9C%9F%201%25.jpg\n", 0), 0u)
        << info;
    // Only checks that a DeletionDate line starts with "20".
    EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;
}

TEST(Trash, ASecondFileOfTheSameNameGetsItsOwnTrashNameAndKeepsTheFirst)
{
    HomeTrash home;
    TempDir a, b;
    WriteFile(a.Path() / "IMG_1.JPG", std::string("first"));
    WriteFile(b.Path() / "IMG_1.JPG", std::string("second"));
    std::string error;
    ASSERT_EQ(fileops::MoveToTrash(a.Folder() + "IMG_1.JPG", error), TrashResult::Trashed) << error;
    ASSERT_EQ(fileops::MoveToTrash(b.Folder() + "IMG_1.JPG", error), TrashResult::Trashed) << error;
    EXPECT_EQ(Text(home.Files() / "IMG_1.JPG"), "first");
    // The second file gets a number before its extension, so the first keeps the plain name.
    EXPECT_EQ(Text(home.Files() / "IMG_1.2.JPG"), "second");
    // The renamed entry's info still records the original name and folder.
    EXPECT_NE(Text(home.Info() / "IMG_1.2.JPG.trashinfo").find(b.Path().string() + "/IMG_1.JPG"), std::string::npos);
}

TEST(Trash, ANameAtTheLengthLimitGoesToTheTrashUnderAShortenedName)
{
    HomeTrash home;
    TempDir dir;
    // 255 bytes: the longest name a file can have, 3-byte characters and all.
    std::string stem;
    // Adds 3-byte characters while another fits within 251 bytes (255 minus ".jpg"). That gives 83
    // characters, or 249 bytes, which two 'x' bytes then pad to 251.
    while (stem.size() + 3 <= 255 - 4)
        stem += "写";
    const std::string name = stem + std::string(255 - 4 - stem.size(), 'x') + ".jpg";
    ASSERT_EQ(name.size(), 255u);
    WriteFile(dir.Path() / name, std::string("first"));
    std::string error;
    // The same over-long name is trashed twice, so the second copy needs a shortened name that is
    // also distinct from the first.
    for (const char* content : { "first", "second" }) {
        WriteFile(dir.Path() / name, std::string(content));
        ASSERT_EQ(fileops::MoveToTrash(dir.Folder() + name, error), TrashResult::Trashed) << error;
        EXPECT_FALSE(fs::exists(dir.Path() / name));
    }
    // Each info name fits, keeps the extension and whole characters, and records the full original path.
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(home.Files())) {
        const std::string trashed = entry.path().filename().string();
        // The trash name plus the 10 bytes of ".trashinfo" must still fit in 255 bytes.
        EXPECT_LE(trashed.size() + 10, 255u);
        EXPECT_EQ(trashed.substr(trashed.size() - 4), ".jpg");
        const std::string info = Text(home.Info() / (trashed + ".trashinfo"));
        // Both info files record the full, untruncated original path, encoded the same way
        // PercentEncodePath does it.
        EXPECT_NE(info.find("\nPath=" + platform::PercentEncodePath(dir.Folder() + name) + "\n"), std::string::npos)
            << info;
        contents.push_back(Text(entry.path()));
    }
    // Directory iteration order is unspecified, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, std::vector<std::string>({ "first", "second" }));
}

TEST(Trash, ASecondNameGoesToTheTrashAsThePhotoItStandsFor)
{
    HomeTrash home;
    TempDir dir;
    WriteFile(dir.Path() / "IMG_7.JPG", std::string("old"));
    // A hard link gives the photo's inode a second name.
    fs::create_hard_link(dir.Path() / "IMG_7.JPG", dir.Path() / ".voviro-1-1.old");
    std::string error;
    // MoveToTrashAs trashes the first path but uses the second path's name in the trash and
    // records it as the original path.
    ASSERT_EQ(fileops::MoveToTrashAs(dir.Folder() + ".voviro-1-1.old", dir.Folder() + "IMG_7.JPG", error),
        TrashResult::Trashed)
        << error;
    EXPECT_FALSE(fs::exists(dir.Path() / ".voviro-1-1.old"));
    EXPECT_EQ(Text(home.Files() / "IMG_7.JPG"), "old");
    EXPECT_NE(
        Text(home.Info() / "IMG_7.JPG.trashinfo").find("\nPath=" + dir.Folder() + "IMG_7.JPG\n"), std::string::npos);
}

TEST(Trash, AMissingFileFailsAndNamesIt)
{
    HomeTrash home;
    TempDir dir;
    std::string error;
    EXPECT_EQ(fileops::MoveToTrash(dir.Folder() + "gone.jpg", error), TrashResult::Failed);
    EXPECT_NE(error.find("gone.jpg"), std::string::npos) << error;
    // A failed move leaves no stray info file behind.
    EXPECT_FALSE(fs::exists(home.Info() / "gone.jpg.trashinfo"));
}

TEST(Trash, AnotherFileSystemUsesTheTrashAtItsTopWithARelativePath)
{
    HomeTrash home;
    fileopstest::SmallMount card(256);
    if (!card.Ok())
        GTEST_SKIP() << "cannot mount a second file system here";
    fs::create_directory(card.Folder() + "DCIM");
    WriteFile(card.Folder() + "DCIM/P1.JPG", std::string("shot"));
    std::string error;
    ASSERT_EQ(fileops::MoveToTrash(card.Folder() + "DCIM/P1.JPG", error), TrashResult::Trashed) << error;
    // The file system's own trash is named .Trash- followed by the numeric user id.
    const std::string trash = card.Folder() + ".Trash-" + std::to_string(::getuid());
    EXPECT_EQ(Text(trash + "/files/P1.JPG"), "shot");
    // The recorded path is relative to the mount's top, not absolute.
    EXPECT_NE(Text(trash + "/info/P1.JPG.trashinfo").find("\nPath=DCIM/P1.JPG\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.Files() / "P1.JPG"));
}

TEST(Trash, AFileSystemWhoseTopCannotHoldATrashGivesNoTrashAndKeepsTheFile)
{
    HomeTrash home;
    fileopstest::SmallMount card(256);
    if (!card.Ok())
        GTEST_SKIP() << "cannot mount a second file system here";
    WriteFile(card.Folder() + "P1.JPG", std::string("shot"));
    // With the top read-only, no .Trash-<uid> folder can be made there.
    ASSERT_TRUE(card.MakeReadOnly());
    std::string error;
    // This is NoTrash, not Failed, yet an error message is still given.
    EXPECT_EQ(fileops::MoveToTrash(card.Folder() + "P1.JPG", error), TrashResult::NoTrash);
    EXPECT_TRUE(fs::exists(card.Folder() + "P1.JPG"));
    EXPECT_FALSE(error.empty());
}

} // namespace
