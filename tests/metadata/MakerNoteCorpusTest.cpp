// The sample camera files' maker notes: every note of a decoded kind yields
// named items without damage, and a few values agree with what the files hold
// (checked once against exiftool).
#include <filesystem>

#include <gtest/gtest.h>

#include "metadata/ExifRead.h"
#include "metadata/MakerNote.h"
#include "metadata/TextDecode.h"
#include "support/TestSupport.h"

namespace {

// One value pinned for one sample. It holds the sample's path relative to the samples folder with
// forward slashes, the maker-note kind expected for that file, an item key and the exact value
// text the item must show.
struct Pinned {
    const char* file;
    int kind;
    int key;
    const char* value;
};

// Several rows may name the same file. Each row checks that file's kind again and one key.
const Pinned kPinned[] = {
    { "jpg/Canon_PowerShot_S40.jpg", 8, 0x910019, "7.09375-21.3125(mm)" },
    { "jpg/Canon_PowerShot_S40.jpg", 8, 0x80006, "IMG:PowerShot S40 JPEG" },
    { "jpg/Canon_PowerShot_S40.jpg", 8, 0x80009, "Andreas Huggel" },
    { "jpg/gps/DSCN0010.jpg", 6, 0x60005, "AUTO" },
    { "jpg/gps/DSCN0010.jpg", 6, 0x60001, "0210" },
    { "jpg/Fujifilm_FinePix_E500.jpg", 12, 0xC1000, "FINE" },
    { "jpg/Fujifilm_FinePix_E500.jpg", 12, 0xC1002, "オート" },
    { "jpg/exif-org/nikon-e950.jpg", 5, 0x50003, "UXGA FINE" },
    { "jpg/exif-org/olympus-c960.jpg", 1, 0x10207, "SR874" },
    { "jpg/exif-org/sanyo-vpcsx550.jpg", 3, 0x30202, "通常" },
    { "jpg/Panasonic_DMC-FZ30.jpg", 25, 0x19001C, "オフ" },
};

// Returns the value of the first item with `key`. When there is none it returns "<absent>", so a
// missing item fails the comparison with a readable text instead of an empty one.
std::string MakerValue(const metadata::TExifData& exif, int key)
{
    for (const metadata::TIFDItem& item : exif.Maker.Items)
        if (item.Key == key)
            return item.Value;
    return "<absent>";
}

TEST(MakerNoteCorpus, EveryDecodedNoteGivesNamedItems)
{
    // SamplesDir gives an empty path when the sample folder cannot be found, and then the whole
    // test is skipped rather than failed.
    const std::filesystem::path dir = testsupport::SamplesDir();
    if (dir.empty())
        GTEST_SKIP() << "sample files not found (../shared/samples)";
    // Every regular file under the folder, at any depth and of any type, is read. Files without a
    // maker note must still read without damage.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        // generic_string uses forward slashes on every platform, so rel can equal the paths
        // written in kPinned.
        const std::string rel = std::filesystem::relative(entry.path(), dir).generic_string();
        SCOPED_TRACE(rel);
        metadata::TExifData exif;
        metadata::PhotoshopLocator locator;
        imaging::Bitmap thumbnail;
        // ASSERT ends the whole test at the first file that throws, so the files after it are not
        // checked.
        ASSERT_NO_THROW(metadata::ReadExifData(entry.path().string(), thumbnail, locator, exif));
        EXPECT_EQ(exif.Maker.Damaged, 0);
        EXPECT_EQ(exif.Main.Damaged + exif.Exif.Damaged + exif.Gps.Damaged + exif.ThumbnailDamaged, 0);
        // At least one item is required only when the Exif directory points at a maker note and
        // its kind is one read as a directory.
        if (exif.Exif.MakerOffset != 0 && metadata::IsDirectoryMakerNote(exif.MakerNoteKind)) {
            EXPECT_GT(exif.Maker.Count, 0);
        }
        for (const metadata::TIFDItem& item : exif.Maker.Items) {
            EXPECT_FALSE(item.Name.empty());
            EXPECT_TRUE(metadata::IsValidUtf8(item.Name) && metadata::IsValidUtf8(item.Value));
        }
        for (const Pinned& p : kPinned) {
            if (rel != p.file)
                continue;
            EXPECT_EQ(exif.MakerNoteKind, p.kind);
            EXPECT_EQ(MakerValue(exif, p.key), p.value) << std::hex << p.key;
        }
    }
}

} // namespace
