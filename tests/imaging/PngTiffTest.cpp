/*
 * Checks the PNG and TIFF decoders against files written here through libpng and libtiff helpers:
 * every PNG colour type at several depths, transparency composited over white, damaged or missing
 * files that fail and leave the bitmap empty, and every TIFF orientation compared with libtiff's
 * own upright read. Reduced decodes are compared with the whole picture fitted into the same box.
 * Each test writes into a temporary folder, decodes with LoadPngFile or LoadTiffFile, and reads
 * pixels back in blue, green, red order. DecodeOptions is filled as box width, box height,
 * progress callback and info pointer; a zero box gives the picture at full size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>

#include <png.h>
#include <tiffio.h>

#include "imaging/ImageIO.h"
#include "imaging/Pixels.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"
#include "support/TiffWriter.h"

using namespace imaging;
using testimaging::Bgr;

namespace {

// Fills the samples of pixel (x, y); 16-bit samples are written big-endian by the caller.
using SampleFn = std::function<void(int x, int y, uint8_t* samples)>;

// Writes one PNG. The callback is handed a pointer to each pixel's first sample, so it never
// computes row offsets itself.
void WritePng(const std::string& path, int width, int height, int colourType, int bitDepth, bool interlaced,
    const SampleFn& pixel, const std::vector<png_color>& palette = {}, const std::vector<uint8_t>& alphas = {})
{
    // Palette and grey pictures have one channel per pixel.
    const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
        : colourType == PNG_COLOR_TYPE_RGB                      ? 3
        : colourType == PNG_COLOR_TYPE_GRAY_ALPHA               ? 2
                                                                : 1;
    // 16-bit samples take two bytes. Below 8 bits the pointer still advances one byte per pixel,
    // so a 1-bit callback is handed row + x.
    const int sampleBytes = bitDepth == 16 ? 2 : 1;
    testimaging::WritePngFile(
        path, { width, height, colourType, bitDepth, interlaced, palette, alphas }, [&](int y, uint8_t* row) {
            for (int x = 0; x < width; ++x)
                pixel(x, y, row + size_t(x) * channels * sampleBytes);
        });
}

} // namespace

TEST(Png, ColourTypesDepthsAndTransparency)
{
    testsupport::TempDir dir;
    const auto path = (dir.Path() / "a.png").string();
    struct Case {
        const char* name;
        std::function<void()> write;
        // Both pixels are listed blue, green, red to match Bgr.
        std::vector<int> at00, at10; // blue, green, red of pixels (0,0) and (1,0)
    };
    const Case cases[] = {
        { "rgba8 on white",
            [&] {
                // Pixel 0 has alpha 0 and must come out white; pixel 1 is opaque red 200, green
                // 100, blue 0, read back as 0, 100, 200.
                WritePng(path, 2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
                    [](int x, int, uint8_t* p) { p[0] = 200, p[1] = 100, p[2] = 0, p[3] = x ? 255 : 0; });
            },
            { 255, 255, 255 }, { 0, 100, 200 } },
        { "grey16 interlaced",
            [&] {
                // Big-endian samples 0xFF00 and 0x8000 reduce to 255 and 128. Nine rows and
                // columns cover every Adam7 pass.
                WritePng(path, 9, 9, PNG_COLOR_TYPE_GRAY, 16, true,
                    [](int x, int, uint8_t* p) { p[0] = x ? 0x80 : 0xFF, p[1] = 0x00; });
            },
            { 255, 255, 255 }, { 128, 128, 128 } },
        { "grey and alpha interlaced",
            [&] {
                WritePng(path, 5, 5, PNG_COLOR_TYPE_GRAY_ALPHA, 8, true,
                    [](int x, int, uint8_t* p) { p[0] = 50, p[1] = x ? 255 : 0; });
            },
            { 255, 255, 255 }, { 50, 50, 50 } },
        { "palette with transparent entry",
            [&] {
                // The single alpha entry makes palette entry 0 fully transparent, so pixel 0 is
                // white. Entry 1, red 0, green 0, blue 250, reads back as 250, 0, 0.
                WritePng(path, 2, 1, PNG_COLOR_TYPE_PALETTE, 8, false,
                    [](int x, int, uint8_t* p) { p[0] = uint8_t(x); }, { { 10, 20, 30 }, { 0, 0, 250 } }, { 0 });
            },
            { 255, 255, 255 }, { 250, 0, 0 } },
        { "rgb8",
            [&] {
                // Blue differs between the two pixels (4, then 3), so swapped pixels would show.
                WritePng(path, 2, 1, PNG_COLOR_TYPE_RGB, 8, false,
                    [](int x, int, uint8_t* p) { p[0] = 1, p[1] = 2, p[2] = uint8_t(x ? 3 : 4); });
            },
            { 4, 2, 1 }, { 3, 2, 1 } },
    };
    for (const auto& c : cases) {
        c.write();
        Bitmap b;
        DecodeInfo info;
        // A zero box asks for no reduction, so the full width reported must equal the decoded
        // width.
        ASSERT_TRUE(LoadPngFile(path, b, { 0, 0, {}, &info })) << c.name;
        EXPECT_EQ(info.fullWidth, b.Width());
        EXPECT_EQ(Bgr(b, 0, 0), c.at00) << c.name;
        // A tolerance of 1 lets a 16-bit sample or a blend round either way to 8 bits.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Bgr(b, 1, 0)[i], c.at10[i], 1) << c.name;
    }
}

TEST(Png, DamagedFilesFail)
{
    testsupport::TempDir dir;
    const auto path = (dir.Path() / "a.png").string();
    WritePng(path, 64, 64, PNG_COLOR_TYPE_RGB, 8, false,
        [](int x, int y, uint8_t* p) { p[0] = uint8_t(x * y), p[1] = uint8_t(x), p[2] = uint8_t(y); });
    auto bytes = testsupport::ReadFile(path);
    // Keeps the header and half the image data, so the decode fails partway through.
    bytes.resize(bytes.size() / 2);
    testsupport::WriteFile(path, bytes);
    // Starts non-empty so the test proves that a failure clears the bitmap.
    Bitmap b(3, 3);
    EXPECT_FALSE(LoadPngFile(path, b));
    EXPECT_TRUE(b.Empty());
    // A valid PNG signature followed by bytes that are no chunk.
    testsupport::WriteFile(path, std::string("\x89PNG\r\n\x1a\n garbage"));
    EXPECT_FALSE(LoadPngFile(path, b));
    EXPECT_FALSE(LoadPngFile((dir.Path() / "none.png").string(), b));
}

namespace {

// A TIFF of red, green, blue, alpha (unassociated) in strips of 16 rows.
void WriteRgbaTiff(const std::string& path, int width, int height, uint16_t orientation, const SampleFn& pixel)
{
    // Unassociated alpha with LZW compression, in strips of 16 rows.
    testimaging::TiffLayout layout;
    layout.width = width;
    layout.height = height;
    layout.samplesPerPixel = 4;
    layout.alpha = true;
    layout.photometric = PHOTOMETRIC_RGB;
    layout.orientation = orientation;
    layout.compression = COMPRESSION_LZW;
    testimaging::WriteTiffFile(path, layout, [&](int y, uint8_t* row) {
        for (int x = 0; x < width; ++x)
            pixel(x, y, row + x * 4);
    });
}

} // namespace

TEST(Tiff, FirstImageCompositedOnWhite)
{
    testsupport::TempDir dir;
    const auto path = (dir.Path() / "a.tif").string();
    // 150 rows: several bands. Row y is red y; the right half is half transparent.
    WriteRgbaTiff(path, 20, 150, ORIENTATION_TOPLEFT,
        [](int x, int y, uint8_t* p) { p[0] = uint8_t(y), p[1] = 0, p[2] = 0, p[3] = x < 10 ? 255 : 128; });
    Bitmap b;
    std::vector<int> progress;
    DecodeInfo info;
    // The callback records each percentage and checks the total is always 100. Returning true lets
    // the decode go on.
    DecodeOptions options { 0, 0,
        [&](int percent, int total) {
            EXPECT_EQ(total, 100);
            progress.push_back(percent);
            return true;
        },
        &info };
    ASSERT_TRUE(LoadTiffFile(path, b, options));
    ASSERT_EQ(b.Width(), 20);
    ASSERT_EQ(b.Height(), 150);
    EXPECT_EQ(info.fullHeight, 150);
    // Column 0 is opaque, so each sampled row must read back red = y unchanged.
    for (int y : { 0, 63, 64, 100, 149 })
        EXPECT_EQ(Bgr(b, 0, y), (std::vector<int> { 0, 0, y })) << y;
    // Half-transparent black over white: about 127 in every channel.
    const auto blended = Bgr(b, 15, 0);
    EXPECT_NEAR(blended[0], 127, 1);
    EXPECT_NEAR(blended[2], 127, 1);
    ASSERT_FALSE(progress.empty());
    // The last report must be 100, so progress reaches the end.
    EXPECT_EQ(progress.back(), 100);

    // Stopped by the progress callback.
    options.progress = [](int, int) { return false; };
    EXPECT_FALSE(LoadTiffFile(path, b, options));
    EXPECT_TRUE(b.Empty());

    // Rows stored bottom to top come out the right way up.
    WriteRgbaTiff(path, 4, 70, ORIENTATION_BOTLEFT,
        [](int, int y, uint8_t* p) { p[0] = uint8_t(y), p[1] = 0, p[2] = 0, p[3] = 255; });
    ASSERT_TRUE(LoadTiffFile(path, b));
    // With bottom-left orientation stored row 0 is the bottom, so the top shown row is the last
    // one written, red 69, and the bottom is red 0.
    EXPECT_EQ(Bgr(b, 0, 0), (std::vector<int> { 0, 0, 69 }));
    EXPECT_EQ(Bgr(b, 0, 69), (std::vector<int> { 0, 0, 0 }));
}

TEST(Tiff, BrokenFilesFailQuietly)
{
    testsupport::TempDir dir;
    const auto path = (dir.Path() / "a.tif").string();
    // The 19-byte length keeps the NUL that ends the four-byte TIFF header. The directory it
    // points at is garbage.
    testsupport::WriteFile(path, std::string("II*\0garbage garbage", 19));
    // Non-empty at the start, so a failed load must clear it.
    Bitmap b(2, 2);
    EXPECT_FALSE(LoadTiffFile(path, b));
    EXPECT_TRUE(b.Empty());
    EXPECT_FALSE(LoadTiffFile((dir.Path() / "none.tif").string(), b));

    // An uncompressed picture declared far larger than the file: refused
    // before anything is allocated.
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 30000);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 30000);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 30000);
    std::vector<uint8_t> row(30000, 7);
    TIFFWriteScanline(tiff, row.data(), 0, 0);
    TIFFClose(tiff);
    EXPECT_FALSE(LoadTiffFile(path, b));
}

namespace {

// A 1-bit TIFF in group 4 (fax) or no compression, in strips of `rowsPerStrip`.
void WriteBilevelTiff(const std::string& path, int width, int height, uint16_t orientation, uint16_t photometric,
    uint16_t compression, int rowsPerStrip, const std::function<bool(int x, int y)>& set)
{
    // One sample of one bit per pixel, packed most significant bit first.
    testimaging::WriteTiffFile(
        path, { width, height, 1, 1, photometric, orientation, compression, rowsPerStrip }, [&](int y, uint8_t* row) {
            for (int x = 0; x < width; ++x)
                if (set(x, y))
                    row[x / 8] |= uint8_t(0x80 >> (x % 8));
        });
}

// The picture as libtiff itself turns it upright (reading it whole), composited on white.
Bitmap UprightByLibtiff(const std::string& path)
{
    // Reference picture: libtiff reads the whole image at once and turns it top-left itself.
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> raster(size_t(width) * height);
    TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    Bitmap b(static_cast<int>(width), static_cast<int>(height));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = raster[size_t(y) * width + x];
            // The part not covered by alpha is added to each channel, capped at 255. Alpha 255
            // leaves the pixel as it is; alpha 128 over black gives 127.
            const unsigned back = 255 - TIFFGetA(p);
            uint8_t* out = b.Row(static_cast<int>(y)) + 3 * x;
            // out[0] is blue, matching the Bitmap's blue, green, red order.
            out[0] = uint8_t(std::min(255u, TIFFGetB(p) + back));
            out[1] = uint8_t(std::min(255u, TIFFGetG(p) + back));
            out[2] = uint8_t(std::min(255u, TIFFGetR(p) + back));
        }
    return b;
}

} // namespace

// Pictures not stored top-left are read a band of stored rows at a time and
// turned in place: the same picture libtiff gives reading the whole at once.
// One-bit pictures are read a scanline at a time: the same again, and reduced
// as the whole picture drawn into the box.
TEST(Tiff, EveryOrientationAndBilevelPagesMatchLibtiffsOwnTurn)
{
    testsupport::TempDir dir;
    const auto path = (dir.Path() / "o.tif").string();
    // Fully opaque, so any difference from the reference comes from turning, not from blending.
    const auto rgba = [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 3), p[2] = uint8_t(x ^ y), p[3] = 255;
    };
    // Columns 0 and 1 are always set, giving a fixed edge that shows which way the picture was
    // turned or mirrored.
    const auto dots = [](int x, int y) { return (x * 3 + y * 5) % 7 == 0 || x < 2; };
    // libtiff numbers orientations 1 (top-left) to 8 (left-bottom), so all eight are tried.
    for (uint16_t orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
        struct Layout {
            const char* name;
            std::function<void()> write;
        };
        const Layout layouts[] = {
            { "rgba", [&] { WriteRgbaTiff(path, 37, 150, orientation, rgba); } },
            { "fax white is zero",
                [&] {
                    // 301 columns are 37 whole bytes plus 5 bits, so the last byte of each row is
                    // partly used. All 230 rows go in one strip.
                    WriteBilevelTiff(
                        path, 301, 230, orientation, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 230, dots);
                } },
            { "uncompressed black is zero",
                [&] {
                    // 40 rows per strip gives five full strips and a last one of 30 rows.
                    WriteBilevelTiff(path, 301, 230, orientation, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 40, dots);
                } },
        };
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + " orientation " + std::to_string(orientation));
            layout.write();
            Bitmap whole, reduced;
            ASSERT_TRUE(LoadTiffFile(path, whole));
            // −1 means no pixel differs.
            EXPECT_EQ(testimaging::FirstDifference(whole, UprightByLibtiff(path)), -1);
            DecodeOptions options;
            options.reduceWidth = 160;
            options.reduceHeight = 120;
            ASSERT_TRUE(LoadTiffFile(path, reduced, options));
            // The reduced decode must equal the whole picture fitted into 160 × 120.
            EXPECT_EQ(testimaging::FirstDifference(reduced, testimaging::FittedInto(whole, 160, 120)), -1);
        }
    }
}

// With a box to reduce into, PNG and TIFF pictures larger than the box are
// reduced row by row: the same pixels as the whole picture drawn into the box.
TEST(ReducedLoad, PngAndTiffMatchTheWholePictureDrawnIntoTheBox)
{
    testsupport::TempDir dir;
    const auto png = (dir.Path() / "a.png").string();
    const auto tif = (dir.Path() / "a.tif").string();
    const auto pattern = [](int x, int y, uint8_t* p) {
        // The byte at p[3] is alpha only for the RGBA cases.
        p[0] = uint8_t(x * 3 + y), p[1] = uint8_t(y * 5), p[2] = uint8_t(x ^ y), p[3] = uint8_t(x * y % 256);
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        const std::string& path;
    };
    const Case cases[] = {
        { "png rgb", [&] { WritePng(png, 333, 517, PNG_COLOR_TYPE_RGB, 8, false, pattern); }, png },
        { "png rgb interlaced", [&] { WritePng(png, 333, 517, PNG_COLOR_TYPE_RGB, 8, true, pattern); }, png },
        { "png rgba interlaced", [&] { WritePng(png, 250, 250, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, pattern); }, png },
        { "png grey 1-bit",
            [&] {
                // The callback is handed row + x, so p[x / 8 - x] reaches byte x / 8 of the row,
                // and the shift puts pixel x at its bit, most significant first.
                WritePng(png, 401, 203, PNG_COLOR_TYPE_GRAY, 1, false,
                    [](int x, int y, uint8_t* p) { p[x / 8 - x] |= ((x * y) % 3 == 0) << (7 - x % 8); });
            },
            png },
        { "png grey 1-bit interlaced",
            [&] {
                WritePng(png, 401, 203, PNG_COLOR_TYPE_GRAY, 1, true,
                    [](int x, int y, uint8_t* p) { p[x / 8 - x] |= ((x + y) % 3 == 0) << (7 - x % 8); });
            },
            png },
        { "png grey 16-bit", [&] { WritePng(png, 300, 90, PNG_COLOR_TYPE_GRAY, 16, false, pattern); }, png },
        { "png palette",
            [&] {
                WritePng(png, 500, 20, PNG_COLOR_TYPE_PALETTE, 8, false,
                    [](int x, int, uint8_t* p) { p[0] = uint8_t(x % 2); }, { { 10, 20, 30 }, { 0, 0, 250 } });
            },
            png },
        { "png within the box", [&] { WritePng(png, 100, 50, PNG_COLOR_TYPE_RGB, 8, false, pattern); }, png },
    };
    // Copied into a vector so the TIFF cases, one for each orientation, can be appended.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    const std::pair<const char*, uint16_t> orientations[] = {
        { "tiff top left", ORIENTATION_TOPLEFT },
        { "tiff bottom left", ORIENTATION_BOTLEFT },
        { "tiff top right", ORIENTATION_TOPRIGHT },
        { "tiff bottom right", ORIENTATION_BOTRIGHT },
        { "tiff left top", ORIENTATION_LEFTTOP },
        { "tiff right bottom", ORIENTATION_RIGHTBOT },
    };
    // The orientation is captured by value because the lambda runs after this loop has moved on.
    // `tif` is caught by reference.
    for (const auto& [name, orientation] : orientations)
        all.push_back({ name, [&, o = orientation] { WriteRgbaTiff(tif, 300, 170, o, pattern); }, tif });
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        c.write();
        Bitmap whole, reduced;
        // Compares addresses: every case's path refers to one of the two strings.
        const bool isPng = &c.path == &png;
        ASSERT_TRUE(isPng ? LoadPngFile(c.path, whole) : LoadTiffFile(c.path, whole));
        DecodeInfo info;
        DecodeOptions options;
        options.reduceWidth = 160;
        options.reduceHeight = 120;
        options.info = &info;
        ASSERT_TRUE(isPng ? LoadPngFile(c.path, reduced, options) : LoadTiffFile(c.path, reduced, options));
        // A picture within the box is expected whole; one larger than the box is expected fitted
        // into it.
        const bool within = whole.Width() <= 160 && whole.Height() <= 120;
        EXPECT_EQ(testimaging::FirstDifference(reduced, within ? whole : testimaging::FittedInto(whole, 160, 120)), -1);
        // info reports the stored size, not the reduced one.
        EXPECT_EQ(info.fullWidth, whole.Width());
        EXPECT_EQ(info.fullHeight, whole.Height());
    }
}
