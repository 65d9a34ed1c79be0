/*
 * Checks StretchDraw, which scales a source Bitmap into a rectangle of a target Bitmap, and
 * RowReducer, which builds the same reduction from rows handed over one at a time. Shrinking must
 * give each target pixel the rounded average of the source span it covers, and enlarging must
 * repeat pixels. Drawing must clip to the target and convert between 24-bit and 32-bit pixels. The
 * RowReducer test takes testimaging::FittedInto on the whole picture as the reference, including
 * the size it picks, and feeds rows in order, bottom up split by column step, and as packed bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "imaging/ImageIO.h"
#include "imaging/Pixels.h"
#include "imaging/RowReducer.h"

using namespace imaging;

TEST(StretchDraw, ShrinkAveragesAndEnlargeRepeats)
{
    // 4 × 2 source: left 2 × 2 block 0 and 100, right block 200.
    Bitmap source(4, 2);
    // Each value goes into all three bytes of its pixel, so any channel shows it.
    const uint8_t values[2][4] = { { 0, 100, 200, 200 }, { 100, 0, 200, 200 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            std::fill_n(source.Row(y) + x * 3, 3, values[y][x]);
    Bitmap small(2, 1);
    StretchDraw(source, small, { 0, 0, 2, 1 });
    // The left target pixel covers the left 2 × 2 block, 0, 100, 100 and 0, whose average is 50;
    // the right one covers four 200s.
    EXPECT_EQ(small.Row(0)[0], 50);
    EXPECT_EQ(small.Row(0)[3], 200);

    Bitmap big(8, 4);
    StretchDraw(source, big, { 0, 0, 8, 4 });
    // Doubling both ways gives each source pixel a 2 × 2 block: target column 2 is source column
    // 1, target row 3 is source row 1, target column 7 is source column 3.
    EXPECT_EQ(big.Row(0)[0], 0);
    EXPECT_EQ(big.Row(0)[2 * 3], 100);
    EXPECT_EQ(big.Row(3)[0], 100);
    EXPECT_EQ(big.Row(3)[7 * 3], 200);
}

TEST(StretchDraw, ClipsToTargetAndConvertsDepth)
{
    // The third argument gives 4 bytes a pixel, as the indexing of target32 below shows; the
    // two-argument form gives 3.
    Bitmap source(10, 10, 32);
    source.Fill(1, 2, 3);
    Bitmap target(4, 4);
    StretchDraw(source, target, { -2, 2, 6, 10 }); // hangs over the left and bottom edges
    // The test expects a newly made target to hold zeros, so an untouched pixel reads 0.
    EXPECT_EQ(target.Row(1)[0], 0); // above the rectangle: untouched
    const uint8_t* p = target.Row(3) + 3 * 3;
    // Pixel 3 of row 3 lies inside the clipped area; its expected bytes are Fill's three values in
    // reverse order.
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 1);
    // Nothing is asserted after these two calls; they only have to return.
    StretchDraw(source, target, { 10, 10, 20, 20 }); // entirely outside: nothing happens
    StretchDraw(Bitmap(), target, { 0, 0, 4, 4 });

    Bitmap source24(2, 2);
    source24.Fill(9, 9, 9);
    Bitmap target32(2, 2, 32);
    StretchDraw(source24, target32, { 0, 0, 2, 2 });
    // Byte 3 of pixel 1 is the fourth byte of a 32-bit pixel, which the conversion from 24 bits is
    // expected to set to 255.
    EXPECT_EQ(target32.Row(1)[4 + 3], 255);
}

// Every reduction averages exactly (halves up), small areas and large ones alike.
TEST(StretchDraw, ShrinkingGivesTheRoundedAverageOfEachSpan)
{
    const struct {
        int width, height, boxWidth, boxHeight;
    } cases[]
        = { { 256, 171, 160, 107 }, { 500, 375, 160, 120 }, { 7, 5, 3, 2 }, { 300, 300, 4, 5 }, { 4000, 30, 3, 1 } };
    for (const auto& c : cases) {
        Bitmap source(c.width, c.height);
        uint32_t seed = 12345;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width * 3; ++x) {
                // A fixed linear congruential generator, so every run draws the same picture; its
                // top byte then picks 255 for 96 of its 256 values, 0 for the next 96, and
                // otherwise bits 16 to 23.
                seed = seed * 1664525u + 1013904223u;
                // Mostly extreme values, so sums sit at the edges of the rounding.
                source.Row(y)[x] = (seed >> 24) < 96 ? 255 : (seed >> 24) < 192 ? 0 : static_cast<uint8_t>(seed >> 16);
            }
        Bitmap target(c.boxWidth, c.boxHeight);
        StretchDraw(source, target, { 0, 0, c.boxWidth, c.boxHeight });
        for (int ty = 0; ty < c.boxHeight; ++ty)
            for (int tx = 0; tx < c.boxWidth; ++tx)
                for (int ch = 0; ch < 3; ++ch) {
                    // Target pixel tx covers source columns from tx·W/bw up to but not including
                    // (tx+1)·W/bw; 7 columns into 3 gives 0–1, 2–3 and 4–6.
                    const int x0 = tx * c.width / c.boxWidth, x1 = (tx + 1) * c.width / c.boxWidth;
                    const int y0 = ty * c.height / c.boxHeight, y1 = (ty + 1) * c.height / c.boxHeight;
                    uint64_t sum = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            sum += source.Row(y)[x * 3 + ch];
                    const uint64_t area = uint64_t(x1 - x0) * (y1 - y0);
                    // Adding half the area before dividing rounds halves up: a sum of 5 over an
                    // area of 2 gives (5 + 1) / 2 = 3.
                    ASSERT_EQ(target.Row(ty)[tx * 3 + ch], (sum + area / 2) / area)
                        << c.width << "x" << c.height << " at " << tx << "," << ty;
                }
    }
}

// Reducing rows as they arrive gives what drawing the whole picture into the
// box gives, whatever order the rows and pixels come in (interlaced files).
TEST(RowReducer, MatchesStretchDrawInAnyOrder)
{
    const struct {
        int width, height, boxWidth, boxHeight;
    } cases[] = {
        { 333, 517, 160, 120 },
        { 1000, 7, 160, 120 },
        { 161, 121, 160, 120 },
        { 2, 900, 160, 120 },
        { 640, 480, 160, 120 },
        { 5, 5, 2, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Bitmap whole(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width * 3; ++x)
                whole.Row(y)[x] = static_cast<uint8_t>((x * 7919 + y * 104729 + x * y) % 251);
        // FittedInto decides the reduced size, and each reducer below is built with that size so
        // its output can be compared whole.
        const Bitmap expected = testimaging::FittedInto(whole, c.boxWidth, c.boxHeight);
        const int tw = expected.Width(), th = expected.Height();

        RowReducer inOrder(c.width, c.height, tw, th, 3);
        for (int y = 0; y < c.height; ++y)
            inOrder.Add(y, whole.Row(y), c.width);
        Bitmap reduced;
        inOrder.Finish(reduced);
        // FirstDifference gives -1 when the two bitmaps match.
        EXPECT_EQ(testimaging::FirstDifference(reduced, expected), -1);

        // Rows from the bottom up, each as its odd columns and then its even ones.
        RowReducer scattered(c.width, c.height, tw, th, 3);
        std::vector<uint8_t> part(size_t(c.width) * 3);
        // For width 5 the odd pass hands over columns 1 and 3 as count 2, first 1, step 2, then
        // the even pass columns 0, 2 and 4 as count 3, first 0.
        for (int y = c.height - 1; y >= 0; --y)
            for (int first : { 1, 0 }) {
                int count = 0;
                for (int x = first; x < c.width; x += 2, ++count)
                    std::copy_n(whole.Row(y) + x * 3, 3, part.data() + count * 3);
                scattered.Add(y, part.data(), count, first, 2);
            }
        scattered.Finish(reduced);
        EXPECT_EQ(testimaging::FirstDifference(reduced, expected), -1);

        // Bi-level rows, packed eight pixels to a byte.
        Bitmap bilevel(c.width, c.height);
        RowReducer bits(c.width, c.height, tw, th, 1);
        // One bit a pixel rounded up to whole bytes: width 5 takes 1 byte, width 333 takes 42.
        std::vector<uint8_t> packed(size_t(c.width + 7) / 8);
        for (int y = 0; y < c.height; ++y) {
            std::fill(packed.begin(), packed.end(), 0);
            for (int x = 0; x < c.width; ++x)
                if ((x * 31 + y * 17) % 5 < 2) {
                    // The first pixel of each byte is its top bit: x = 0 sets 0x80, x = 7 sets
                    // 0x01, x = 8 starts the next byte.
                    packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    // The reference shows set bits as white and clear bits as the zeros its rows
                    // already hold.
                    std::fill_n(bilevel.Row(y) + x * 3, 3, 255);
                }
            bits.AddBits(y, packed.data(), c.width);
        }
        bits.Finish(reduced);
        EXPECT_EQ(testimaging::FirstDifference(reduced, testimaging::FittedInto(bilevel, c.boxWidth, c.boxHeight)), -1);
    }
}
