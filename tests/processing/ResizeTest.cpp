#include <gtest/gtest.h>

#include "processing/Resize.h"

using namespace processing;

namespace {

struct Spins {
    int percent, width, height;
    bool byRatio, ok;
};

void ExpectSpins(const ResizeSpins& s, const Spins& e, const char* what)
{
    EXPECT_EQ(s.Percent(), e.percent) << what;
    EXPECT_EQ(s.Width(), e.width) << what;
    EXPECT_EQ(s.Height(), e.height) << what;
    EXPECT_EQ(s.ByRatio(), e.byRatio) << what;
    EXPECT_EQ(s.OkEnabled(), e.ok) << what;
}

} // namespace

TEST(ResizeSpins, CouplingAndTheOkRule)
{
    ResizeSpins s(1280, 960);
    ExpectSpins(s, { 100, 1280, 960, true, false }, "opened");
    EXPECT_EQ(s.SizeMaximum(), 5000);
    s.WidthChanged(640);
    ExpectSpins(s, { 50, 640, 480, false, true }, "width 640");
    s.PercentChanged(100);
    ExpectSpins(s, { 100, 1280, 960, true, false }, "back to 100 %");
    s.WidthChanged(1283); // 100.23 % rounds back to 100
    ExpectSpins(s, { 100, 1283, 962, false, false }, "width 1283");
    s.HeightChanged(480);
    ExpectSpins(s, { 50, 640, 480, false, true }, "height 480");
    s.PercentChanged(33);
    ExpectSpins(s, { 33, 422, 317, true, true }, "33 %"); // 422.4 and 316.8
    s.WidthChanged(5000);
    ExpectSpins(s, { 391, 5000, 3750, false, false }, "width 5000");
    s.HeightChanged(3750);
    EXPECT_FALSE(s.OkEnabled()) << "height 3750 keeps width 5000";
    s.HeightChanged(2); // width 2.67 → 3, percent 0
    ExpectSpins(s, { 0, 3, 2, false, false }, "height 2");
    s.PercentChanged(0); // both sizes 0, held at the edits' minimum
    ExpectSpins(s, { 0, 2, 2, true, false }, "0 %");
    s.PercentChanged(1); // 12.8 and 9.6
    ExpectSpins(s, { 1, 13, 10, true, true }, "1 %");
    s.PercentChanged(1500); // beyond the percent edit
    ExpectSpins(s, { 1000, 5000, 5000, true, false }, "1000 %");
}

// A photo larger than 5000 shows its own size, and the OK rule still holds.
TEST(ResizeSpins, LargePhotoAndEmptyPicture)
{
    ResizeSpins s(6000, 4000);
    EXPECT_EQ(s.SizeMaximum(), 6000);
    ExpectSpins(s, { 100, 6000, 4000, true, false }, "opened");
    s.PercentChanged(50);
    ExpectSpins(s, { 50, 3000, 2000, true, true }, "50 %");
    s.PercentChanged(90);
    ExpectSpins(s, { 90, 5400, 3600, true, false }, "90 %: wider than 4999");
    s.WidthChanged(7000);
    EXPECT_EQ(s.Width(), 6000);

    ResizeSpins empty(0, 0);
    EXPECT_FALSE(empty.OkEnabled());
    empty.PercentChanged(50);
    empty.WidthChanged(100);
    empty.HeightChanged(100);
    EXPECT_FALSE(empty.OkEnabled());
}

TEST(Resize, ResamplesWithTheChosenFilter)
{
    imaging::Bitmap in(4, 2);
    in.Fill(30, 60, 90);
    imaging::Bitmap out;
    ASSERT_TRUE(Resize(in, out, { 8, 4, imaging::ResampleFilter::None }));
    EXPECT_EQ(out.Width(), 8);
    EXPECT_EQ(out.Row(3)[7 * 3 + 2], 30);
    EXPECT_FALSE(Resize(in, out, { 0, 4 }));
    EXPECT_EQ(out.Width(), 8);
    EXPECT_EQ(ResizeParams {}.Filter, imaging::ResampleFilter::BSpline);
}
