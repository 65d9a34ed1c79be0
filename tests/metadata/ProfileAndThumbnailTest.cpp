// FitRect, thumbnails made from whole pictures, and embedded ICC profiles.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "imaging/ImageIO.h"
#include "metadata/EmbeddedProfile.h"
#include "metadata/ExifRead.h"
#include "metadata/ReadFixture.h"
#include "support/PngWriter.h"
#include "support/ReadExif.h"
#include "support/TestSupport.h"
#include "support/TiffWriter.h"

namespace {

using exiftest::Bytes;

// Each case is a picture size, a box size and the expected result size. The scale is the smaller
// of the box-to-picture ratios. For 480×640 in 160×120 the scale is 120/640 = 0.1875, giving
// 90×120. Pictures smaller than the box are scaled up. A zero side in the picture or the box gives
// 0×0. Fractional sides round half to even: for 5×8 in 4×4 the scale is 0.5, so 2.5 becomes 2,
// while 3.5 becomes 4.
TEST(FitRect, KeepsTheAspectAndTouchesTheBox)
{
    struct Case {
        int w, h, bw, bh, rw, rh;
    };
    const Case cases[] = {
        { 640, 480, 160, 120, 160, 120 }, { 480, 640, 160, 120, 90, 120 }, { 100, 50, 160, 120, 160, 80 },
        { 16, 16, 160, 120, 120, 120 }, // small pictures are enlarged
        { 1000, 1, 160, 120, 160, 1 }, // never thinner than one row
        { 200, 150, 160, 160, 160, 120 }, { 0, 10, 160, 120, 0, 0 }, { 300, 200, 0, 120, 0, 0 },
        { 3, 8, 4, 4, 2, 4 }, // 1.5 -> 2
        { 5, 8, 4, 4, 2, 4 }, // 2.5 -> 2 (halves to even)
        { 7, 8, 4, 4, 4, 4 }, // 3.5 -> 4
        { 8, 5, 4, 4, 4, 2 }, // 2.5 -> 2
    };
    for (const Case& c : cases) {
        // The fitted rectangle always starts at the origin, so only its width and height carry the
        // result.
        const imaging::Rect r = metadata::FitRect(c.w, c.h, c.bw, c.bh);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.Width(), c.rw) << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
        EXPECT_EQ(r.Height(), c.rh) << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
    }
}

// Whether a file can be loaded is decided by its extension, not its content. The same JPEG bytes
// succeed as a.JPG (matched without regard to case) and fail as a.dat.
TEST(LoadThumbnailFromImage, ByExtension)
{
    testsupport::TempDir dir;
    const Bytes jpeg = exiftest::EncodeJpeg(640, 480);
    testsupport::WriteFile(dir.Path() / "a.JPG", jpeg);
    testsupport::WriteFile(dir.Path() / "a.dat", jpeg);
    imaging::Bitmap picture(300, 100);
    picture.Fill(10, 20, 30);
    ASSERT_TRUE(imaging::SaveBmpFile((dir.Path() / "b.bmp").string(), picture));

    imaging::Bitmap thumbnail;
    int32_t width = -1, height = -1;
    int progressCalls = 0;
    // The progress callback always returns true, so loading is never asked to stop here.
    EXPECT_TRUE(metadata::LoadThumbnailFromImage(
        (dir.Path() / "a.JPG").string(), thumbnail, width, height, [&](int, int) { return ++progressCalls > 0; }));
    EXPECT_EQ(thumbnail.Width(), 160);
    EXPECT_EQ(thumbnail.Height(), 120);
    // The width and height start at -1 so the test can tell whether the loader wrote them.
    EXPECT_EQ(width, -1); // JPEG leaves the size untouched
    EXPECT_TRUE(metadata::LoadThumbnailFromImage((dir.Path() / "b.bmp").string(), thumbnail, width, height));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(thumbnail.Width(), 160);
    // 300×100 in 160×120 scales by 160/300, and 100 × 0.5333 = 53.3 rounds to 53.
    EXPECT_EQ(thumbnail.Height(), 53);
    // The third byte of the first pixel in a row holds the first value passed to Fill.
    EXPECT_EQ(thumbnail.Row(10)[2], 10);
    EXPECT_FALSE(metadata::LoadThumbnailFromImage((dir.Path() / "a.dat").string(), thumbnail, width, height));
    // A missing file fails in the same way as an unknown extension.
    EXPECT_FALSE(metadata::LoadThumbnailFromImage((dir.Path() / "none.png").string(), thumbnail, width, height));
}

// A 1-bit picture whose left half is white and right half black, written row
// by row: a PNG (about 110 KB for 30000 × 30000) or a fax-compressed TIFF.
void WriteHalfWhitePng(const std::string& path, int width, int height)
{
    // At one bit per pixel a row of width pixels takes width/8 bytes. Filling width/16 bytes with
    // 0xFF therefore sets the left half. For 30000 pixels that is 1875 bytes, covering 15000
    // pixels.
    testimaging::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = PNG_COLOR_TYPE_GRAY;
    layout.bitDepth = 1;
    layout.compression = 1;
    testimaging::WritePngFile(path, layout, [&](int, uint8_t* row) { std::fill_n(row, width / 16, 0xFF); });
}

