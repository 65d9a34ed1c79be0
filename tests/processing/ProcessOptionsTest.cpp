#include <gtest/gtest.h>

#include "processing/ProcessOptions.h"

using namespace processing;

TEST(ProcessOptions, Trim)
{
    const auto portrait = ParseTrimOption("4:3:portrait");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->RatioIndex, 2);
    EXPECT_TRUE(portrait->Portrait);
    const auto square = ParseTrimOption("1:1");
    ASSERT_TRUE(square);
    EXPECT_EQ(square->RatioIndex, 0);
    EXPECT_FALSE(square->Portrait);
    for (const char* bad : { "", "3:2:upright", "2:3", "16:9", "3", "3:2:", "x:2", "3:2:portrait:1" })
        EXPECT_FALSE(ParseTrimOption(bad)) << bad;
}

TEST(ProcessOptions, Resize)
{
    const auto size = ParseResizeOption("1200x800");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->SizeFor(6000, 4000), (std::pair { 1200, 800 }));
    const auto half = ParseResizeOption("33%");
    ASSERT_TRUE(half);
    EXPECT_EQ(half->SizeFor(1280, 960), (std::pair { 422, 317 })); // as the percent edit gives it
    EXPECT_EQ(ParseResizeOption("1%")->SizeFor(20, 30), (std::pair { 1, 1 })); // 0.2 and 0.3: still a pixel
    for (const char* bad : { "", "%", "0%", "-5%", "1200", "1200x", "x800", "0x800", "12.5x8", "1200x800x3", "50 %" })
        EXPECT_FALSE(ParseResizeOption(bad)) << bad;
}

TEST(ProcessOptions, Correction)
{
    const auto params = ParseCorrectionOption("-10,5,0,-2.5,0.51,0.25");
    ASSERT_TRUE(params);
    EXPECT_EQ(*params, (CorrectionParams { -10, 5, 0, -2.5, 0.51, 0.25 }));
    for (const char* bad :
        { "", "1,2,3,4,5", "1,2,3,4,5,6,7", "0,0,0,0,-1,0", "0,0,0,0,nan,0", "0,0,a,0,0.5,0", "0,0,0,0,0.5,inf" })
        EXPECT_FALSE(ParseCorrectionOption(bad)) << bad;
}
