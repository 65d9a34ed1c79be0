#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "processing/Correction.h"
#include "processing/GammaSteps.h"

using namespace processing;

namespace {

CorrectionParams FromSliders(int gamma, int contrast, int brightness, int red = 50, int green = 50, int blue = 50)
{
    return CorrectionSliders { gamma, contrast, brightness, red, green, blue }.Params();
}

} // namespace

TEST(Correction, SlidersGiveTheSixParameters)
{
    EXPECT_EQ(CorrectionSliders {}.Params(), (CorrectionParams { 0, 0, 0, 0, 0.51, 0 }));
    const CorrectionParams low = FromSliders(0, 0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(low.Gamma, 0.01);
    EXPECT_DOUBLE_EQ(low.Contrast, -1);
    EXPECT_DOUBLE_EQ(low.Brightness, -50);
    EXPECT_DOUBLE_EQ(low.Red, -50);
    const CorrectionParams high = FromSliders(100, 100, 100, 100, 100, 100);
    EXPECT_DOUBLE_EQ(high.Gamma, 1.01);
    EXPECT_DOUBLE_EQ(high.Contrast, 1);
    EXPECT_DOUBLE_EQ(high.Blue, 50);
    EXPECT_FALSE(SliderChecked(50));
    EXPECT_TRUE(SliderChecked(49));
    EXPECT_TRUE(SliderChecked(0));
}

// The worked values, through the whole picture path: each value stands in
// every channel of a one-row picture.
TEST(Correction, WorkedValues)
{
    const struct {
        const char* what;
        CorrectionParams params;
        std::vector<std::pair<int, int>> values; // in → out
    } cases[] = {
        { "defaults (t = 0.51)", FromSliders(50, 50, 50), { { 0, 0 }, { 64, 66 }, { 128, 130 }, { 255, 255 } } },
        { "gamma slider 0 (t = 0.01)", FromSliders(0, 50, 50),
            { { 0, 0 }, { 100, 0 }, { 192, 0 }, { 240, 12 }, { 250, 95 }, { 255, 255 } } },
        { "brightness 60 (B = +10)", FromSliders(50, 50, 60), { { 64, 76 }, { 128, 140 } } },
        { "contrast 75 (z = 0.5)", FromSliders(50, 75, 50), { { 64, 34 }, { 128, 130 }, { 192, 225 } } },
        { "brightness 100 clips at 255", FromSliders(49, 50, 100), { { 230, 255 }, { 205, 255 }, { 204, 254 } } },
        { "brightness 0 clips at 0", FromSliders(49, 50, 0), { { 40, 0 }, { 50, 0 }, { 51, 1 } } },
    };
    for (const auto& c : cases) {
        imaging::Bitmap in(static_cast<int>(c.values.size()), 1);
        for (size_t i = 0; i < c.values.size(); ++i)
            std::fill_n(in.Row(0) + i * 3, 3, static_cast<uint8_t>(c.values[i].first));
        imaging::Bitmap out;
        ASSERT_TRUE(Correct(in, out, c.params));
        for (size_t i = 0; i < c.values.size(); ++i)
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ(out.Row(0)[i * 3 + channel], c.values[i].second)
                    << c.what << ": " << c.values[i].first << " in channel " << channel;
    }
}

TEST(Correction, GammaAt49LeavesThePictureUnchanged)
{
    imaging::Bitmap in(256, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x)
            std::fill_n(in.Row(y) + x * 3, 3, static_cast<uint8_t>(x));
    imaging::Bitmap out;
    ASSERT_TRUE(Correct(in, out, FromSliders(49, 50, 50)));
    EXPECT_EQ(out, in);
}

// Each level moves its own channel only: blue, green and red bytes in the
// bitmap's order; 32-bit pictures keep their alpha.
TEST(Correction, ChannelLevelsMoveTheirOwnChannel)
{
    for (int bits : { 24, 32 }) {
        imaging::Bitmap in(2, 1, bits);
        in.Fill(64, 64, 64); // red, green, blue
        const CorrectionParams params = FromSliders(49, 50, 50, 60, 45, 30); // Or +10, Og -5, Ob -20
        imaging::Bitmap out;
        ASSERT_TRUE(Correct(in, out, params));
        const uint8_t* p = out.Row(0) + out.BytesPerPixel();
        EXPECT_EQ(p[0], 44); // blue
        EXPECT_EQ(p[1], 59); // green
        EXPECT_EQ(p[2], 74); // red
        if (bits == 32) {
            EXPECT_EQ(p[3], 255);
        }
        imaging::Bitmap same = in; // corrected in place
        ASSERT_TRUE(Correct(same, same, params));
        EXPECT_EQ(same, out);
    }
}

TEST(Correction, RefusesWhatItCannotCorrect)
{
    imaging::Bitmap out(2, 2);
    out.Fill(9, 8, 7);
    const imaging::Bitmap before = out;
    imaging::Bitmap in(4, 4);
    EXPECT_FALSE(Correct(imaging::Bitmap(), out, {}));
    CorrectionParams negative;
    negative.Gamma = -1;
    EXPECT_FALSE(Correct(in, out, negative));
    CorrectionParams notANumber;
    notANumber.Brightness = std::nan("");
    EXPECT_FALSE(Correct(in, out, notANumber));
    EXPECT_FALSE(Correct(imaging::Bitmap(900, 900), out, {}, [](int, int) { return false; }));
    EXPECT_EQ(out, before);
    // Gamma 0 leaves the step out: only the rounding remains.
    CorrectionParams none;
    none.Gamma = 0;
    none.Brightness = 0.5;
    EXPECT_EQ(CorrectChannel(10, 0, none), 10); // 10.5 rounds to the even 10
    EXPECT_EQ(CorrectChannel(11, 0, none), 12);
}

// The plot rounds between its steps where the correction does not: with
// contrast 75 the curve passes 33 at 64 where the picture gets 34.
TEST(Correction, ToneCurvePoints)
{
    const int width = 177, height = 81;
    const auto curves = ToneCurvePoints(FromSliders(50, 50, 50), width, height);
    for (const auto& curve : curves) {
        ASSERT_EQ(curve.size(), 256u);
        EXPECT_EQ(curve[0], (CurvePoint { 0, 80 }));
        EXPECT_EQ(curve[255], (CurvePoint { 177, 1 })); // 80 - rnd(255 × 81 / 260)
        EXPECT_EQ(curve[128], (CurvePoint { 89, 40 })); // 130 × 81 / 260 = 40.5 rounds to 40
    }
    const auto contrast = ToneCurvePoints(FromSliders(50, 75, 50), width, height);
    EXPECT_EQ(contrast[0][64].Y, 80 - 10); // 33 × 81 / 260 = 10.28
    // Red up by 10 shifts only the red curve.
    const auto red = ToneCurvePoints(FromSliders(49, 50, 50, 60), width, height);
    EXPECT_EQ(red[0][100].Y, 80 - static_cast<int>(std::nearbyint(110 * 81 / 260.0)));
    EXPECT_EQ(red[1][100].Y, 80 - static_cast<int>(std::nearbyint(100 * 81 / 260.0)));
    EXPECT_EQ(red[0][250].Y, 80 - 79); // limited to 255
    EXPECT_TRUE(ToneCurvePoints({ 0, 0, 0, 0, -1, 0 }, width, height)[0].empty());
}

// The staircase of the fast YCbCr path gives GammaStep's value for every
// real input: at random, and right at and just below every step.
TEST(Correction, GammaStepsMatchTheFormula)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> value(0, 255);
    for (double gamma : { 0.0, 0.01, 0.5, 0.51, 1.01, 3.7, 0.001 }) {
        const GammaSteps steps(gamma);
        int wrong = 0;
        for (int i = 0; i < 20000; ++i) {
            const double e = value(random);
            wrong += steps(e) != GammaStep(e, gamma);
        }
        for (int v = 0; v <= 255 * 8; ++v) {
            const double e = v / 8.0;
            wrong += steps(e) != GammaStep(e, gamma);
            const double below = std::nextafter(e, -1.0);
            if (below >= 0)
                wrong += steps(below) != GammaStep(below, gamma);
        }
        EXPECT_EQ(wrong, 0) << "gamma " << gamma;
        EXPECT_EQ(steps(0), GammaStep(0, gamma));
        EXPECT_EQ(steps(255), 255);
    }
}
