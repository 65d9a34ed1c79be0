/*
 * Tests for the bitmap transforms, which work in place: quarter turns by any count, a vertical
 * flip and a horizontal mirror. They also cover OrientedPlacement, which puts each incoming row
 * straight into its oriented position, and TrueColourCopy from 32 to 24 bits. Numbered stores each
 * pixel's own coordinates in its bytes, so a pixel that lands anywhere but its expected target
 * shows up. SamePixel compares one pixel of one bitmap with one pixel of another. Each result is
 * checked for width, height, stride from StrideFor, and the position of every pixel.
 */
#include "imaging/BitmapTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using imaging::Bitmap;

namespace {

// Every pixel carries its own coordinates, so any misplaced pixel shows.
Bitmap Numbered(int w, int h, int bpp)
{
    Bitmap b(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row(y) points at the start of row y, and pixel x starts BytesPerPixel times x bytes
            // further on.
            uint8_t* p = b.Row(y) + x * b.BytesPerPixel();
            // The values wrap at 256, so pixels are unique only while both sizes stay below 256,
            // which holds for every size used here.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            if (bpp == 32)
                p[3] = static_cast<uint8_t>(x + y);
        }
    return b;
}

bool SamePixel(const Bitmap& a, int ax, int ay, const Bitmap& b, int bx, int by)
{
    const int n = a.BytesPerPixel();
    // Uses a's bytes per pixel for both bitmaps, so the two must have the same depth.
    return std::equal(a.Row(ay) + ax * n, a.Row(ay) + ax * n + n, b.Row(by) + bx * n);
}

} // namespace

TEST(BitmapTransform, TurnsFlipsAndMirrorsMapEveryPixel)
{
    // Odd sizes and a width past one tile, so padding, middle rows and tile edges are crossed.
    for (int bpp : { 24, 32 }) {
        const Bitmap src = Numbered(67, 5, bpp);
        const int w = src.Width(), h = src.Height();
        struct Case {
            const char* name;
            void (*apply)(Bitmap&);
            int outW, outH;
            // The target position of source pixel (x, y).
            void (*map)(int x, int y, int w, int h, int& tx, int& ty);
        };
        // Each map sends a source pixel to its target. For example, "cw" sends (x, y) to (h-1-y,
        // x), so in the 67 × 5 source, (0, 0) lands at (4, 0), the top-right of the 5 × 67 result.
        const Case cases[] = {
            { "cw", [](Bitmap& b) { imaging::RotateClockwise(b, 1); }, h, w,
                [](int x, int y, int, int h, int& tx, int& ty) { tx = h - 1 - y, ty = x; } },
            { "ccw", [](Bitmap& b) { imaging::RotateClockwise(b, -1); }, h, w,
                [](int x, int y, int w, int, int& tx, int& ty) { tx = y, ty = w - 1 - x; } },
            { "half", [](Bitmap& b) { imaging::RotateClockwise(b, 2); }, w, h,
                [](int x, int y, int w, int h, int& tx, int& ty) { tx = w - 1 - x, ty = h - 1 - y; } },
            { "flip", imaging::FlipVertical, w, h,
                [](int x, int y, int, int h, int& tx, int& ty) { tx = x, ty = h - 1 - y; } },
            { "mirror", imaging::MirrorHorizontal, w, h,
                [](int x, int y, int w, int, int& tx, int& ty) { tx = w - 1 - x, ty = y; } },
        };
        for (const Case& c : cases) {
            Bitmap b = src;
            c.apply(b);
            ASSERT_EQ(b.Width(), c.outW) << c.name;
            ASSERT_EQ(b.Height(), c.outH) << c.name;
            // The stride must follow the new width, since a turned bitmap's row padding changes
            // with it.
            ASSERT_EQ(b.Stride(), Bitmap::StrideFor(c.outW, bpp)) << c.name;
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int tx, ty;
                    c.map(x, y, w, h, tx, ty);
                    // Mismatches are counted, not asserted one by one, so a wrong mapping gives
                    // one failure per case instead of thousands.
                    wrong += !SamePixel(src, x, y, b, tx, ty);
                }
            EXPECT_EQ(wrong, 0) << c.name << " at " << bpp << " bits";
        }
    }
}

