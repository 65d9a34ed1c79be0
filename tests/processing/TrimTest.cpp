#include <gtest/gtest.h>

#include <random>

#include "processing/Trim.h"

using namespace processing;

TEST(Trim, RatioList)
{
    EXPECT_EQ(AspectRatioOf(0, false), (AspectRatio { 1, 1 }));
    EXPECT_EQ(AspectRatioOf(1, false), (AspectRatio { 5, 4 }));
    EXPECT_EQ(AspectRatioOf(2, true), (AspectRatio { 3, 4 }));
    EXPECT_EQ(AspectRatioOf(3, false), (AspectRatio { 3, 2 }));
    EXPECT_EQ(AspectRatioOf(3, true), (AspectRatio { 2, 3 }));
    EXPECT_FALSE(AspectRatioOf(4, false));
    EXPECT_FALSE(AspectRatioOf(-1, true));
    EXPECT_EQ(kAspectItems[3], "　3:2　フィルム");
}

TEST(Trim, InputLabelAndPortraitBox)
{
    const struct {
        int width, height;
        const char* text;
        bool portrait;
    } cases[] = {
        { 3008, 2000, "3008×2000 (3:2)", false },
        { 2000, 3008, "2000×3008", true }, // 66.49 %: no ratio
        { 2000, 3000, "2000×3000 (3:2)", true }, // 66.67 % rounds to 67
        { 640, 480, "640×480 (4:3)", false },
        { 480, 640, "480×640 (4:3)", true },
        { 1280, 1024, "1280×1024 (5:4)", false },
        { 1024, 1280, "1024×1280 (5:4)", true },
        { 1000, 1000, "1000×1000 (1:1)", false },
        { 1001, 1000, "1001×1000 (1:1)", false },
        { 1600, 900, "1600×900", false },
        { 2400000, 10000, "2400000×10000", false }, // 240:1, well inside the range of a double
        { 0, 0, "0×0", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputSizeText(c.width, c.height), c.text);
        EXPECT_EQ(PortraitAtStart(c.width, c.height), c.portrait) << c.text;
    }
    EXPECT_EQ(ShapePercent(2400000, 10000), 24000);
}

TEST(Trim, LargestCentredRectangle)
{
    const struct {
        int width, height, ratio;
        bool portrait;
        PixelRect rect;
    } cases[] = {
        { 3008, 2000, 3, false, { 4, 0, 3000, 2000 } }, { 640, 480, 0, false, { 80, 0, 480, 480 } },
        { 640, 480, 3, true, { 160, 0, 320, 480 } }, { 480, 640, 2, false, { 0, 140, 480, 360 } }, // the full width
        { 24000, 100, 0, false, { 11950, 0, 100, 100 } }, // a 240:1 panorama
        { 1, 240, 3, false, { 0, 120, 1, 1 } }, // 119.5 rounds to the even 120
        { 5, 5, 3, false, { 0, 1, 5, 3 } }, // 3.33 rounds to 3, centred at 1
    };
    for (const auto& c : cases) {
        const auto rect = TrimRect(c.width, c.height, *AspectRatioOf(c.ratio, c.portrait));
        ASSERT_TRUE(rect);
        EXPECT_EQ(*rect, c.rect) << c.width << "x" << c.height << " ratio " << c.ratio;
    }
    EXPECT_FALSE(TrimRect(0, 100, { 1, 1 }));
    EXPECT_FALSE(TrimRect(100, 0, { 3, 2 }));
}

TEST(Trim, CopiesTheRectangleUnscaled)
{
    std::mt19937 random(3);
    imaging::Bitmap in(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x)
            in.Row(y)[x] = uint8_t(random());
    imaging::Bitmap out;
    ASSERT_TRUE(Trim(in, out, { 0, false }));
    ASSERT_EQ(out.Width(), 5);
    ASSERT_EQ(out.Height(), 5);
    for (int y = 0; y < 5; ++y)
        EXPECT_TRUE(std::equal(out.Row(y), out.Row(y) + 15, in.Row(y) + 3)) << y; // from left 1

    imaging::Bitmap same = in; // the target may be the source
    ASSERT_TRUE(Trim(same, same, { 0, false }));
    EXPECT_EQ(same, out);

    imaging::Bitmap untouched(2, 2);
    const imaging::Bitmap before = untouched;
    EXPECT_FALSE(Trim(imaging::Bitmap(), untouched, {}));
    EXPECT_FALSE(Trim(in, untouched, { 7, false }));
    EXPECT_FALSE(Trim(in, untouched, {}, [](int, int) { return false; }));
    EXPECT_EQ(untouched, before);
}

TEST(Trim, PreviewGeometry)
{
    // 3008 × 2000: f = 3008 / 120 × 1.1 = 27.57; the picture box 109 × 73 (72.53)
    // at (6, 16); the 3:2 box 109 × 73 over it.
    TrimPreview p = TrimPreviewGeometry(3008, 2000, { 3, 2 });
    ASSERT_TRUE(p.Picture && p.Trim);
    EXPECT_EQ(*p.Picture, (PixelRect { 6, 16, 109, 73 }));
    EXPECT_EQ(*p.Trim, (PixelRect { 6, 16, 109, 73 }));
    // 1:1 of the same: 73 × 73 centred.
    p = TrimPreviewGeometry(3008, 2000, { 1, 1 });
    EXPECT_EQ(*p.Trim, (PixelRect { 24, 16, 73, 73 }));
    // Portrait 2000 × 3008: f = 3008 / 106 × 1.1 = 31.22; the box 64 × 96.
    p = TrimPreviewGeometry(2000, 3008, { 2, 3 });
    EXPECT_EQ(*p.Picture, (PixelRect { 28, 5, 64, 96 }));
    EXPECT_EQ(*p.Trim, (PixelRect { 28, 5, 64, 96 }));

    // An 80:1 panorama still shows a box a pixel high; at 240:1 (and a
    // picture as tall and thin) the box would be 0 pixels: nothing is drawn.
    p = TrimPreviewGeometry(2400, 30, { 1, 1 });
    EXPECT_EQ(*p.Picture, (PixelRect { 6, 52, 109, 1 }));
    EXPECT_EQ(*p.Trim, (PixelRect { 60, 52, 1, 1 }));
    p = TrimPreviewGeometry(2400, 10, { 3, 2 });
    EXPECT_FALSE(p.Picture);
    EXPECT_FALSE(p.Trim);
    p = TrimPreviewGeometry(10, 2400, { 1, 1 });
    EXPECT_FALSE(p.Picture);
    EXPECT_FALSE(TrimPreviewGeometry(0, 0, { 1, 1 }).Picture);
}
