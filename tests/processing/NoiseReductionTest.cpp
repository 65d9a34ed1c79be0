// Long-exposure noise reduction: the two in-place passes, their skipped
// borders, rounding, the size check, progress and stopping, and agreement of
// the two-thread wavefront with a plain one-pass reading of the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/Bitmap.h"
#include "processing/NoiseReduction.h"

using imaging::Bitmap;
using processing::NoiseReduction;
using processing::NoiseReductionParams;

namespace {

Bitmap Noise(int w, int h, unsigned seed)
{
    Bitmap b(w, h);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            b.Row(y)[x] = uint8_t(random());
    return b;
}

// A dark frame that is dark (0) except at the given pixels, bright in one channel there.
Bitmap DarkWith(int w, int h, const std::vector<std::pair<int, int>>& hot, uint8_t level = 200)
{
    Bitmap d(w, h);
    for (const auto& [x, y] : hot)
        d.Row(y)[3 * x + 1] = level;
    return d;
}

int At(const Bitmap& b, int x, int y, int c)
{
    return b.Row(y)[3 * x + c];
}

// The rules read literally: every pixel in order, means through doubles rounded half to even.
void Reference(Bitmap& p, const Bitmap& d, int t)
{
    const int w = p.Width(), h = p.Height();
    const auto hot = [&](int x, int y) { return At(d, x, y, 0) > t || At(d, x, y, 1) > t || At(d, x, y, 2) > t; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x > 2 && y > 2 && hot(x, y))
                for (int c = 0; c < 3; ++c)
                    p.Row(y)[3 * x + c] = uint8_t(std::nearbyint((At(p, x, y - 1, c) + At(p, x - 1, y, c)) / 2.0));
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            if (x < w - 2 && y < h - 2 && hot(x, y))
                for (int c = 0; c < 3; ++c)
                    p.Row(y)[3 * x + c]
                        = uint8_t(std::nearbyint((At(p, x, y, c) + At(p, x, y + 1, c) + At(p, x + 1, y, c)) / 3.0));
}

} // namespace

TEST(NoiseReduction, OneHotPixelTakesTheMeanOfPassOneThenOfPassTwo)
{
    Bitmap photo(12, 10);
    const int x = 5, y = 4;
    // Channel 0: up 10, left 13 → 11.5 → 12 (even); then (12 + below 20 + right 31) / 3 = 21.
    // Channel 1: up 10, left 11 → 10.5 → 10; then (10 + 11 + 11) / 3 = 10.67 → 11.
    // Channel 2: up 200, left 100 → 150; then (150 + 0 + 0) / 3 = 50.
    const uint8_t up[3] = { 10, 10, 200 }, left[3] = { 13, 11, 100 }, below[3] = { 20, 11, 0 },
                  right[3] = { 31, 11, 0 };
    for (int c = 0; c < 3; ++c) {
        photo.Row(y - 1)[3 * x + c] = up[c];
        photo.Row(y)[3 * (x - 1) + c] = left[c];
        photo.Row(y + 1)[3 * x + c] = below[c];
        photo.Row(y)[3 * (x + 1) + c] = right[c];
        photo.Row(y)[3 * x + c] = 255;
    }
    const Bitmap dark = DarkWith(12, 10, { { x, y } }, 9);
    Bitmap out;
    ASSERT_TRUE(NoiseReduction(photo, out, { &dark, 8 }).Ok());
    EXPECT_EQ(At(out, x, y, 0), 21);
    EXPECT_EQ(At(out, x, y, 1), 11);
    EXPECT_EQ(At(out, x, y, 2), 50);
    // Nothing else moved.
    Bitmap expected = photo;
    for (int c = 0; c < 3; ++c)
        expected.Row(y)[3 * x + c] = out.Row(y)[3 * x + c];
    EXPECT_EQ(out, expected);
}

