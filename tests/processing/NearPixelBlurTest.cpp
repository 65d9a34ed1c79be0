// Near-pixel blur: the exp/log blend through tables against the rule computed
// with std::exp and std::log, the in-place order on one and two threads, the
// untouched borders, and the cases that must change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/Bitmap.h"
#include "processing/NearPixelBlur.h"

using imaging::Bitmap;
using processing::NearPixelBlur;

namespace {

// The blend as the rule states it, in double precision.
int PlainBlend(int v, const std::vector<int>& counted)
{
    if (counted.empty())
        return v;
    double sum = 0;
    for (int n : counted)
        sum += std::exp(double(n));
    return int(std::nearbyint(std::log((std::exp(double(v)) + sum / double(counted.size())) / 2)));
}

// The whole filter read literally: every pixel in order, in place.
void Reference(Bitmap& p, int strength)
{
    for (int y = 2; y <= p.Height() - 2; ++y)
        for (int x = 2; x <= p.Width() - 2; ++x)
            for (int c = 2; c >= 0; --c) {
                uint8_t* at = p.Row(y) + 3 * x + c;
                const int v = *at;
                std::vector<int> counted;
                for (int n : { int(p.Row(y - 1)[3 * x + c]), int(at[-3]), int(at[3]), int(p.Row(y + 1)[3 * x + c]) })
                    if (std::abs(n - v) < strength)
                        counted.push_back(n);
                *at = uint8_t(PlainBlend(v, counted));
            }
}

// A photo-like picture: smooth areas with a little noise, so many neighbours count.
Bitmap Photo(int w, int h, unsigned seed)
{
    Bitmap b(w, h);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                b.Row(y)[3 * x + c] = uint8_t((x / 40 * 37 + y / 30 * 23 + c * 80) % 240 + random() % 9);
    return b;
}

} // namespace

// The filter's blend of v with four neighbours at a strength, against the rule.
void ExpectBlendAsTheRule(int v, const int (&n)[4], int strength)
{
    std::vector<int> counted;
    for (int value : n)
        if (std::abs(value - v) < strength)
            counted.push_back(value);
    ASSERT_EQ(processing::BlendNearValues(v, n, strength), PlainBlend(v, counted))
        << "v " << v << " neighbours " << n[0] << " " << n[1] << " " << n[2] << " " << n[3] << " strength " << strength;
}

TEST(NearPixelBlur, BlendLeansToTheBrighterValue)
{
    const int far = 0; // more than the strength away: does not count
    EXPECT_EQ(processing::BlendNearValues(100, { far, 101, far, far }, 8), 101);
    EXPECT_EQ(processing::BlendNearValues(101, { far, far, 100, far }, 8), 101);
    EXPECT_EQ(processing::BlendNearValues(101, { 100, 100, 100, 100 }, 300), 101); // beyond the table
    EXPECT_EQ(processing::BlendNearValues(50, { far, far, far, far }, 8), 50);
}

TEST(NearPixelBlur, TableBlendIsTheRoundedLogarithm)
{
    // Every combination of neighbours inside and just outside the window, for
    // values across the range (at the ends some neighbours cannot exist).
    for (const int strength : { 2, 8 })
        for (const int v : { 0, 1, 5, 77, 128, 200, 250, 255 }) {
            std::vector<int> choices;
            for (int n = v - strength; n <= v + strength; ++n)
                if (n >= 0 && n <= 255)
                    choices.push_back(n);
            for (int a : choices)
                for (int l : choices)
                    for (int r : choices)
                        for (int b : choices)
                            ExpectBlendAsTheRule(v, { a, l, r, b }, strength);
        }
    // The largest table, and strengths beyond it, by random combinations.
    std::mt19937 random(11);
    for (const int strength : { 20, 21, 255 })
        for (int i = 0; i < 100000; ++i) {
            const int v = int(random() % 256), spread = std::min(strength, 40);
            int n[4];
            for (int& value : n)
                value = std::clamp(v + int(random() % (2 * spread + 1)) - spread, 0, 255);
            ExpectBlendAsTheRule(v, n, strength);
        }
}

