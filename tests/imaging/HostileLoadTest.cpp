// Small files that declare huge pictures: refused before anything of that size
// is taken, with the reason given, or reduced for thumbnails in little memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"
#include "imaging/RowPipe.h"
#include "support/JpegWriter.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

using namespace imaging;

namespace {

constexpr uint64_t kSmallGrowth = 64u << 20;

// A 16 × 16 JPEG whose frame header is changed to declare width × height.
std::vector<uint8_t> JpegDeclaring(int width, int height, const testimaging::JpegSettings& settings)
{
    const int samples = settings.input == JCS_GRAYSCALE ? 1 : 3;
    std::vector<uint8_t> jpeg = testimaging::EncodeJpeg(
        16, 16, [&](int x, int y, uint8_t* s) { std::fill_n(s, samples, uint8_t(x * 8 + y)); }, settings);
    for (size_t pos = 2; pos + 9 < jpeg.size(); pos += 2 + ((jpeg[pos + 2] << 8) | jpeg[pos + 3]))
        if (jpeg[pos + 1] == 0xC0 || jpeg[pos + 1] == 0xC2) {
            jpeg[pos + 5] = uint8_t(height >> 8), jpeg[pos + 6] = uint8_t(height);
            jpeg[pos + 7] = uint8_t(width >> 8), jpeg[pos + 8] = uint8_t(width);
            break;
        }
    return jpeg;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// An interlaced RGBA PNG declaring width × height whose data inflate to `rawBytes` zeros.
std::vector<uint8_t> InterlacedRgbaPng(uint32_t width, uint32_t height, size_t rawBytes)
{
    std::vector<uint8_t> ihdr;
    PutBig32(ihdr, width);
    PutBig32(ihdr, height);
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 1 });
    std::vector<uint8_t> zeros(rawBytes, 0), deflated(compressBound(static_cast<uLong>(rawBytes)));
    uLongf length = static_cast<uLongf>(deflated.size());
    compress2(deflated.data(), &length, zeros.data(), static_cast<uLong>(zeros.size()), 9);
    deflated.resize(length);
    std::vector<uint8_t> png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    PngChunk(png, "IHDR", ihdr);
    PngChunk(png, "IDAT", deflated);
    PngChunk(png, "IEND", {});
    return png;
}

// A TIFF of one strip holding `data`: one sample per pixel of `bits` bits.
std::vector<uint8_t> OneStripTiff(uint32_t width, uint32_t rows, uint16_t bits, uint16_t compression,
    uint16_t orientation, const std::vector<uint8_t>& data)
{
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    const uint32_t dataOffset = 8 + 2 + 12 * 10 + 4;
    const Entry entries[] = { { 256, 4, width }, { 257, 4, rows }, { 258, 3, bits }, { 259, 3, compression },
        { 262, 3, 0 }, { 273, 4, dataOffset }, { 274, 3, orientation }, { 277, 3, 1 }, { 278, 4, rows },
        { 279, 4, static_cast<uint32_t>(data.size()) } };
    std::vector<uint8_t> tiff = { 'I', 'I', 42, 0, 8, 0, 0, 0, 10, 0 };
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.push_back(uint8_t(v >> (8 * i)));
    };
    for (const Entry& e : entries) {
        put(e.tag, 2), put(e.type, 2), put(1, 4), put(e.value, 4);
    }
    put(0, 4);
    tiff.insert(tiff.end(), data.begin(), data.end());
    return tiff;
}

// A blank fax page in group 4 coding: each white row is one bit (vertical
// mode 0), so a few kilobytes declare any number of rows of any width.
std::vector<uint8_t> BlankFaxTiff(uint32_t width, uint32_t rows, uint16_t orientation)
{
    std::vector<uint8_t> data(rows / 8, 0xFF);
    data.insert(data.end(), { 0x00, 0x10, 0x01 }); // end of facsimile block
    return OneStripTiff(width, rows, 1, 4, orientation, data);
}

// A grey picture of zeros deflated into one strip: a small file whose strip
// inflates to width × rows bytes.
std::vector<uint8_t> DeflatedStripTiff(uint32_t width, uint32_t rows)
{
    z_stream z {};
    deflateInit(&z, 1);
    const std::vector<uint8_t> zeros(1u << 20, 0);
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(uint64_t(width) * rows / 256)) + 4096);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    for (uint64_t left = uint64_t(width) * rows; left > 0;) {
        const uInt n = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = n;
        left -= n;
        deflate(&z, left > 0 ? Z_NO_FLUSH : Z_FINISH);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return OneStripTiff(width, rows, 8, 8, 1, out);
}