TEST(NoiseReduction, BordersAndThresholds)
{
    const int w = 9, h = 8;
    const Bitmap photo = Noise(w, h, 7);
    struct Case {
        const char* name;
        std::pair<int, int> hot;
        int threshold;
        bool pass1, pass2;
    };
    const Case cases[] = {
        { "top rows: pass 2 only", { 4, 2 }, 8, false, true },
        { "left columns: pass 2 only", { 0, 4 }, 8, false, true },
        { "bottom rows: pass 1 only", { 4, h - 2 }, 8, true, false },
        { "right columns: pass 1 only", { w - 1, 4 }, 8, true, false },
        { "corner inside both borders: nothing", { 1, h - 1 }, 8, false, false },
        { "inside: both passes", { 4, 4 }, 8, true, true },
        { "threshold 255: nothing", { 4, 4 }, 255, false, false },
        { "dark level equal to the threshold: nothing", { 4, 4 }, 200, false, false },
    };
    for (const Case& c : cases) {
        const auto [x, y] = c.hot;
        const Bitmap dark = DarkWith(w, h, { c.hot });
        Bitmap out;
        ASSERT_TRUE(NoiseReduction(photo, out, { &dark, c.threshold }).Ok()) << c.name;
        Bitmap expected = photo;
        for (int ch = 0; ch < 3; ++ch) {
            int v = At(photo, x, y, ch);
            if (c.pass1)
                v = int(std::nearbyint((At(photo, x, y - 1, ch) + At(photo, x - 1, y, ch)) / 2.0));
            if (c.pass2)
                v = int(std::nearbyint((v + At(photo, x, y + 1, ch) + At(photo, x + 1, y, ch)) / 3.0));
            expected.Row(y)[3 * x + ch] = uint8_t(v);
        }
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST(NoiseReduction, WavefrontOnTwoThreadsGivesThePlainResult)
{
    // Wide enough for several stretches per row, tall enough for both threads.
    const int w = 700, h = 157;
    const Bitmap photo = Noise(w, h, 1);
    for (const int percentHot : { 1, 30, 100 }) {
        Bitmap dark(w, h);
        std::mt19937 random(percentHot);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (int(random() % 100) < percentHot)
                    dark.Row(y)[3 * x + random() % 3] = uint8_t(9 + random() % 200);
        Bitmap expected = photo;
        Reference(expected, dark, 8);
        for (const int threads : { 1, 2 }) {
            Bitmap inPlace = photo;
            ASSERT_TRUE(NoiseReduction(inPlace, inPlace, { &dark, 8, threads }).Ok());
            EXPECT_EQ(inPlace, expected) << percentHot << "% hot, " << threads << " threads";
        }
    }
}

TEST(NoiseReduction, VectorFormGivesTheBytesOfTheRowOrder)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2 on this processor";
    // Narrow and wide pictures, with and without a last band of fewer than
    // sixteen rows, hot pixels here and there and everywhere, thresholds at
    // both ends.
    struct Shape {
        int w, h, percentHot;
    };
    for (const Shape shape : { Shape { 4, 40, 100 }, Shape { 5, 35, 50 }, Shape { 19, 33, 100 }, Shape { 600, 52, 2 },
             Shape { 1100, 36, 100 }, Shape { 531, 70, 40 } }) {
        const Bitmap photo = Noise(shape.w, shape.h, unsigned(shape.w));
        Bitmap dark = Noise(shape.w, shape.h, unsigned(shape.h));
        std::mt19937 random(unsigned(shape.percentHot));
        for (int y = 0; y < shape.h; ++y)
            for (int x = 0; x < shape.w; ++x)
                if (int(random() % 100) >= shape.percentHot)
                    std::fill_n(dark.Row(y) + 3 * x, 3, uint8_t(0));
        for (const int threshold : { 0, 8, 254 })
            for (const int threads : { 1, 2 }) {
                Bitmap rows = photo, vectors = photo;
                ASSERT_TRUE(NoiseReduction(rows, rows, { &dark, threshold, threads, false }).Ok());
                ASSERT_TRUE(NoiseReduction(vectors, vectors, { &dark, threshold, threads, true }).Ok());
                ASSERT_EQ(vectors, rows) << shape.w << "x" << shape.h << ", " << shape.percentHot << "% hot, threshold "
                                         << threshold << ", " << threads << " threads";
            }
    }
}

TEST(NoiseReduction, ADarkFrameOfAnotherSizeChangesNothing)
{
    const Bitmap photo = Noise(20, 10, 3);
    const Bitmap dark(10, 20);
    Bitmap out = photo;
    const processing::Result r = NoiseReduction(out, out, { &dark, 0 });
    EXPECT_EQ(r.outcome, processing::Outcome::Failed);
    EXPECT_EQ(r.message, "画像の解像度が違うため処理できませんでした。");
    EXPECT_EQ(out, photo);
}

TEST(NoiseReduction, ProgressEveryHundredRowsAndStop)
{
    const int h = 450;
    const Bitmap photo = Noise(40, h, 4);
    const Bitmap dark = Noise(40, h, 5);
    std::vector<int> seen;
    Bitmap out;
    ASSERT_TRUE(NoiseReduction(photo, out, { &dark, 8 }, [&](int p, int total) {
        EXPECT_EQ(total, 2 * h);
        seen.push_back(p);
        return true;
    }).Ok());
    // Rows 0, 100 ... 400 of pass 1 (positions 0 ... 400), then 400 ... 0 of pass 2 (positions 500 ... 900).
    EXPECT_EQ(seen, (std::vector<int> { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900 }));

    int calls = 0;
    const processing::Result stopped = NoiseReduction(photo, out, { &dark, 8 }, [&](int, int) { return ++calls < 3; });
    EXPECT_EQ(stopped.outcome, processing::Outcome::Cancelled);
    EXPECT_EQ(calls, 3);
}
