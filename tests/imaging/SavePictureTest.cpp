// The one picture writer: every format round-trips its pixels, resolution,
// Exif data and profile (read back by our own readers); refusals and failures
// leave the target as it was and nothing beside it; progress and stopping;
// permissions of new files; PNG text chunks and stored rows; rows fed a few
// at a time.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"
#include "imaging/PictureMetadata.h"
#include "imaging/SavePicture.h"
#include "metadata/ExifRead.h"
#include "support/ExifBuilder.h"
#include "support/ReadExif.h"
#include "support/TestSupport.h"

using namespace imaging;
namespace fs = std::filesystem;

namespace {

// Smooth ramps with a hard edge: JPEG keeps them close, run-length coding has runs and escapes.
Bitmap Pattern(int w, int h, int bitsPerPixel = 24)
{
    // The first byte is a constant 0xC7 in the left third and then the ramp 40 + x, which wraps at
    // 256. The other two bytes ramp with y and x + y, and a fourth byte in 32-bit pictures is left
    // unset.
    Bitmap b(w, h, bitsPerPixel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.Row(y) + x * b.BytesPerPixel();
            p[0] = uint8_t(x < w / 3 ? 0xC7 : 40 + x);
            p[1] = uint8_t(2 * y);
            p[2] = uint8_t(x + y);
        }
    return b;
}

// A camera's Exif block: turned photo, 300 dpi, pixel size, GPS, a thumbnail.
std::vector<uint8_t> CameraExif(bool little)
{
    // The block records 4000x3000 as its pixel size and 6 as its orientation. The round trip
    // expects the writer to replace these with the saved picture's 97x61 and with 1. The flag
    // picks the byte order, so both orders are tested.
    exiftest::TiffBuilder t(little);
    t.ifd0.Ascii(271, "Voviro Test").Ascii(272, "Model X").Short(274, { 6 });
    t.ifd0.Rational(282, { { 300, 1 } }).Rational(283, { { 300, 1 } }).Short(296, { 2 });
    t.withExif = true;
    t.exif.Ascii(36867, "2024:01:02 03:04:05").Short(40962, { 4000 }).Long(40963, { 3000 });
    t.withGps = true;
    t.gps.Ascii(1, "N");
    t.withIfd1 = true;
    t.thumbnailJpeg = exiftest::EncodeJpeg(16, 12);
    return t.Build().bytes;
}

std::vector<uint8_t> Profile()
{
    // 600 bytes following i * 7 + 3 modulo 256, easy to compare byte for byte.
    std::vector<uint8_t> p(600);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 7 + 3);
    return p;
}

double MeanDifference(const Bitmap& a, const Bitmap& b)
{
    // The mean absolute difference per byte, over three bytes per pixel. It assumes both pictures
    // have the same size.
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width() * 3; ++x)
            sum += std::abs(a.Row(y)[x] - b.Row(y)[x]);
    return sum / (double(a.Width()) * a.Height() * 3);
}

