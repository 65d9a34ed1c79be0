#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include "imaging/BitmapTransform.h"
#include "imaging/ImageIO.h"
#include "imaging/JpegYcc.h"
#include "processing/CorrectionDirect.h"
#include "processing/YccCorrector.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"

using namespace processing;
using testimaging::YccJpeg;

namespace {

// The correction pixel by pixel from the file's decoded samples.
imaging::Bitmap Expected(const std::string& path, const CorrectionParams& params)
{
    imaging::YccPicture ycc;
    EXPECT_EQ(imaging::DecodeJpegYcc(path, ycc), imaging::YccDecodeResult::Ok);
    imaging::Bitmap expected(ycc.Width, ycc.Height);
    for (int y = 0; y < ycc.Height; ++y)
        for (int x = 0; x < ycc.Width; ++x) {
            const uint8_t* s = ycc.Pixels.data() + (size_t(y) * ycc.Width + x) * 3;
            const auto rgb = CorrectYccPixel(s[0], s[1], s[2], params);
            uint8_t* p = expected.Row(y) + x * 3;
            p[0] = uint8_t(rgb[2]);
            p[1] = uint8_t(rgb[1]);
            p[2] = uint8_t(rgb[0]);
        }
    return expected;
}

CorrectionParams FromSliders(int gamma, int contrast, int brightness, int red = 50, int green = 50, int blue = 50)
{
    return CorrectionSliders { gamma, contrast, brightness, red, green, blue }.Params();
}

} // namespace

TEST(CorrectionDirect, WorkedValuesOfOneSample)
{
    // Y 128, Cb 128, Cr 128 is grey 128: the defaults make it 130.
    EXPECT_EQ(CorrectYccPixel(128, 128, 128, FromSliders(50, 50, 50)), (std::array<int, 3> { 130, 130, 130 }));
    // Y 250, Cr 200 has red 350.944, limited to 255 before the gamma step.
    EXPECT_EQ(CorrectYccPixel(250, 128, 200, FromSliders(49, 50, 50))[0], 255);
    // Brightness -50 brings red 300.472 (Y 250, Cr 164) back into range: 250.
    EXPECT_EQ(CorrectYccPixel(250, 128, 164, FromSliders(49, 50, 0))[0], 250);
}

// The fast path (tables for red and blue, the staircase for green, two
// threads) gives CorrectYccPixel's bytes for every pixel of a noisy file
// whose samples reach far outside the RGB range, under settings that
// stretch every part of the maths.
TEST(CorrectionDirect, MatchesThePixelFormulaEverywhere)
{
    std::mt19937 random(5);
    const auto jpeg = YccJpeg(96, 80, [&](int, int, uint8_t* s) {
        s[0] = uint8_t(random());
        s[1] = uint8_t(random());
        s[2] = uint8_t(random());
    });
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "noise.jpg").string();
    testsupport::WriteFile(path, jpeg);
    const CorrectionParams cases[] = {
        FromSliders(50, 50, 50), FromSliders(0, 50, 50), FromSliders(100, 0, 30, 70, 10, 90),
        FromSliders(20, 100, 65, 40, 60, 50), FromSliders(49, 50, 50),
        { 0.5, -3, 2.25, 0, 0, 0.25 }, // gamma 0: no step; half-way values
    };
    for (const CorrectionParams& params : cases) {
        imaging::Bitmap out;
        std::string error;
        ASSERT_EQ(CorrectFromJpegYcc(path, {}, 96, 80, params, out, {}, &error), DirectCorrection::Done) << error;
        EXPECT_EQ(out, Expected(path, params)) << "gamma " << params.Gamma << " contrast " << params.Contrast;
    }
}

// Highlights that the normal decode clips at 255 keep their difference from
// the samples; the same correction of the decoded picture leaves them flat.
TEST(CorrectionDirect, BringsClippedHighlightsBack)
{
    const auto jpeg = YccJpeg(32, 8, [](int x, int, uint8_t* s) {
        s[0] = 250;
        s[1] = 128;
        s[2] = x < 16 ? 150 : 140; // red 280.8 and 266.8
    });
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "bright.jpg").string();
    testsupport::WriteFile(path, jpeg);
    const CorrectionParams darker = FromSliders(49, 50, 20); // B = -30, no gamma step

    imaging::Bitmap direct;
    ASSERT_EQ(CorrectFromJpegYcc(path, {}, 32, 8, darker, direct), DirectCorrection::Done);
    EXPECT_EQ(direct.Row(4)[4 * 3 + 2], 251);
    EXPECT_EQ(direct.Row(4)[20 * 3 + 2], 237);

    imaging::Bitmap decoded, plain;
    ASSERT_TRUE(imaging::LoadJpegFile(path, decoded));
    ASSERT_TRUE(Correct(decoded, plain, darker));
    EXPECT_EQ(plain.Row(4)[4 * 3 + 2], 225);
    EXPECT_EQ(plain.Row(4)[20 * 3 + 2], 225);
}