struct Outcome {
    bool loaded = false;
    std::string error;
    Bitmap picture;
    uint64_t growth = 0;
    double seconds = 0;
};

Outcome Load(const std::string& path, const PictureLoadOptions& options)
{
    Outcome o;
    const uint64_t before = testsupport::PeakMemoryBytes();
    const auto start = std::chrono::steady_clock::now();
    o.loaded = LoadPicture(path, o.picture, options, &o.error);
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.growth = testsupport::PeakMemoryBytes() - before;
    return o;
}

// The picture is refused as too large for its data, in little memory.
void ExpectRefused(const std::string& path, const PictureLoadOptions& options = {})
{
    const Outcome o = Load(path, options);
    EXPECT_FALSE(o.loaded);
    EXPECT_EQ(o.error, kTooLargeForDataText);
    EXPECT_LT(o.growth, kSmallGrowth);
    EXPECT_LT(o.seconds, 10.0);
}

PictureLoadOptions Thumbnail()
{
    PictureLoadOptions options;
    options.boxWidth = 160;
    options.boxHeight = 120;
    options.reduce = true;
    return options;
}

} // namespace

TEST(HostileLoad, PicturesTheirDataCannotFillAreRefused)
{
    testsupport::TempDir dir;
    testimaging::JpegSettings progressiveGrey;
    progressiveGrey.input = JCS_GRAYSCALE;
    progressiveGrey.progressive = true;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "a.jpg", JpegDeclaring(30000, 30000, {}) },
        { "b.jpg", JpegDeclaring(30000, 30000, progressiveGrey) },
        { "c.png", InterlacedRgbaPng(31000, 31000, 120u << 20) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 200u << 10);
        const std::string path = (dir.Path() / c.name).string();
        testsupport::WriteFile(path, c.bytes);
        PictureLoadOptions fast;
        fast.fastJpeg = true;
        for (const PictureLoadOptions& options : { PictureLoadOptions {}, fast, Thumbnail() })
            ExpectRefused(path, options);
    }
    // The histogram's streamed decode takes no more.
    for (const char* name : { "a.jpg", "b.jpg" }) {
        DecodeInfo info;
        DecodeOptions options;
        options.info = &info;
        const uint64_t before = testsupport::PeakMemoryBytes();
        EXPECT_FALSE(StreamJpegRows((dir.Path() / name).string(), options, [](int, int, int, const uint8_t*) {}));
        EXPECT_TRUE(info.tooLarge) << name;
        EXPECT_LT(testsupport::PeakMemoryBytes() - before, kSmallGrowth) << name;
    }
}

// A blank fax page of 8000 × 10000 from 10 kilobytes: its data can describe
// it, but a bitmap of 240 megabytes is out of proportion to the file. Its
// thumbnail is made in little memory, whichever way up it is stored.
TEST(HostileLoad, HugeBlankPagesAreRefusedWholeAndReducedForThumbnails)
{
    testsupport::TempDir dir;
    for (uint16_t orientation : { ORIENTATION_TOPLEFT, ORIENTATION_BOTLEFT }) {
        SCOPED_TRACE(orientation);
        const std::string path = (dir.Path() / "fax.tif").string();
        testsupport::WriteFile(path, BlankFaxTiff(8000, 80000, orientation));
        ExpectRefused(path);
        const Outcome o = Load(path, Thumbnail());
        ASSERT_TRUE(o.loaded) << o.error;
        EXPECT_LE(o.picture.Width(), 160);
        EXPECT_LE(o.picture.Height(), 120);
        EXPECT_EQ(o.picture.Row(0)[0], 255); // white paper
        EXPECT_LT(o.growth, kSmallGrowth);
    }

    // A strip of 144 megabytes from about 140 kilobytes: libtiff is not let take it.
    const std::string deflated = (dir.Path() / "deflated.tif").string();
    testsupport::WriteFile(deflated, DeflatedStripTiff(12000, 12000));
    const Outcome strip = Load(deflated, Thumbnail());
    EXPECT_FALSE(strip.loaded);
    EXPECT_LT(strip.growth, kSmallGrowth);
    EXPECT_LT(strip.seconds, 10.0);

    // A 1-bit PNG of 20000 × 20000 white pixels from about 60 kilobytes.
    const std::string png = (dir.Path() / "blank.png").string();
    testimaging::WritePngFile(png, { 20000, 20000, PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, 9 },
        [](int, uint8_t* row) { std::memset(row, 0xFF, 2500); });
    ExpectRefused(png);
    const Outcome o = Load(png, Thumbnail());
    EXPECT_TRUE(o.loaded) << o.error;
    EXPECT_LT(o.growth, kSmallGrowth);
}