void WriteHalfWhiteTiff(const std::string& path, int width, int height)
{
    // PHOTOMETRIC_MINISBLACK makes the set bits read as white, which matches the PNG's gray
    // picture.
    testimaging::WriteTiffFile(path,
        { width, height, 1, 1, PHOTOMETRIC_MINISBLACK, ORIENTATION_TOPLEFT, COMPRESSION_CCITTFAX4, 256 },
        [&](int, uint8_t* row) { std::fill_n(row, width / 16, 0xFF); });
}

// The thumbnail of a huge picture costs memory for the thumbnail, not for the picture.
TEST(LoadThumbnailFromImage, HugePicturesAreReducedWhileDecoding)
{
    testsupport::TempDir dir;
    const struct {
        const char* name;
        int width, height;
        void (*write)(const std::string&, int, int);
        int thumbWidth;
    } cases[] = {
        { "a.png", 30000, 30000, WriteHalfWhitePng, 120 },
        { "a.tif", 8000, 6000, WriteHalfWhiteTiff, 160 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.Path() / c.name).string();
        c.write(path, c.width, c.height);
        imaging::Bitmap thumbnail;
        int32_t width = -1, height = -1;
        // The peak is sampled before and after loading, so only the growth caused by this load is
        // measured.
        const uint64_t before = testsupport::PeakMemoryBytes();
        ASSERT_TRUE(metadata::LoadThumbnailFromImage(path, thumbnail, width, height));
        // 64u << 20 is 64 MiB. A fully decoded 30000×30000 picture at one byte per pixel would
        // need 900,000,000 bytes, so staying under the limit shows the picture was reduced while
        // decoding.
        EXPECT_LT(testsupport::PeakMemoryBytes() - before, 64u << 20);
        // The square 30000×30000 picture fits 160×120 as 120×120, and 8000×6000 fits exactly as
        // 160×120.
        ASSERT_EQ(thumbnail.Width(), c.thumbWidth);
        ASSERT_EQ(thumbnail.Height(), 120);
        // Pixel 0 of the middle row comes from the white left half. The last pixel, read through
        // its third byte at 3 × (thumbWidth − 1) + 2, comes from the black right half.
        EXPECT_EQ(thumbnail.Row(60)[0], 255);
        EXPECT_EQ(thumbnail.Row(60)[3 * (c.thumbWidth - 1) + 2], 0);
        // The reported size is checked only for the PNG case; the TIFF case leaves width and
        // height unchecked.
        if (std::string(c.name) == "a.png") {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

// Bytes standing for a profile: the reader and the extraction never look inside.
Bytes FakeProfile(size_t size, uint8_t seed)
{
    // Byte i is seed + 7·i, wrapping at 256. Different seeds give different contents, so a join in
    // the wrong order or a swapped piece shows up as a mismatch.
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

TEST(EmbeddedProfile, ExtractTheProfileOfAJpeg)
{
    const Bytes profile = FakeProfile(600, 3);
    exiftest::TiffBuilder tiff;
    tiff.withExif = true;
    // The Exif directory gets one tag (36864, holding "0220"), so the Exif block is not empty next
    // to the profile.
    tiff.exif.Undefined(36864, exiftest::ToBytes("0220"));
    const Bytes jpeg = exiftest::JpegBuilder().Exif(tiff.Build().bytes).Icc(profile).Frame(8, 8).Build();
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "p.jpg").string();
    testsupport::WriteFile(path, jpeg);

    const metadata::TExifData exif = exiftest::ReadExifOf(path);
    // For a profile stored in one piece, the length the reader notes equals the profile's byte
    // count.
    ASSERT_EQ(exif.IccLength, static_cast<int32_t>(profile.size()));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(metadata::ReadEmbeddedProfile(path, exif.IccOffset, exif.IccLength, bytes));
    EXPECT_EQ(bytes, profile);

    const std::string target = (dir.Path() / "out.icc").string();
    EXPECT_TRUE(metadata::ExtractEmbeddedProfile(path, target, exif.IccOffset, exif.IccLength));
    EXPECT_EQ(testsupport::ReadFile(target), profile);

    // Outside the file, or no file at all.
    EXPECT_FALSE(metadata::ReadEmbeddedProfile(path, exif.IccOffset, 1 << 30, bytes));
    EXPECT_FALSE(metadata::ReadEmbeddedProfile(path + ".missing", 0, 10, bytes));
    // A negative offset fails before any target file is written.
    EXPECT_FALSE(metadata::ExtractEmbeddedProfile(path, target, -5, 10));
    // The target's directory does not exist, so the extraction fails there.
    EXPECT_FALSE(metadata::ExtractEmbeddedProfile(path, (dir.Path() / "no/dir.icc").string(), 0, 10));
}

TEST(EmbeddedProfile, APieceOfASplitProfileLocatesAllPiecesInSequenceOrder)
{
    const Bytes a = FakeProfile(300, 1), b = FakeProfile(200, 50), c = FakeProfile(100, 90);
    Bytes whole = a;
    whole.insert(whole.end(), b.begin(), b.end());
    whole.insert(whole.end(), c.begin(), c.end());
    // The pieces stand out of order in the file, with a comment between them.
    exiftest::JpegBuilder builder;
    // Segment indices follow file order: 0 holds piece 2, 1 holds piece 1, 2 is the comment and 3
    // holds piece 3.
    builder.IccPart(b, 2, 3).IccPart(a, 1, 3).Comment("between").IccPart(c, 3, 3).Frame(8, 8);
    const Bytes jpeg = builder.Build();
    // The 14 bytes skipped are the ICC_PROFILE marker with its NUL (12 bytes) plus the sequence
    // byte and the count byte that open each APP2 piece.
    const auto piece = [&](size_t segment) { return static_cast<int64_t>(builder.SegmentDataOffset(segment) + 14); };
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "split.jpg").string();
    testsupport::WriteFile(path, jpeg);

    const metadata::TExifData exif = exiftest::ReadExifOf(path);
    ASSERT_NE(exif.IccOffset, 0);
    // Whichever piece the reader noted, the joined profile is the same.
    const int64_t pieceOffsets[] = { exif.IccOffset, piece(0), piece(1), piece(3) };
    for (int64_t offset : pieceOffsets) {
        const std::vector<metadata::ByteRange> ranges = metadata::LocateEmbeddedProfile(path, offset, 1);
        ASSERT_EQ(ranges.size(), 3u) << offset;
        // The ranges come back in sequence order, not file order. The first range is the 300-byte
        // piece 1, although piece 2 stands first in the file.
        EXPECT_EQ(ranges[0].length, 300);
        EXPECT_EQ(ranges[2].length, 100);
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(metadata::ReadEmbeddedProfile(path, exif.IccOffset, exif.IccLength, bytes));
    EXPECT_EQ(bytes, whole);
    const std::string target = (dir.Path() / "out.icc").string();
    EXPECT_TRUE(metadata::ExtractEmbeddedProfile(path, target, exif.IccOffset, exif.IccLength));
    EXPECT_EQ(testsupport::ReadFile(target), whole);
}

TEST(EmbeddedProfile, PiecesMissingRepeatedOrOfAnotherProfileMakeItDamaged)
{
    const Bytes a = FakeProfile(300, 1), b = FakeProfile(200, 50), c = FakeProfile(100, 90);
    struct Piece {
        const Bytes* bytes;
        uint8_t sequence, count;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
    };
    // Each case breaks the set in one way: a gap, a duplicate, a count that disagrees, mixed sets,
    // a sequence number of 0, or a single piece of a set of three.
    const Case cases[] = {
        { "a piece missing", { { &a, 1, 3 }, { &c, 3, 3 } } },
        { "a piece repeated", { { &a, 1, 3 }, { &b, 2, 3 }, { &b, 2, 3 }, { &c, 3, 3 } } },
        { "a piece of a profile of another count", { { &a, 1, 3 }, { &b, 2, 3 }, { &c, 3, 3 }, { &b, 1, 1 } } },
        { "two profiles interleaved", { { &a, 1, 2 }, { &c, 1, 2 }, { &b, 2, 2 }, { &a, 2, 2 } } },
        { "sequence 0", { { &a, 0, 2 }, { &b, 1, 2 } } },
        { "a lone piece of several", { { &b, 2, 3 } } },
    };
    testsupport::TempDir dir;
    for (const Case& k : cases) {
        exiftest::JpegBuilder builder;
        for (const Piece& p : k.pieces)
            builder.IccPart(*p.bytes, p.sequence, p.count);
        const std::string path = (dir.Path() / "damaged.jpg").string();
        testsupport::WriteFile(path, builder.Frame(8, 8).Build());
        const metadata::TExifData exif = exiftest::ReadExifOf(path);
        // The reader still notes an offset even when the set cannot be joined.
        ASSERT_NE(exif.IccOffset, 0) << k.what;
        // Starting from any piece, locating fails as a whole; no partial list of ranges is
        // returned.
        for (size_t i = 0; i < k.pieces.size(); ++i)
            EXPECT_TRUE(
                metadata::LocateEmbeddedProfile(path, static_cast<int64_t>(builder.SegmentDataOffset(i) + 14), 1)
                    .empty())
                << k.what << ", piece " << i;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(metadata::ReadEmbeddedProfile(path, exif.IccOffset, exif.IccLength, bytes)) << k.what;
        const std::string target = (dir.Path() / "out.icc").string();
        EXPECT_FALSE(metadata::ExtractEmbeddedProfile(path, target, exif.IccOffset, exif.IccLength)) << k.what;
        // A failed extraction leaves no target file behind, so a caller never finds a half-written
        // profile.
        EXPECT_FALSE(std::filesystem::exists(target)) << k.what;
    }
}

} // namespace