size_t EntryCount(const fs::path& dir)
{
    // This counts only the direct entries of dir, so a leftover temporary file beside the target
    // raises the count.
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

TEST(SavePicture, EveryFormatRoundTripsPixelsResolutionExifAndProfile)
{
    testsupport::TempDir dir;
    const Bitmap picture = Pattern(97, 61);
    struct Case {
        const char* name;
        bool littleExif;
        bool keeps; // Exif and profile
    };
    // BMP and PCX files keep the resolution but no profile or Exif. The upper-case extensions
    // check that the format is found regardless of case.
    const Case cases[] = {
        { "a.jpg", true, true },
        { "b.JPEG", false, true },
        { "c.png", true, true },
        { "d.tif", true, true },
        { "e.tiff", false, true },
        { "f.bmp", true, false },
        { "g.pcx", true, false },
    };
    for (const Case& c : cases) {
        const std::string path = (dir.Path() / c.name).string();
        SaveOptions options;
        options.dotsPerInch = 150;
        options.jpegQuality = 95;
        options.exif = CameraExif(c.littleExif);
        options.iccProfile = Profile();
        ASSERT_TRUE(SavePicture(path, picture, options).Ok()) << c.name;

        Bitmap loaded;
        ASSERT_TRUE(LoadPicture(path, loaded, {})) << c.name;
        ASSERT_EQ(loaded.Width(), 97) << c.name;
        // JPEG is lossy, so only a mean difference below 2 is required. Every other format must
        // give back exactly the same bytes.
        if (*SaveFormatOfPath(path) == SaveFormat::Jpeg)
            EXPECT_LT(MeanDifference(loaded, picture), 2.0) << c.name;
        else
            EXPECT_EQ(loaded, picture) << c.name;

        PictureMetadata kept;
        ASSERT_TRUE(ReadPictureMetadata(path, kept)) << c.name;
        EXPECT_EQ(kept.dotsPerInchX, 150) << c.name;
        EXPECT_EQ(kept.dotsPerInchY, 150) << c.name;
        // A format that drops the profile must read back an empty one.
        EXPECT_EQ(kept.iccProfile, c.keeps ? Profile() : std::vector<uint8_t>()) << c.name;
        if (!c.keeps)
            continue;
        // PNG's Exif block is read as the TIFF structure it is.
        std::string exifFile = path;
        // The PNG reader hands back the raw Exif bytes, so they are written to a .tif file for the
        // TIFF-based Exif reader.
        if (*SaveFormatOfPath(path) == SaveFormat::Png) {
            ASSERT_FALSE(kept.exif.empty());
            exifFile = (dir.Path() / "png-exif.tif").string();
            testsupport::WriteFile(exifFile, kept.exif);
        }
        const metadata::TExifData exif = exiftest::ReadExifOf(exifFile);
        EXPECT_EQ(metadata::GetMainValueText(271, exif.Main), "Voviro Test") << c.name;
        EXPECT_EQ(metadata::GetMainValueText(274, exif.Main), "左上") << c.name; // Orientation 1
        EXPECT_EQ(exif.Main.RotationHint, 0) << c.name;
        // These two values are the width and height of the saved picture, not the 4000 and 3000 of
        // the block that was passed in.
        EXPECT_EQ(metadata::GetExifValueText(40962, exif), "97") << c.name;
        EXPECT_EQ(metadata::GetExifValueText(40963, exif), "61") << c.name;
        EXPECT_EQ(metadata::GetExifValueText(36867, exif), "2024:01:02 03:04:05") << c.name;
        EXPECT_EQ(exif.Gps.Count, 1) << c.name;
        EXPECT_EQ(exif.ThumbnailLength, 0) << c.name; // the old thumbnail is dropped
    }
}

TEST(SavePicture, ResolutionFieldsAndDefaults)
{
    testsupport::TempDir dir;
    const Bitmap picture = Pattern(8, 4);
    const auto bmp = dir.Path() / "r.bmp", jpg = dir.Path() / "r.jpg", png = dir.Path() / "r.png";
    SaveOptions noResolution;
    noResolution.dotsPerInch = 0; // means 72
    for (const auto& p : { bmp, jpg, png })
        ASSERT_TRUE(SavePicture(p.string(), picture, noResolution).Ok());
    const auto b = testsupport::ReadFile(bmp);
    // BMP holds its resolution in pixels per metre at offsets 38 and 42: 72 / 0.0254 ≈ 2834.6,
    // rounded to 2835.
    EXPECT_EQ(b[38] | b[39] << 8, 2835); // pixels per metre
    EXPECT_EQ(b[42] | b[43] << 8, 2835);
    const auto j = testsupport::ReadFile(jpg);
    // SOI, the APP0 marker and its length take six bytes, then come "JFIF\0" and a two-byte
    // version. Byte 13 is the unit (1 means inches) and bytes 14 and 15 are the horizontal density
    // in big-endian order.
    ASSERT_EQ(std::string(j.begin() + 6, j.begin() + 10), "JFIF");
    EXPECT_EQ(j[13], 1); // dots per inch
    EXPECT_EQ(j[14] << 8 | j[15], 72);
    PictureMetadata kept;
    ASSERT_TRUE(ReadPictureMetadata(png.string(), kept));
    EXPECT_EQ(kept.dotsPerInchX, 72);
}

TEST(SavePicture, FormatFromTheExtensionAndTheDefaultName)
{
    EXPECT_EQ(SaveFormatOfPath("x/a.JPE"), SaveFormat::Jpeg);
    EXPECT_EQ(SaveFormatOfPath("a.png"), SaveFormat::Png);
    EXPECT_EQ(SaveFormatOfPath("a.TIFF"), SaveFormat::Tiff);
    EXPECT_EQ(SaveFormatOfPath("a.dib"), SaveFormat::Bmp);
    EXPECT_EQ(SaveFormatOfPath("a.pcx"), SaveFormat::Pcx);
    EXPECT_FALSE(SaveFormatOfPath("a.gif"));
    // Only the last path component gives the extension.
    EXPECT_FALSE(SaveFormatOfPath("folder.png/a"));
    // A missing extension or a trailing dot gets ".jpg". A dot in a folder name does not count,
    // and any existing extension is kept, even one the writer refuses.
    EXPECT_EQ(WithSaveExtension("/p/photo"), "/p/photo.jpg");
    EXPECT_EQ(WithSaveExtension("/p.d/photo."), "/p.d/photo.jpg");
    EXPECT_EQ(WithSaveExtension("/p/photo.png"), "/p/photo.png");
    EXPECT_EQ(WithSaveExtension("/p/photo.gif"), "/p/photo.gif"); // refused when saved
}

TEST(SavePicture, RefusalsWriteNothingAndKeepTheOldFile)
{
    testsupport::TempDir dir;
    const std::vector<uint8_t> old = { 'o', 'l', 'd' };
    const auto existing = dir.Path() / "old.png";
    testsupport::WriteFile(existing, old);
    const auto protectedFile = dir.Path() / "protected.jpg";
    testsupport::WriteFile(protectedFile, old);
    ::chmod(protectedFile.c_str(), 0444);
    const auto lockedFolder = dir.Path() / "locked";
    fs::create_directory(lockedFolder);
    ::chmod(lockedFolder.c_str(), 0555);

    struct Case {
        const char* name;
        fs::path path;
        Bitmap picture;
    };
    // Each refusal must happen before anything lands on disk: size limits of 65,500 for JPEG and
    // 65,534 for PCX, permission failures, a missing folder and a folder as the target.
    const Case cases[] = {
        { "an empty picture", existing, Bitmap() },
        { "an unknown extension", dir.Path() / "a.gif", Pattern(4, 4) },
        { "no extension", dir.Path() / "a", Pattern(4, 4) },
        { "JPEG wider than 65,500", dir.Path() / "wide.jpg", Bitmap(65501, 1) },
        { "JPEG taller than 65,500", dir.Path() / "tall.jpg", Bitmap(1, 65501) },
        { "PCX wider than 65,534", dir.Path() / "wide.pcx", Bitmap(65535, 1) },
        { "a write-protected file", protectedFile, Pattern(4, 4) },
        { "a write-protected folder", lockedFolder / "new.jpg", Pattern(4, 4) },
        { "a missing folder", dir.Path() / "missing" / "new.jpg", Pattern(4, 4) },
        { "a folder as the target", lockedFolder, Pattern(4, 4) },
    };
    for (const Case& c : cases) {
        const SaveResult r = SavePicture(c.path.string(), c.picture);
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_FALSE(r.cancelled) << c.name;
    }
    EXPECT_EQ(testsupport::ReadFile(existing), old);
    EXPECT_EQ(testsupport::ReadFile(protectedFile), old);
    // Only the three entries made above may remain. A temporary file left by any failed save would
    // make the count larger.
    EXPECT_EQ(EntryCount(dir.Path()), 3u); // old.png, protected.jpg, locked/
    EXPECT_EQ(EntryCount(lockedFolder), 0u);
    ::chmod(lockedFolder.c_str(), 0755);
}

TEST(SavePicture, AFailedWriteLeavesTheOldFileByteForByte)
{
    testsupport::TempDir dir;
    const std::vector<uint8_t> old(5000, 7);
    // Files may not grow past 20,000 bytes: the write fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG and the process keeps
    // running.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 20000;
    for (const char* name : { "photo.bmp", "photo.png", "photo.jpg" }) { // JPEG: in two halves
        const auto target = dir.Path() / name;
        testsupport::WriteFile(target, old);
        // The limit is set only around the save, so that writing the old file and reading it back
        // are not cut short.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // Uncompressed this is 1,080,000 bytes, and the generated values keep even PNG and JPEG
        // well above the 20,000-byte limit.
        Bitmap noise(600, 600); // does not compress below the limit
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 1800; ++x)
                noise.Row(y)[x] = uint8_t((x * 7919 + y * 104729) % 251 ^ (x * y));
        const SaveResult r = SavePicture(target.string(), noise);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(r.Ok()) << name;
        EXPECT_EQ(r.error, "ファイルが大きすぎます。") << name;
        EXPECT_EQ(testsupport::ReadFile(target), old) << name;
        fs::remove(target);
        // After the target is removed, no partial or temporary file may be left in the folder.
        EXPECT_EQ(EntryCount(dir.Path()), 0u) << name;
    }
}

