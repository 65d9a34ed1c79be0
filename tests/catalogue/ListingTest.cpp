/*
 * Checks how a folder is listed into a TCatalogue: which names are taken and with which kind, the
 * fields a fresh record gets, the size and date texts, stale temporary files being removed, and
 * how RefreshCatalogue keeps the records of unchanged files while renewing changed ones. Each test
 * writes files into a TempDir, may set their times from packed DOS date-times, lists the folder
 * with BuildCatalogue or RefreshCatalogue and then finds records by the last part of their path. A
 * last test creates a catalogue with its cache file and destroys both.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <utility>

#include "catalogue/Catalogue.h"
#include "platform/FileTime.h"
#include "platform/TempFile.h"
#include "support/TestSupport.h"

using namespace catalogue;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

void SetTime(const std::filesystem::path& path, uint32_t packed)
{
    // The packed date-time is unpacked to a time_t, and both access and modification times are set
    // to it in whole seconds; the ASSERT returns only from this helper.
    const std::time_t t = platform::UnpackDosDateTime(packed);
    timespec times[2] = { { t, 0 }, { t, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Last path part of each item, in the catalogue's order.
std::vector<std::string> Names(TCatalogue& catalogue)
{
    std::vector<std::string> names;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const std::string& f = catalogue.At(i).FileName;
        names.push_back(f.substr(f.rfind('/') + 1));
    }
    return names;
}

// Matching on "/" + name keeps "photo.jpg" from matching a name such as "xphoto.jpg"; gives the
// first match or nullptr.
const TImageCache* Find(TCatalogue& catalogue, const std::string& name)
{
    for (int i = 0; i < catalogue.Count(); ++i)
        if (catalogue.At(i).FileName.ends_with("/" + name))
            return &catalogue.At(i);
    return nullptr;
}

TEST(Listing, KindsAttributesAndSkippedEntries)
{
    TempDir dir;
    // Each name that must be listed, with its expected kind: case of the extension does not
    // matter, d.NSK and f.Mrw count as TIFF, and names with quotes, non-ASCII letters or two raw
    // non-ASCII bytes are listed as well.
    const std::map<std::string, uint8_t> listed = {
        { "PHOTO.JPG", kKindJpeg },
        { "photo.jpeg", kKindJpeg },
        { "a.tif", kKindTiff },
        { "b.TIFF", kKindTiff },
        { "c.nef", kKindNef },
        { "d.NSK", kKindTiff },
        { "e.orf", kKindOrf },
        { "j.CR3", kKindCr3 },
        { "k.heic", kKindHeif },
        { "l.HIF", kKindHeif },
        { "m.webp", kKindWebP },
        { "f.Mrw", kKindTiff },
        { "g.bmp", kKindBitmap },
        { "h.png", kKindPng },
        { "i.PCX", kKindPcx },
        { "写真 \"1\".jpg", kKindJpeg },
        { "\xFF\xFE bad.jpg", kKindJpeg },
        { "link.jpg", kKindJpeg },
    };
    // Every listed file but the link gets 1536 bytes, which SizeText shows as "2KB".
    for (const auto& [name, kind] : listed)
        if (name != "link.jpg")
            WriteFile(dir.Path() / name, std::string(1536, 'x'));
    // None of these are listed: a .jpe or .gif file, a hidden dot file, a name without an
    // extension, a bare "jpg" and a text file.
    for (const char* name : { "photo.jpe", "x.gif", ".hidden.jpg", "noext", "jpg", "readme.txt" })
        WriteFile(dir.Path() / name, "x");
    // Also left out: a folder named like a picture, a dangling link and a link to that folder;
    // link.jpg points at h.png and is listed as a JPEG by its own extension.
    std::filesystem::create_directory(dir.Path() / "folder.jpg");
    std::filesystem::create_symlink(dir.Path() / "h.png", dir.Path() / "link.jpg");
    std::filesystem::create_symlink(dir.Path() / "gone.jpg", dir.Path() / "dangling.jpg");
    std::filesystem::create_symlink(dir.Path() / "folder.jpg", dir.Path() / "dirlink.jpg");
    ::chmod((dir.Path() / "a.tif").c_str(), 0444);
    // g.bmp gets a known time so that FileTime and DateText can be compared exactly.
    SetTime(dir.Path() / "g.bmp", platform::PackDosDateTime(2004, 5, 6, 13, 45, 30));

    TCatalogue catalogue;
    TCacheFile cache;
    // The return value is the number of records listed, 18.
    ASSERT_EQ(BuildCatalogue(catalogue, dir.Folder(), cache, {}), static_cast<int>(listed.size()));
    for (const auto& [name, kind] : listed) {
        SCOPED_TRACE(name);
        const TImageCache* r = Find(catalogue, name);
        ASSERT_NE(r, nullptr);
        // The name is the folder string with the entry's bytes appended unchanged.
        EXPECT_EQ(r->FileName, dir.Folder() + name); // raw bytes, so the file can be opened
        EXPECT_EQ(r->FileKind, kind);
        EXPECT_EQ(r->ReadOnly, name == "a.tif");
        // A fresh record has no thumbnail or EXIF yet: offset -1, state 0 and a null Exif.
        EXPECT_EQ(r->ThumbOffset, -1);
        EXPECT_EQ(r->ThumbState, 0);
        EXPECT_EQ(r->Exif, nullptr);
        EXPECT_EQ(r->FileSize, 1536u);
        EXPECT_EQ(r->SizeText, "2KB");
        EXPECT_EQ(r->DateText, platform::DateText(r->FileTime));
    }
    EXPECT_EQ(Find(catalogue, "g.bmp")->FileTime, platform::PackDosDateTime(2004, 5, 6, 13, 45, 30));
    EXPECT_EQ(Find(catalogue, "g.bmp")->DateText, "2004/05/06 13:45:30");

    // A folder path without its slash lists the same files.
    TCatalogue again;
    // Listing the folder path without its trailing slash gives the same count and the same first
    // file name.
    EXPECT_EQ(BuildCatalogue(again, dir.Path().string(), cache, {}), catalogue.Count());
    EXPECT_EQ(again.At(0).FileName, catalogue.At(0).FileName);
}

TEST(Listing, FoldersWithoutImagesAndVanishedFolders)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    WriteFile(dir.Path() / "anim.gif", "GIF89a");
    TCatalogue catalogue;
    TCacheFile cache;
    // A subfolder and a GIF are not images, so nothing is listed.
    EXPECT_EQ(BuildCatalogue(catalogue, dir.Folder(), cache, {}), 0);

    WriteFile(dir.Path() / "a.jpg", "x");
    ASSERT_EQ(BuildCatalogue(catalogue, dir.Folder(), cache, {}), 1);
    const std::string folder = dir.Folder();
    std::filesystem::remove_all(dir.Path());
    // Once the folder is gone, refreshing returns 0 and empties the catalogue, and building again
    // also gives 0.
    EXPECT_EQ(RefreshCatalogue(catalogue, folder, {}), 0);
    EXPECT_EQ(catalogue.Count(), 0);
    EXPECT_EQ(BuildCatalogue(catalogue, folder, cache, {}), 0);
    // The folder is made again so the TempDir can remove it.
    std::filesystem::create_directory(dir.Path()); // for the TempDir clean-up
}

TEST(Listing, ListingAFolderRemovesTheStaleTemporariesOfAKilledRun)
{
    TempDir dir;
    WriteFile(dir.Path() / "a.jpg", "x");
    // A temporary file named as a killed run leaves it, 4096 bytes long, beside a user's dot file.
    WriteFile(dir.Path() / ".voviro-999999-7.tmp", std::string(4096, 'p')); // a turn killed before its rename
    WriteFile(dir.Path() / ".a.jpg.notes", "the user's");
    // StaleTemporaryAge is set to zero so that any temporary counts as stale at once;
    // std::exchange keeps the old age, which is put back after the listing.
    const auto saved = std::exchange(platform::StaleTemporaryAge(), std::chrono::seconds(0));
    TCatalogue catalogue;
    TCacheFile cache;
    // Only a.jpg is listed: neither dot file becomes a record.
    EXPECT_EQ(BuildCatalogue(catalogue, dir.Folder(), cache, {}), 1);
    platform::StaleTemporaryAge() = saved;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / ".voviro-999999-7.tmp"));
    // Only the temporary is removed; the user's dot file stays.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / ".a.jpg.notes"));
    // A young one stays: its writer may still be at work.
    WriteFile(dir.Path() / ".voviro-999999-8.tmp", "p");
    // With the usual age back, a refresh leaves the new temporary alone.
    EXPECT_EQ(RefreshCatalogue(catalogue, dir.Folder(), {}), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / ".voviro-999999-8.tmp"));
}

TEST(Listing, BuildEmptiesTheCacheFile)
{
    TempDir dir;
    WriteFile(dir.Path() / "a.jpg", "x");
    TCatalogue catalogue;
    TCacheFile cache;
    // Appending one thumbnail makes the cache file non-empty, so the build can be seen to empty
    // it.
    cache.AppendThumbnail(imaging::Bitmap(4, 4));
    ASSERT_GT(cache.Size(), 0);
    BuildCatalogue(catalogue, dir.Folder(), cache, {});
    EXPECT_EQ(cache.Size(), 0);
}

TEST(Listing, SizeText)
{
    // Sizes under 1024 show in bytes, from 1024 in whole KB with no larger unit. Halves go to the
    // even neighbour: 1536 is 1.5 KB and gives 2, 2560 is 2.5 and gives 2, 2561 gives 3, 3584 is
    // 3.5 and gives 4, and 5,000,000,000 is 4882812.5 and gives 4882812.
    const std::pair<uint64_t, const char*> cases[] = {
        { 0, "0B" },
        { 1023, "1023B" },
        { 1024, "1KB" },
        { 1535, "1KB" },
        { 1536, "2KB" },
        { 2560, "2KB" },
        { 2561, "3KB" },
        { 3584, "4KB" },
        { 5u * 1024 * 1024, "5120KB" },
        { 5'000'000'000ull, "4882812KB" } /* 4882812.5 */,
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(SizeText(size), text) << size;
}

