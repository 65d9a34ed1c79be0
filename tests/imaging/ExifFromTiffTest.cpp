// The Exif data of a TIFF file's own directories gathered into a block: what
// a saved copy keeps (descriptive entries, Exif, GPS, the maker's note), what
// it leaves (the pixels' entries, the thumbnail), the segment's size limit,
// and files that lie or end early.
#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/Bitmap.h"
#include "imaging/ExifForSave.h"
#include "imaging/ExifFromTiff.h"
#include "imaging/PictureMetadata.h"
#include "imaging/SavePicture.h"
#include "metadata/ExifRead.h"
#include "support/ExifBuilder.h"
#include "support/ReadExif.h"
#include "support/TestSupport.h"

using exiftest::Bytes;
using exiftest::TiffBuilder;

namespace {

// A TIFF file as a scanner or a raw converter writes it: the pixels' entries
// beside the camera's, an Exif directory with a maker's note, GPS, a thumbnail.
TiffBuilder CameraTiff(bool little, size_t makerNoteBytes = 200)
{
    TiffBuilder t(little);
    t.ifd0.Short(256, { 40 }).Short(257, { 30 }).Short(258, { 8, 8, 8 }).Short(259, { 1 }).Long(273, { 4000 });
    t.ifd0.Ascii(271, "Voviro Test").Ascii(272, "Model T").Short(274, { 6 }).Ascii(305, "scanner 2.0");
    t.withExif = true;
    t.exif.Rational(33434, { { 1, 250 } }).Ascii(36867, "2024:05:06 07:08:09");
    t.exif.Undefined(37500, Bytes(makerNoteBytes, 0x4D));
    t.withGps = true;
    t.gps.Ascii(1, "N").Rational(2, { { 35, 1 }, { 41, 1 }, { 30, 1 } });
    t.withIfd1 = true;
    t.thumbnailJpeg = exiftest::EncodeJpeg(16, 12);
    return t;
}

imaging::ReadFileBytes FromMemory(const Bytes& file)
{
    return [&file](uint64_t offset, size_t size, std::vector<uint8_t>& out) {
        if (offset > file.size() || size > file.size() - offset)
            return false;
        out.assign(file.begin() + ptrdiff_t(offset), file.begin() + ptrdiff_t(offset + size));
        return true;
    };
}

template <class Directory> bool Has(const Directory& directory, int tag)
{
    for (const metadata::TIFDItem& item : directory.Items)
        if (item.Key == tag)
            return true;
    return false;
}

} // namespace

TEST(ExifFromTiff, ASavedCopyOfATiffKeepsWhatTheCameraRecorded)
{
    testsupport::TempDir dir;
    for (const bool little : { true, false }) {
        const std::string source = (dir.Path() / (little ? "ii.tif" : "mm.tif")).string();
        testsupport::WriteFile(source, CameraTiff(little).Build().bytes);
        imaging::PictureMetadata kept;
        ASSERT_TRUE(imaging::ReadPictureMetadata(source, kept));
        ASSERT_FALSE(kept.exif.empty());
        EXPECT_EQ(imaging::IsLittleEndianBlock(kept.exif), little);

        // The block read as a TIFF structure: the camera's entries, none of the pixels'.
        const std::string blockFile = (dir.Path() / "block.tif").string();
        testsupport::WriteFile(blockFile, kept.exif);
        const metadata::TExifData block = exiftest::ReadExifOf(blockFile);
        EXPECT_EQ(metadata::GetMainValueText(271, block.Main), "Voviro Test");
        EXPECT_EQ(metadata::GetMainValueText(272, block.Main), "Model T");
        EXPECT_FALSE(Has(block.Main, 256));
        EXPECT_FALSE(Has(block.Main, 273));
        EXPECT_TRUE(Has(block.Exif, 33434));
        EXPECT_TRUE(Has(block.Exif, 36867));
        EXPECT_TRUE(Has(block.Exif, 37500));
        EXPECT_TRUE(Has(block.Gps, 2));
        EXPECT_EQ(block.Main.NextOffset, 0); // no thumbnail directory

        // Saved as JPEG: upright, with the date and the position.
        imaging::SaveOptions options;
        options.exif = kept.exif;
        const std::string saved = (dir.Path() / "saved.jpg").string();
        ASSERT_TRUE(imaging::SavePicture(saved, imaging::Bitmap(30, 40), options).Ok());
        const metadata::TExifData exif = exiftest::ReadExifOf(saved);
        EXPECT_EQ(metadata::GetMainValueText(271, exif.Main), "Voviro Test");
        EXPECT_EQ(metadata::GetMainValueText(274, exif.Main), "左上"); // Orientation 1
        EXPECT_TRUE(Has(exif.Exif, 36867));
        EXPECT_TRUE(Has(exif.Gps, 1));
    }
}

