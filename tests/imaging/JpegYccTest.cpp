/*
 * Checks decoding a JPEG to its Y, Cb, Cr samples instead of RGB. It covers whole pictures into
 * YccPicture, rows one at a time through ReadJpegYccRows, and batches with progress on another
 * thread through StreamJpegYcc. Expected colours come from applying the JFIF conversion to what
 * was fed to the encoder, compared within a tolerance. The streamed outputs must equal the whole
 * decode exactly. Grey input gives neutral chroma, CMYK is reported as Unsupported, and damaged
 * input as Failed, each with a message and no pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imaging/JpegYcc.h"
#include "imaging/RowPipe.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"

using namespace imaging;
using testimaging::EncodeJpeg;

namespace {

// The JFIF conversion a JPEG encoder applies to an RGB pixel.
std::array<double, 3> ExpectedYcc(int r, int g, int b)
{
    // For example, (220, 40, 30) gives Y ≈ 92.7, Cb ≈ 92.6 and Cr ≈ 218.8.
    return { 0.299 * r + 0.587 * g + 0.114 * b, 128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
        128 + 0.5 * r - 0.418688 * g - 0.081312 * b };
}

void ExpectPixelNear(const YccPicture& picture, int x, int y, std::array<double, 3> expected, double tolerance)
{
    // Pixels are packed three bytes each, row after row, with no padding at row ends.
    const uint8_t* p = picture.Pixels.data() + (size_t(y) * picture.Width + x) * 3;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], expected[c], tolerance) << "component " << c << " at " << x << "," << y;
}

} // namespace

TEST(JpegYcc, GivesStoredSamplesUpsampledToFullSize)
{
    // Two colour halves in 4:2:0 with an odd size: the chroma planes are half
    // size and must come back upsampled to every pixel.
    const auto jpeg = EncodeJpeg(65, 33,
        [](int x, int, uint8_t* rgb) {
            rgb[0] = x < 32 ? 220 : 20;
            rgb[1] = 40;
            rgb[2] = x < 32 ? 30 : 200;
        },
        { JCS_RGB, 100, false, false });
    YccPicture picture;
    // An empty path is not a file that can be opened, so it fails.
    ASSERT_EQ(DecodeJpegYcc("", picture), YccDecodeResult::Failed); // no such file
    ASSERT_EQ(DecodeJpegYccMemory(jpeg.data(), jpeg.size(), picture), YccDecodeResult::Ok);
    ASSERT_EQ(picture.Width, 65);
    ASSERT_EQ(picture.Height, 33);
    ASSERT_EQ(picture.Pixels.size(), size_t(65) * 33 * 3);
    // Both samples lie well away from the colour edge at x = 32, where upsampled chroma would mix
    // the two halves.
    ExpectPixelNear(picture, 8, 16, ExpectedYcc(220, 40, 30), 3);
    ExpectPixelNear(picture, 60, 30, ExpectedYcc(20, 40, 200), 3);
}

TEST(JpegYcc, GreyGivesNeutralChromaAndCmykIsUnsupported)
{
    // Column x gets grey level 16x, so pixel 5 holds 80.
    const auto grey = EncodeJpeg(16, 8, [](int x, int, uint8_t* s) { s[0] = uint8_t(x * 16); }, { JCS_GRAYSCALE, 100 });
    YccPicture picture;
    ASSERT_EQ(DecodeJpegYccMemory(grey.data(), grey.size(), picture), YccDecodeResult::Ok);
    for (size_t i = 0; i < picture.Pixels.size(); i += 3) {
        EXPECT_EQ(picture.Pixels[i + 1], 128);
        EXPECT_EQ(picture.Pixels[i + 2], 128);
    }
    // Index (3 × 16 + 5) × 3 is the Y byte of row 3, column 5.
    EXPECT_NEAR(picture.Pixels[(3 * 16 + 5) * 3], 80, 2);

    const auto cmyk = EncodeJpeg(8, 8, [](int, int, uint8_t* s) { s[0] = s[1] = s[2] = s[3] = 100; }, { JCS_CMYK });
    std::string error;
    EXPECT_EQ(DecodeJpegYccMemory(cmyk.data(), cmyk.size(), picture, &error), YccDecodeResult::Unsupported);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(picture.Width, 0);
    EXPECT_TRUE(picture.Pixels.empty());
}

TEST(JpegYcc, DamagedDataFailsWithAMessage)
{
    const auto jpeg = EncodeJpeg(16, 16, [](int, int, uint8_t* s) { s[0] = s[1] = s[2] = 9; });
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, { 0xFF, 0xD8, 0xFF, 0xD9 }, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40), // header cut short
    };
    for (const auto& bytes : inputs) {
        YccPicture picture;
        std::string error;
        EXPECT_EQ(DecodeJpegYccMemory(bytes.data(), bytes.size(), picture, &error), YccDecodeResult::Failed)
            << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(picture.Pixels.empty());
    }
}

// The streamed reads give the whole decode's rows in order, tell the
// coding first, and stop when asked (from the start, a row or the progress).
TEST(JpegYcc, StreamedRowsMatchTheWholeDecode)
{
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "p.jpg").string();
    testsupport::WriteFile(path, testimaging::PatternJpeg(70, 230));
    YccPicture whole;
    ASSERT_EQ(DecodeJpegYcc(path, whole), YccDecodeResult::Ok);

    YccStreamInfo seen;
    std::vector<uint8_t> rows;
    int next = 0;
    ASSERT_EQ(ReadJpegYccRows(
                  path,
                  [&](const YccStreamInfo& info) {
                      seen = info;
                      return true;
                  },
                  [&](int y, const uint8_t* ycc, int width) {
                      EXPECT_EQ(y, next++);
                      rows.insert(rows.end(), ycc, ycc + width * 3);
                      return true;
                  }),
        YccDecodeResult::Ok);
    EXPECT_EQ(seen.Width, 70);
    EXPECT_EQ(seen.Height, 230);
    EXPECT_TRUE(seen.StoredAsYcc);
    EXPECT_EQ(rows, whole.Pixels);

    // On a second thread, in batches.
    std::vector<uint8_t> batches(whole.Pixels.size());
    std::vector<int> percents;
    ASSERT_EQ(StreamJpegYcc(
                  path, {},
                  [&](int first, int count, int width, const uint8_t* ycc) {
                      std::copy_n(ycc, size_t(count) * width * 3, batches.begin() + size_t(first) * width * 3);
                  },
                  [&](int done, int total) {
                      // Progress is turned into a whole percentage. With the 230-row picture, done
                      // = 100 gives 43 and done = 200 gives 86, which matches the expected list.
                      const int percent = int(int64_t(done) * 100 / total);
                      percents.push_back(percent);
                      return true;
                  }),
        YccDecodeResult::Ok);
    EXPECT_EQ(batches, whole.Pixels);
    EXPECT_EQ(percents, (std::vector<int> { 0, 43, 86 }));

    std::string error;
    EXPECT_EQ(ReadJpegYccRows(
                  path, [](const YccStreamInfo&) { return false; }, {}, &error),
        YccDecodeResult::Failed);
    EXPECT_EQ(error, "stopped");
    int taken = 0;
    EXPECT_EQ(
        ReadJpegYccRows(path, {}, [&](int, const uint8_t*, int) { return ++taken < 5; }), YccDecodeResult::Failed);
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(StreamJpegYcc(
                  path, {}, [](int, int, int, const uint8_t*) {},
                  [](int done, int total) { return done * 100 < 40 * total; }),
        YccDecodeResult::Failed);

    const std::string grey = (dir.Path() / "g.jpg").string();
    testsupport::WriteFile(grey, EncodeJpeg(8, 8, [](int, int, uint8_t* s) { s[0] = 77; }, { JCS_GRAYSCALE }));
    EXPECT_EQ(ReadJpegYccRows(
                  grey,
                  [&](const YccStreamInfo& info) {
                      seen = info;
                      return true;
                  },
                  [](int, const uint8_t* ycc, int) { return ycc[1] == 128 && ycc[2] == 128; }),
        YccDecodeResult::Ok);
    // A grey file is not stored as YCbCr, and the stream info must say so.
    EXPECT_FALSE(seen.StoredAsYcc);
}