// The result is turned like the displayed photo, and must then have the
// displayed picture's size.
TEST(CorrectionDirect, FollowsTheOrientation)
{
    std::mt19937 random(9);
    const auto jpeg = YccJpeg(24, 16, [&](int, int, uint8_t* s) {
        s[0] = uint8_t(random());
        s[1] = uint8_t(random() % 64 + 96);
        s[2] = uint8_t(random() % 64 + 96);
    });
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "turn.jpg").string();
    testsupport::WriteFile(path, jpeg);
    const CorrectionParams params = FromSliders(60, 40, 55);
    imaging::Bitmap upright;
    ASSERT_EQ(CorrectFromJpegYcc(path, {}, 24, 16, params, upright), DirectCorrection::Done);
    for (const PictureOrientation o : { PictureOrientation { 1, false, true }, PictureOrientation { 2, true, false },
             PictureOrientation { 3, false, false } }) {
        imaging::Bitmap expected = upright;
        imaging::OrientBitmap(expected, o.Rotation, o.Flipped, o.Mirrored);
        imaging::Bitmap out;
        ASSERT_EQ(
            CorrectFromJpegYcc(path, o, expected.Width(), expected.Height(), params, out), DirectCorrection::Done);
        EXPECT_EQ(out, expected) << o.Rotation;
    }
    imaging::Bitmap out(5, 5);
    EXPECT_EQ(CorrectFromJpegYcc(path, { 1, false, false }, 24, 16, params, out), DirectCorrection::OtherSize);
    EXPECT_EQ(CorrectFromJpegYcc(path, {}, 12, 8, params, out), DirectCorrection::OtherSize); // a reduced picture
    EXPECT_EQ(out.Width(), 5);
}

// Files without samples of their own, broken files and a stop leave the
// target as it was; the caller then corrects the displayed picture.
TEST(CorrectionDirect, FallsBackWithoutTouchingTheTarget)
{
    testsupport::TempDir dir;
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir.Path() / name).string();
        testsupport::WriteFile(path, bytes);
        return path;
    };
    const std::string grey = write("grey.jpg",
        testimaging::EncodeJpeg(16, 16, [](int x, int, uint8_t* s) { s[0] = uint8_t(x * 9); }, { JCS_GRAYSCALE }));
    const std::string cmyk = write("cmyk.jpg",
        testimaging::EncodeJpeg(16, 16, [](int, int, uint8_t* s) { s[0] = s[1] = s[2] = s[3] = 90; }, { JCS_CMYK }));
    std::vector<uint8_t> good = testimaging::PatternJpeg(64, 48);
    const std::string cut = write("cut.jpg", std::vector<uint8_t>(good.begin(), good.begin() + 300));
    const std::string junk = write("junk.jpg", std::vector<uint8_t>(500, 0x5a));
    const std::string fine = write("fine.jpg", good);

    imaging::Bitmap out(3, 2);
    out.Fill(10, 20, 30);
    const imaging::Bitmap before = out;
    const CorrectionParams params;
    std::string error;
    EXPECT_EQ(CorrectFromJpegYcc(grey, {}, 16, 16, params, out, {}, &error), DirectCorrection::NotYcc);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CorrectFromJpegYcc(cmyk, {}, 16, 16, params, out), DirectCorrection::NotYcc);
    EXPECT_EQ(CorrectFromJpegYcc(cut, {}, 64, 48, params, out), DirectCorrection::Unreadable);
    EXPECT_EQ(CorrectFromJpegYcc(junk, {}, 64, 48, params, out), DirectCorrection::Unreadable);
    EXPECT_EQ(CorrectFromJpegYcc((dir.Path() / "absent.jpg").string(), {}, 64, 48, params, out),
        DirectCorrection::Unreadable);
    EXPECT_EQ(
        CorrectFromJpegYcc(fine, {}, 64, 48, params, out, [](int, int) { return false; }), DirectCorrection::Stopped);
    EXPECT_EQ(CorrectFromJpegYcc(fine, {}, 64, 48, { 0, 0, 0, 0, -2, 0 }, out), DirectCorrection::Unreadable);
    EXPECT_EQ(out, before);
    EXPECT_EQ(CorrectFromJpegYcc(fine, {}, 64, 48, params, out), DirectCorrection::Done);
    EXPECT_EQ(out.Width(), 64);
}

// The AVX2 rows give the plain rows' bytes, also when the staircase is too
// steep for them and they hand the row to the plain form.
TEST(CorrectionDirect, VectorRowsMatchPlainRows)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(21);
    std::vector<uint8_t> ycc(203 * 3 + 32);
    for (auto& b : ycc)
        b = uint8_t(random());
    for (const CorrectionParams& params :
        { FromSliders(50, 50, 50), FromSliders(0, 100, 80, 20, 70, 50), FromSliders(100, 0, 10, 50, 50, 90),
            CorrectionParams { 3, 0, -7, 0, 0.0, 0.5 }, CorrectionParams { 0, 0, 0, 0, 0.0004, 1 } }) {
        const YccCorrector corrector(params);
        for (int width : { 203, 11, 19, 3 }) {
            std::vector<uint8_t> plain(width * 3), vector(width * 3);
            corrector.RowPlain(ycc.data(), plain.data(), width);
            corrector.RowAvx2(ycc.data(), vector.data(), width);
            EXPECT_EQ(plain, vector) << "gamma " << params.Gamma << ", " << width << " pixels";
        }
    }
}