TEST(SavePicture, ProgressAtEveryTenthAndStopping)
{
    testsupport::TempDir dir;
    const auto target = dir.Path() / "p.tif";
    std::vector<int> seen;
    // 640 rows give one call at each tenth, from 10 through 100, with no repeats.
    ASSERT_TRUE(SavePicture(target.string(), Pattern(30, 640), {}, [&](int p, int) {
        seen.push_back(p);
        return true;
    }).Ok());
    EXPECT_EQ(seen, (std::vector<int> { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 }));

    fs::remove(target);
    // The callback returns false at 30, which stops the save and marks it cancelled, and no file
    // may appear.
    const SaveResult stopped = SavePicture(target.string(), Pattern(30, 640), {}, [](int p, int) { return p < 30; });
    EXPECT_FALSE(stopped.Ok());
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(EntryCount(dir.Path()), 0u);
}

TEST(SavePicture, NewFilesTakeTheUmaskAndOldOnesKeepTheirMode)
{
    testsupport::TempDir dir;
    // The umask applies to the whole process, so it is put back at once. A new file gets 0666 &
    // ~027 = 0640.
    const mode_t previous = ::umask(027);
    const auto fresh = dir.Path() / "new.png";
    const bool saved = SavePicture(fresh.string(), Pattern(4, 4)).Ok();
    ::umask(previous);
    ASSERT_TRUE(saved);
    struct stat st { };
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ::chmod(fresh.c_str(), 0604);
    // Saving over an existing file keeps its mode 0604 rather than applying the umask.
    ASSERT_TRUE(SavePicture(fresh.string(), Pattern(5, 5)).Ok());
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

// The chunks of a PNG file in order: type and data.
std::vector<std::pair<std::string, std::string>> PngChunks(const std::vector<uint8_t>& file)
{
    std::vector<std::pair<std::string, std::string>> chunks;
    // The scan skips the 8-byte signature. Each chunk has a 4-byte big-endian length, a 4-byte
    // type, its data and a 4-byte CRC, which is not checked.
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t length
            = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        // A truncated last chunk ends the list rather than reading past the file.
        if (at + 12 + length > file.size())
            break;
        chunks.emplace_back(std::string(file.begin() + ptrdiff_t(at + 4), file.begin() + ptrdiff_t(at + 8)),
            std::string(file.begin() + ptrdiff_t(at + 8), file.begin() + ptrdiff_t(at + 8 + length)));
        at += 12 + length;
    }
    return chunks;
}