TEST(NearPixelBlur, InPlaceOrderOnOneAndTwoThreadsMatchesTheRule)
{
    const Bitmap photo = Photo(613, 141, 3);
    for (const int strength : { 2, 8, 20 }) {
        Bitmap expected = photo;
        Reference(expected, strength);
        ASSERT_NE(expected, photo);
        for (const int threads : { 1, 2 }) {
            Bitmap out;
            ASSERT_TRUE(NearPixelBlur(photo, out, { strength, threads }).Ok());
            EXPECT_EQ(out, expected) << "strength " << strength << ", " << threads << " threads";
            Bitmap inPlace = photo;
            ASSERT_TRUE(NearPixelBlur(inPlace, inPlace, { strength, threads }).Ok());
            EXPECT_EQ(inPlace, expected) << "in place, strength " << strength;
        }
    }
}

TEST(NearPixelBlur, VectorFormGivesTheBytesOfTheRowOrder)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2 on this processor";
    // Widths around one block and across the two-thread stretches; heights
    // with and without a last band of fewer than sixteen rows; a photo, pure
    // noise, and flat areas whose neighbours nearly all count.
    std::mt19937 random(17);
    const auto noise = [&](int w, int h, int spread) {
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3 * w; ++x)
                b.Row(y)[x] = uint8_t(spread >= 256 ? random() % 256 : 128 + int(random() % unsigned(spread)));
        return b;
    };
    const Bitmap pictures[] = { Photo(1100, 70, 21), Photo(17, 37, 22), Photo(5, 40, 23), noise(600, 35, 256),
        noise(531, 53, 3), noise(40, 20, 12) };
    for (const Bitmap& picture : pictures)
        for (const int strength : { 2, 3, 8, 13, 20 })
            for (const int threads : { 1, 2 }) {
                Bitmap rows, vectors;
                ASSERT_TRUE(NearPixelBlur(picture, rows, { strength, threads, false }).Ok());
                ASSERT_TRUE(NearPixelBlur(picture, vectors, { strength, threads, true }).Ok());
                ASSERT_EQ(vectors, rows) << picture.Width() << "x" << picture.Height() << " strength " << strength
                                         << ", " << threads << " threads";
            }
}

TEST(NearPixelBlur, BordersAndCasesThatChangeNothing)
{
    const Bitmap photo = Photo(50, 40, 5);
    Bitmap out;
    ASSERT_TRUE(NearPixelBlur(photo, out, { 20 }).Ok());
    // The first two rows and columns and the last row and column stay.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            if (y >= 2 && x >= 2 && y < 39 && x < 49)
                continue;
            ASSERT_EQ(std::vector<uint8_t>(out.Row(y) + 3 * x, out.Row(y) + 3 * x + 3),
                std::vector<uint8_t>(photo.Row(y) + 3 * x, photo.Row(y) + 3 * x + 3))
                << x << "," << y;
        }

    struct Case {
        const char* name;
        Bitmap picture;
        int strength;
    };
    const Case unchanged[] = {
        { "strength 0", photo, 0 },
        { "strength 1: only equal neighbours count", photo, 1 },
        { "3 pixels high", Photo(30, 3, 6), 20 },
        { "3 pixels wide", Photo(3, 30, 6), 20 },
    };
    for (const Case& c : unchanged) {
        ASSERT_TRUE(NearPixelBlur(c.picture, out, { c.strength }).Ok()) << c.name;
        EXPECT_EQ(out, c.picture) << c.name;
    }
}

TEST(NearPixelBlur, ProgressEveryHundredRowsAndStop)
{
    const Bitmap photo = Photo(20, 450, 8);
    std::vector<int> seen;
    Bitmap out;
    ASSERT_TRUE(NearPixelBlur(photo, out, { 8 }, [&](int p, int total) {
        EXPECT_EQ(total, 450);
        seen.push_back(p);
        return true;
    }).Ok());
    EXPECT_EQ(seen, (std::vector<int> { 100, 200, 300, 400 })); // rows 100 ... 400 of 450
    const processing::Result stopped = NearPixelBlur(photo, out, { 8 }, [](int, int) { return false; });
    EXPECT_EQ(stopped.outcome, processing::Outcome::Cancelled);
}