TEST(Listing, MidnightShowsTheDateAlone)
{
    TempDir dir;
    WriteFile(dir.Path() / "midnight.jpg", "x");
    WriteFile(dir.Path() / "noon.jpg", "x");
    SetTime(dir.Path() / "midnight.jpg", platform::PackDosDateTime(2005, 1, 2, 0, 0, 0));
    SetTime(dir.Path() / "noon.jpg", platform::PackDosDateTime(2005, 1, 2, 12, 0, 0));
    TCatalogue catalogue;
    BuildCatalogue(catalogue, dir.Folder(), nullptr, {});
    // A time of exactly 00:00:00 shows the date alone; noon shows the date and the time.
    EXPECT_EQ(Find(catalogue, "midnight.jpg")->DateText, "2005/01/02");
    EXPECT_EQ(Find(catalogue, "noon.jpg")->DateText, "2005/01/02 12:00:00");
}

TEST(Refresh, KeepsUnchangedRecordsAndRenewsTheRest)
{
    TempDir dir;
    const uint32_t t0 = platform::PackDosDateTime(2004, 1, 1, 10, 0, 0);
    // All four files get one time, t0, so that later changes can be told apart by time.
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" }) {
        WriteFile(dir.Path() / name, "x");
        SetTime(dir.Path() / name, t0);
    }
    TCatalogue catalogue;
    TCacheFile cache;
    ASSERT_EQ(BuildCatalogue(catalogue, dir.Folder(), cache, {}), 4);
    for (int i = 0; i < 4; ++i) {
        // Each record is given a thumbnail, a check mark, a rotation and EXIF data, so the test
        // can tell which records survive the refresh.
        TImageCache& r = catalogue.At(i);
        r.ThumbState = 10;
        r.ThumbOffset = 1000 * (i + 1);
        r.Checked = true;
        r.Rotation = 1;
        r.Exif = std::make_unique<metadata::TExifData>();
    }
    // a's Exif pointer is kept to show later that the same record object was kept.
    const metadata::TExifData* aExif = Find(catalogue, "a.jpg")->Exif.get();
    // One thumbnail is written so the cache file has a size to compare after the refresh.
    ASSERT_GE(cache.AppendThumbnail(imaging::Bitmap(2, 2)), 0);
    const int64_t sizeBefore = cache.Size();

    // b gets 9 bytes and a time two seconds later; c is removed and 0new.jpg added; d gets other
    // content but its old time t0.
    WriteFile(dir.Path() / "b.jpg", "rewritten"); // new time, new size
    SetTime(dir.Path() / "b.jpg", platform::PackDosDateTime(2004, 1, 1, 10, 0, 2));
    std::filesystem::remove(dir.Path() / "c.jpg");
    WriteFile(dir.Path() / "0new.jpg", "x");
    WriteFile(dir.Path() / "d.jpg", "same time, other size");
    SetTime(dir.Path() / "d.jpg", t0);

    ASSERT_EQ(RefreshCatalogue(catalogue, dir.Folder(), {}), 4);
    // The default sort is by name, so 0new.jpg comes first and c.jpg is gone.
    EXPECT_EQ(Names(catalogue), (std::vector<std::string> { "0new.jpg", "a.jpg", "b.jpg", "d.jpg" }));
    const TImageCache& a = *Find(catalogue, "a.jpg");
    // a is the same record, with its offset, check mark, rotation and EXIF object.
    EXPECT_EQ(a.ThumbOffset, 1000);
    EXPECT_TRUE(a.Checked);
    EXPECT_EQ(a.Rotation, 1);
    EXPECT_EQ(a.Exif.get(), aExif); // the very record
    const TImageCache& b = *Find(catalogue, "b.jpg");
    // b has a new time, so its record is renewed: no thumbnail, no check mark, and the new size of
    // 9.
    EXPECT_EQ(b.ThumbState, 0);
    EXPECT_EQ(b.ThumbOffset, -1);
    EXPECT_FALSE(b.Checked);
    EXPECT_EQ(b.FileSize, 9u);
    // Unchanged is decided by path and date alone: the record keeps its old size.
    const TImageCache& d = *Find(catalogue, "d.jpg");
    // d keeps offset 4000 (1000 × 4, as fourth in a, b, c, d) and its old size of 1 byte, though
    // the file has grown.
    EXPECT_EQ(d.ThumbOffset, 4000);
    EXPECT_EQ(d.FileSize, 1u);
    EXPECT_EQ(Find(catalogue, "0new.jpg")->ThumbOffset, -1);
    // The refresh does not shrink the cache file: the dropped record of c keeps its slot.
    EXPECT_EQ(cache.Size(), sizeBefore); // slots of dropped records stay
}