TEST(ExifFromTiff, ARawFileBuiltLikeATiffGivesItsExifData)
{
    testsupport::TempDir dir;
    TiffBuilder orf = CameraTiff(true);
    orf.magic = "RO";
    const std::string path = (dir.Path() / "p.orf").string();
    testsupport::WriteFile(path, orf.Build().bytes);
    imaging::PictureMetadata kept;
    ASSERT_TRUE(imaging::ReadPictureMetadata(path, kept));
    ASSERT_FALSE(kept.exif.empty());
    EXPECT_EQ(std::string(kept.exif.begin(), kept.exif.begin() + 4), std::string("II*\0", 4));
}

TEST(ExifFromTiff, LimitsAndDirectoriesThatCannotBeRead)
{
    // A maker's note too large for a segment is left out; the rest stays.
    const Bytes large = CameraTiff(true, 70000).Build().bytes;
    const std::vector<uint8_t> block = imaging::ExifBlockFromTiff(FromMemory(large));
    ASSERT_FALSE(block.empty());
    EXPECT_LE(block.size(), imaging::kMaxExifBlockBytes);
    EXPECT_EQ(std::search(block.begin(), block.end(), large.end() - 70000, large.end() - 69990), block.end());

    struct Case {
        const char* name;
        Bytes file;
        bool gives;
    };
    TiffBuilder plain;
    plain.ifd0.Short(256, { 40 }).Ascii(271, "Maker only");
    TiffBuilder exifOnly = CameraTiff(false);
    exifOnly.withGps = false;
    const Bytes exifOnlyFile = exifOnly.Build().bytes;
    Bytes exifBeyond = exifOnlyFile; // the Exif pointer moved past the file's end
    for (size_t at = 10; at + 12 <= exifBeyond.size(); at += 12) // IFD0's entries, big-endian
        if (exifBeyond[at] == 0x87 && exifBeyond[at + 1] == 0x69) {
            exifBeyond[at + 8] = 0x7F;
            break;
        }
    const Case cases[] = {
        { "no Exif or GPS directory", plain.Build().bytes, false },
        { "an Exif pointer past the end, no GPS", exifBeyond, false },
        { "not a TIFF header", Bytes { 'I', 'M', 42, 0, 8, 0, 0, 0 }, false },
        { "an Exif directory, no GPS", exifOnlyFile, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(!imaging::ExifBlockFromTiff(FromMemory(c.file)).empty(), c.gives) << c.name;
}

TEST(ExifFromTiff, CutAtEveryByte)
{
    for (const bool little : { true, false }) {
        const Bytes file = CameraTiff(little, 40).Build().bytes;
        for (size_t size = 0; size <= file.size(); ++size) {
            const Bytes prefix(file.begin(), file.begin() + ptrdiff_t(size));
            const std::vector<uint8_t> block = imaging::ExifBlockFromTiff(FromMemory(prefix));
            ASSERT_LE(block.size(), imaging::kMaxExifBlockBytes);
            // Whatever comes out is a block the save can fit.
            if (!block.empty()) {
                EXPECT_FALSE(imaging::ExifForSavedPicture(block, 30, 40, 72).empty()) << size;
            }
        }
    }
}