TEST(SavePicture, PngTextChunksStoredRowsAndAGivenMode)
{
    testsupport::TempDir dir;
    const auto target = dir.Path() / "entry.png";
    testsupport::WriteFile(target, std::string("old"));
    ::chmod(target.c_str(), 0644);
    const Bitmap picture = Pattern(37, 21);
    SaveOptions options;
    // Level 0 asks for stored, uncompressed data, which the byte checks below rely on. The
    // explicit mode 0600 must replace the file's 0644.
    options.pngLevel = 0;
    options.pngTexts = { { "Thumb::URI", "file:///a%20b.jpg" }, { "Software", "Voviro 1" } };
    options.mode = 0600;
    options.durable = false;
    ASSERT_TRUE(SavePicture(target.string(), picture, options).Ok());
    struct stat st { };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Bitmap back;
    ASSERT_TRUE(LoadPicture(target.string(), back, {}));
    EXPECT_EQ(back, picture);

    // The texts come before the pixels; the pixels are one stored deflate
    // block of unfiltered rows (after the two bytes of the zlib header).
    std::vector<std::string> order, texts;
    std::string pixels;
    for (const auto& [type, data] : PngChunks(testsupport::ReadFile(target))) {
        // Runs of the same chunk type, such as several IDAT chunks, are counted once.
        if (order.empty() || order.back() != type)
            order.push_back(type);
        if (type == "tEXt")
            texts.push_back(data);
        if (type == "IDAT")
            pixels += data;
    }
    EXPECT_EQ(order, (std::vector<std::string> { "IHDR", "pHYs", "tEXt", "IDAT", "IEND" }));
    // A tEXt chunk is the key, a zero byte and the text, hence the lengths 28 and 17.
    EXPECT_EQ(texts,
        (std::vector<std::string> {
            std::string("Thumb::URI\0file:///a%20b.jpg", 28), std::string("Software\0Voviro 1", 17) }));
    const size_t rowBytes = 1 + 37 * 3;
    // After the two zlib header bytes, a stored deflate block has a header byte and then LEN and
    // NLEN of two bytes each, so row data starts at byte 7. Each row is one filter byte plus 37 *
    // 3 bytes, 112 in all, and 21 rows take 2352 bytes, which fits in one block.
    ASSERT_GE(pixels.size(), 2 + 5 + 21 * rowBytes);
    // Bits 1 and 2 of the block header hold its type, and zero means stored.
    EXPECT_EQ(pixels[2] & 6, 0) << "a stored block";
    for (int y = 0; y < 21; ++y)
        EXPECT_EQ(pixels[7 + size_t(y) * rowBytes], 0) << "row " << y << " unfiltered";

    // A key no PNG reader accepts is refused before anything is written.
    const std::vector<uint8_t> before = testsupport::ReadFile(target);
    // PNG keys must have 1 to 79 bytes with no leading space and no line feed. The empty key, 80
    // bytes, a leading space and an embedded newline each break one of these rules.
    for (const std::string& key : { std::string(), std::string(80, 'k'), std::string(" lead"), std::string("a\nb") }) {
        options.pngTexts = { { key, "x" } };
        EXPECT_FALSE(SavePicture(target.string(), picture, options).Ok()) << key;
    }
    EXPECT_EQ(testsupport::ReadFile(target), before);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(SavePicture, RowsFedAFewAtATimeGiveTheSameFile)
{
    testsupport::TempDir dir;
    const Bitmap picture = Pattern(33, 50, 32); // 32-bit rows lose their fourth byte
    for (const char* name : { "s.jpg", "s.png", "s.tif", "s.bmp", "s.pcx" }) {
        const auto whole = dir.Path() / (std::string("whole-") + name);
        const auto fed = dir.Path() / (std::string("fed-") + name);
        ASSERT_TRUE(SavePicture(whole.string(), picture).Ok()) << name;
        // The fourth argument is 4 here and 3 below, matching the 32-bit rows passed in and the
        // 24-bit stride there.
        PictureWriter writer(fed.string(), 33, 50, 4, {});
        // The calls start at rows 0, 7, ..., 49, eight in all, and the last passes a single row.
        for (int y = 0; y < 50; y += 7)
            ASSERT_TRUE(writer.PutRows(picture.Row(y), std::min(7, 50 - y), size_t(picture.Stride()))) << name;
        ASSERT_TRUE(writer.Finish().Ok()) << name;
        EXPECT_EQ(testsupport::ReadFile(fed), testsupport::ReadFile(whole)) << name;
    }
    // Rows left out: nothing replaces the target.
    const auto target = dir.Path() / "whole-s.bmp";
    const auto before = testsupport::ReadFile(target);
    PictureWriter partial(target.string(), 33, 50, 3, {});
    // Only 10 of the 50 declared rows are given, so Finish must fail without touching the target.
    ASSERT_TRUE(partial.PutRows(Pattern(33, 10).Row(0), 10, size_t(Bitmap::StrideFor(33, 24))));
    EXPECT_FALSE(partial.Finish().Ok());
    EXPECT_EQ(testsupport::ReadFile(target), before);
}

TEST(SavePicture, A24MegapixelSaveStreamsItsRows)
{
    testsupport::TempDir dir;
    const Bitmap picture = Pattern(6000, 4000);
    for (const char* name : { "big.jpg", "big.png", "big.tif", "big.bmp", "big.pcx" }) {
        // The 72,000,000-byte picture exists before the measurement, so a second full copy would
        // exceed the 64 MiB (67,108,864 bytes) limit.
        const uint64_t before = testsupport::PeakMemoryBytes();
        SaveOptions options;
        options.pngLevel = 1;
        ASSERT_TRUE(SavePicture((dir.Path() / name).string(), picture, options).Ok()) << name;
        EXPECT_LT(testsupport::PeakMemoryBytes() - before, 64u << 20) << name;
        fs::remove(dir.Path() / name);
    }
}

TEST(SavePicture, JpegInTwoHalvesDecodesAsInOne)
{
    testsupport::TempDir dir;
    for (const auto& [w, h] : { std::pair { 301, 700 }, std::pair { 64, 256 }, std::pair { 33, 1000 } }) {
        const Bitmap picture = Pattern(w, h);
        SaveOptions options;
        options.exif = CameraExif(true);
        options.iccProfile = Profile();
        const auto halves = dir.Path() / "halves.jpg", one = dir.Path() / "one.jpg";
        ASSERT_TRUE(SavePicture(halves.string(), picture, options).Ok()) << h;
        // One thread produces the single-piece file that the two-half file must decode to.
        options.threads = 1;
        ASSERT_TRUE(SavePicture(one.string(), picture, options).Ok()) << h;
        Bitmap a, b;
        ASSERT_TRUE(LoadPicture(halves.string(), a, {})) << h;
        ASSERT_TRUE(LoadPicture(one.string(), b, {}));
        EXPECT_EQ(a, b) << h;
        // libjpeg reads the joined stream without a warning.
        DecodeInfo info;
        // The decoder's damage flag must stay false for the joined stream.
        ASSERT_TRUE(LoadJpegFile(halves.string(), a, { 0, 0, {}, &info }));
        EXPECT_FALSE(info.damaged) << h;
        PictureMetadata kept;
        ASSERT_TRUE(ReadPictureMetadata(halves.string(), kept));
        EXPECT_EQ(kept.iccProfile, Profile());
        EXPECT_FALSE(kept.exif.empty());
    }
    // Stopped or failed while the halves are made: nothing is left.
    std::vector<int> seen;
    const auto stoppedAt = dir.Path() / "stopped.jpg";
    // The callback returns false at 50, so 10 through 50 are seen, and no file may be left behind.
    const SaveResult stopped = SavePicture(stoppedAt.string(), Pattern(64, 2000), {}, [&](int p, int) {
        seen.push_back(p);
        return p < 50;
    });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(seen, (std::vector<int> { 10, 20, 30, 40, 50 }));
    EXPECT_FALSE(fs::exists(stoppedAt));
}