TEST(Refresh, TheLastMatchingOldRecordIsKeptAndSortOrderApplies)
{
    TempDir dir;
    WriteFile(dir.Path() / "x.jpg", "xxx");
    WriteFile(dir.Path() / "y.jpg", "y");
    TCatalogue catalogue;
    BuildCatalogue(catalogue, dir.Folder(), nullptr, {});
    ASSERT_EQ(catalogue.Count(), 2);
    // A second record for the same file (as after an odd sequence of commands).
    auto twin = std::make_unique<TImageCache>();
    twin->FileName = Find(catalogue, "x.jpg")->FileName;
    twin->DateText = Find(catalogue, "x.jpg")->DateText;
    // The twin's FileTime is one more than the file's, though its DateText is the same.
    twin->FileTime = Find(catalogue, "x.jpg")->FileTime + 1; // equal text, other packed value
    twin->FileSize = 3;
    twin->ThumbOffset = 77;
    // The twin is pushed last, so it is the later of the two records for x.jpg.
    catalogue.Records().push_back(std::move(twin));

    ASSERT_EQ(RefreshCatalogue(catalogue, dir.Folder(), { 3, 0 }), 2);
    // Sort key 3 puts y.jpg (1 byte) before x.jpg (3 bytes).
    EXPECT_EQ(Names(catalogue), (std::vector<std::string> { "y.jpg", "x.jpg" })); // by size
    // x.jpg has the twin's offset 77: the later of the two matching records is the one kept.
    EXPECT_EQ(Find(catalogue, "x.jpg")->ThumbOffset, 77);
}

TEST(Catalogue, CreateAndDestroy)
{
    TCatalogue catalogue;
    // CreateCatalogue hands back a cache file that already exists on disk.
    std::unique_ptr<TCacheFile> cache = CreateCatalogue(catalogue);
    ASSERT_TRUE(cache);
    const std::string path = cache->Path();
    EXPECT_TRUE(std::filesystem::exists(path));
    catalogue.Records().push_back(std::make_unique<TImageCache>());
    // DestroyCatalogue empties the records, resets the pointer and deletes the file.
    DestroyCatalogue(catalogue, cache);
    EXPECT_EQ(catalogue.Count(), 0);
    EXPECT_FALSE(cache);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