TEST(BitmapTransform, FourQuarterTurnsAndDoubleFlipsRestore)
{
    const Bitmap src = Numbered(130, 71, 24);
    Bitmap b = src;
    // Four clockwise quarter turns bring the bitmap back to where it started.
    for (int i = 0; i < 4; ++i)
        imaging::RotateClockwise(b, 1);
    EXPECT_EQ(b, src);
    // Turns of 3 and 5 add up to 8 quarter turns, two full turns, so the bitmap must come back
    // unchanged.
    imaging::RotateClockwise(b, 3);
    imaging::RotateClockwise(b, 5);
    EXPECT_EQ(b, src);
    // A flip followed by a mirror must equal a half turn.
    imaging::FlipVertical(b);
    imaging::MirrorHorizontal(b);
    Bitmap half = src;
    imaging::RotateClockwise(half, 2);
    EXPECT_EQ(b, half);

    // A default-constructed bitmap is empty, and every transform must leave it empty.
    Bitmap empty;
    imaging::RotateClockwise(empty, 1);
    imaging::FlipVertical(empty);
    imaging::MirrorHorizontal(empty);
    EXPECT_TRUE(empty.Empty());
}

// Rows placed as they come with OrientedPlacement give the bitmap OrientBitmap
// makes of the whole picture, for every turn, flip and mirror.
TEST(BitmapTransform, OrientedPlacementAgreesWithOrientBitmap)
{
    for (int width : { 1, 5 })
        for (int rotation = 0; rotation < 4; ++rotation)
            for (bool flipped : { false, true })
                for (bool mirrored : { false, true }) {
                    const Bitmap photo = Numbered(width, 3, 24);
                    Bitmap expected = photo;
                    imaging::OrientBitmap(expected, rotation, flipped, mirrored);
                    // OrientedPlacement takes the source size and orientation, and its Width and
                    // Height give the size of the oriented output.
                    const imaging::OrientedPlacement place(width, 3, rotation, flipped, mirrored);
                    Bitmap placed(place.Width(), place.Height());
                    // PixelStep is the signed byte distance in the output between one source pixel
                    // and the next one in the same row.
                    const ptrdiff_t step = place.PixelStep(placed);
                    for (int y = 0; y < 3; ++y) {
                        // RowStart gives the output address where source row y's first pixel goes.
                        uint8_t* out = place.RowStart(placed, y);
                        for (int x = 0; x < width; ++x, out += step)
                            std::memcpy(out, photo.Row(y) + 3 * x, 3);
                    }
                    EXPECT_EQ(placed, expected) << width << " " << rotation << flipped << mirrored;
                }
}

TEST(BitmapTransform, TrueColourCopyDropsTheFourthByte)
{
    Bitmap wide(3, 2, 32);
    // This is pixel (2, 1); in a 32-bit bitmap each pixel takes 4 bytes.
    uint8_t* p = wide.Row(1) + 2 * 4;
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 128;
    const Bitmap copy = imaging::TrueColourCopy(wide);
    ASSERT_EQ(copy.BitsPerPixel(), 24);
    ASSERT_EQ(copy.Width(), 3);
    ASSERT_EQ(copy.Height(), 2);
    EXPECT_EQ(copy.Stride(), 12); // 9 bytes of pixels, padded
    const uint8_t* q = copy.Row(1) + 2 * 3;
    EXPECT_EQ((std::vector<int> { q[0], q[1], q[2] }), (std::vector<int> { 10, 20, 30 }));
    // Pixels that were never written read as 0 in the copy.
    EXPECT_EQ(copy.Row(0)[0], 0);
    // A 24-bit picture comes back as it is.
    EXPECT_EQ(imaging::TrueColourCopy(copy), copy);
}
