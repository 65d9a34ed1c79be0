/*
 * Tests the colour conversions and the CIE charts: the Lab and u'v' values of known colours,
 * titles and text layout over several panel sizes, sampling steps and the 3D cloud's size limit,
 * where dots land, projection and drag rotation of the cloud, and reuse of decoded rows through
 * the picture cache. Every chart draws onto a RasterCanvas, which keeps its texts, a count of
 * lines drawn and its pixels, so each test reads those back rather than a screen.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "analysis/CIEChart.h"
#include "analysis/ColourScience.h"
#include "analysis/HistogramChart.h"
#include "analysis/RasterCanvas.h"
#include "imaging/PictureCache.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"

using namespace analysis;
using testanalysis::RasterCanvas;

TEST(ColourScience, LabOfWhiteBlackAndPrimaries)
{
    // In space 0, white reaches L 100 almost exactly, while a and b are only held within 0.05.
    const TLab white = RgbToLab(1, 1, 1, 0);
    EXPECT_NEAR(white.L, 100, 1e-6);
    EXPECT_NEAR(white.A, 0, 0.05);
    EXPECT_NEAR(white.B, 0, 0.05);
    EXPECT_NEAR(RgbToLab(0, 0, 0, 0).L, 0, 1e-9);
    const TLab red = RgbToLab(1, 0, 0, 0);
    EXPECT_GT(red.A, 0);
    EXPECT_GT(red.B, 0);
    // White is checked in every colour space, so each space's white point must map to L near 100.
    for (int space = 0; space < kColourSpaces; ++space)
        EXPECT_NEAR(RgbToLab(1, 1, 1, space).L, 100, 0.01) << space;

    // YccToLab reports through out whether the sample falls outside the RGB gamut: Y 250, Cb 128,
    // Cr 200 does, and mid grey does not.
    bool out = false;
    YccToLab(250, 128, 200, 0, out);
    EXPECT_TRUE(out);
    YccToLab(128, 128, 128, 0, out);
    EXPECT_FALSE(out);
    EXPECT_EQ(LabDisplayColour(100, 0, 0), (TColour { 247, 255, 233 })); // the fixed display matrix
    EXPECT_EQ(LabDisplayColour(0, 0, 0), (TColour { 0, 0, 0 }));
    // Black's u' and v' come out as exactly zero.
    const TLuv black = RgbToUv(0, 0, 0, 0);
    EXPECT_EQ(black.U, 0);
    EXPECT_EQ(black.V, 0);
}

namespace {

// The chart's title as drawn, its lines joined by spaces.
std::string TitleOf(const RasterCanvas& canvas)
{
    // Title lines are recognised only by point size 8 and the label grey, so any other text drawn
    // in that style would be joined in too.
    std::string title;
    for (const auto& t : canvas.texts)
        if (t.pointSize == 8 && t.colour == kLabelGrey)
            title += (title.empty() ? "" : " ") + t.text;
    return title;
}

} // namespace

TEST(CIEChart, TitlesFitAndKeepClearOfTheAxisLabels)
{
    const struct {
        int width, height;
    } sizes[] = { { 262, 81 }, { 263, 160 }, { 200, 200 }, { 400, 400 }, { 800, 300 } };
    imaging::Bitmap grey(8, 8);
    grey.Fill(128, 128, 128);
    for (const auto& size : sizes)
        for (auto draw : { DrawAbDistribution, DrawUvDistribution }) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height)
                + (draw == DrawAbDistribution ? " a*b*" : " u'v'"));
            RasterCanvas canvas(size.width, size.height);
            // An empty progress callback, SourceYcc and space 1 select the "AdobeRGB/YCbCr Direct"
            // wording checked below.
            draw(ChartPictureOf(grey), size.width, size.height, {}, SourceYcc, 1, canvas);
            const std::string title = draw == DrawAbDistribution ? "CIE L*a*b* Color distribution AdobeRGB/YCbCr Direct"
                                                                 : "CIE u' v' Color distribution AdobeRGB/YCbCr Direct";
            EXPECT_EQ(TitleOf(canvas), title);
            const auto box = [&](const auto& t) {
                // Each box is left, top, right and bottom, measured with the canvas's own text
                // metrics.
                return std::array<int, 4> { t.x, t.y, t.x + canvas.TextWidth(t.text, t.pointSize),
                    t.y + canvas.TextHeight(t.pointSize) };
            };
            // Every text inside the panel across, and no two texts meeting.
            const auto& texts = canvas.texts;
            for (size_t i = 0; i < texts.size(); ++i) {
                const auto a = box(texts[i]);
                EXPECT_GE(a[0], 0) << texts[i].text;
                EXPECT_LE(a[2], size.width) << texts[i].text;
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    const auto b = box(texts[j]);
                    // Two boxes are apart when one ends at or before the other starts on either
                    // axis, so boxes that only share an edge still count as apart.
                    const bool apart = a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
                    EXPECT_TRUE(apart) << "\"" << texts[i].text << "\" meets \"" << texts[j].text << "\"";
                }
            }
        }
}

TEST(CIEChart, SamplingSteps)
{
    struct Case {
        int height, step;
    };
    // Heights of 150 and 199 sample every row, 400 every second row and 1000 every fifth.
    for (const Case c : { Case { 150, 1 }, Case { 199, 1 }, Case { 400, 2 }, Case { 1000, 5 } })
        EXPECT_EQ(ChartStep(c.height), c.step) << c.height;

    // 3D: every sixteenth pixel of a 1000-high picture; a panorama stays bounded.
    imaging::Bitmap square(1000, 1000);
    TLabCloud cloud;
    BuildLabCloud(cloud, ChartPictureOf(square), SourceRgb, 0, {});
    // 1000 / 16 is 62.5, which rounds to 62, so the square gives 62 × 62 = 3844 points.
    EXPECT_EQ(cloud.Points.size(), size_t(62 * 62)); // round(1000 / 16), halves to even, per side
    imaging::Bitmap panorama(100000, 100);
    BuildLabCloud(cloud, ChartPictureOf(panorama), SourceRgb, 0, {});
    // The 100000 × 100 panorama must stay within kMaxCloudPoints yet keep more than 1000 points,
    // and the cloud must still be marked Ready.
    EXPECT_LE(int64_t(cloud.Points.size()), kMaxCloudPoints);
    EXPECT_GT(cloud.Points.size(), 1000u);
    EXPECT_TRUE(cloud.Ready);
}

TEST(CIEChart, NoSourceShowsOnlyNotSelect)
{
    for (auto draw : { DrawAbDistribution, DrawUvDistribution }) {
        RasterCanvas canvas(300, 200);
        imaging::Bitmap picture(10, 10);
        draw(ChartPictureOf(picture), 300, 200, {}, SourceNone, 0, canvas);
        // With no source, the single "Not Select" text is the only thing drawn, and no lines at
        // all.
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, "Not Select");
        EXPECT_EQ(canvas.lines, 0);
    }
}

TEST(CIEChart, DotsLandWhereTheirColoursLie)
{
    // a*b*: a red picture puts its dots right of and above the centre.
    imaging::Bitmap red(20, 20);
    red.Fill(255, 0, 0);
    RasterCanvas ab(400, 400);
    int rowsReported = 0;
    DrawAbDistribution(
        ChartPictureOf(red), 400, 400,
        [&](int, int height) {
            EXPECT_EQ(height, 20);
            return ++rowsReported > 0;
        },
        SourceRgb, 0, ab);
    EXPECT_EQ(rowsReported, 20);
    const TLab lab = RgbToLab(1, 0, 0, 0);
    const double d = 2;
    // The expected dot mirrors the chart's mapping: centre 200, scale d = 2, and an a* or b* of
    // 127 spans 90 units before d. y is negated, so a positive b* sits above the centre.
    const int x = 200 + int(std::nearbyint(d * lab.A / 127 * 90)),
              y = 200 + int(std::nearbyint(-(lab.B / 127 * 90 * d)));
    EXPECT_GT(x, 200);
    EXPECT_LT(y, 200);
    // At (x − 1, y − 1) the dot shows LabDisplayColour at L 80, whatever the pixel's own
    // lightness.
    EXPECT_EQ(ab.At(x - 1, y - 1), LabDisplayColour(80, lab.A, lab.B));
    EXPECT_EQ(TitleOf(ab), "CIE L*a*b* Color distribution sRGB(D65)");

    // An out-of-gamut YCbCr sample is a white dot; the title says so.
    imaging::YccPicture ycc { 4, 4, std::vector<uint8_t>(48) };
    for (size_t i = 0; i < ycc.Pixels.size(); i += 3) {
        ycc.Pixels[i] = 250;
        ycc.Pixels[i + 1] = 128;
        ycc.Pixels[i + 2] = 200;
    }
    RasterCanvas direct(400, 400);
    DrawAbDistribution(ChartPictureOf(ycc), 400, 400, {}, SourceYcc, 1, direct);
    EXPECT_EQ(TitleOf(direct), "CIE L*a*b* Color distribution AdobeRGB/YCbCr Direct");
    bool out = false;
    const TLab yl = YccToLab(250, 128, 200, 1, out);
    const int yx = 200 + int(std::nearbyint(d * yl.A / 127 * 90)),
              yy = 200 + int(std::nearbyint(-(yl.B / 127 * 90 * d)));
    // The out-of-gamut sample is drawn in plain white, not in its display colour.
    EXPECT_EQ(direct.At(yx, yy), kWhite);
}

TEST(CIEChart, UvLeavesOutBlackAndDrawsTheLocus)
{
    imaging::Bitmap black(30, 30);
    RasterCanvas uv(400, 400);
    DrawUvDistribution(ChartPictureOf(black), 400, 400, {}, SourceRgb, 0, uv);
    // Black would land at the origin: no pixel anywhere has its dot colour.
    const TColour dot = LabDisplayColour(80, 0, 0);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 400; ++y)
            ASSERT_FALSE(uv.At(x, y) == dot) << x << "," << y;
    // The locus passes the green corner near u' 0.03, v' 0.58 (about 520 nm).
    bool locus = false;
    // The search covers only the top 150 rows, where the locus grey of 190 should appear.
    for (int x = 0; x < 400 && !locus; ++x)
        for (int y = 0; y < 150 && !locus; ++y)
            locus = uv.At(x, y) == (TColour { 190, 190, 190 });
    EXPECT_TRUE(locus);
    EXPECT_TRUE(uv.HasText("0.6"));
}

TEST(CIEChart, ProjectionAndRotation)
{
    TLabCloud cloud;
    // A default cloud projects the origin onto the centre of the 500 × 500 panel.
    const auto centre = ProjectPoint(cloud, 0, 0, 0, 500, 500);
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, (TPoint { 250, 250 }));
    // A point at the eye (x2 + D near 0) is left out instead of overflowing.
    cloud.Theta1 = 0;
    cloud.Theta2 = 0;
    cloud.Theta3 = 0;
    // With all three angles at zero, x of −500 and −499.5 land at or next to the eye and give no
    // point, while −498 still projects.
    EXPECT_FALSE(ProjectPoint(cloud, -500, 0, 0, 500, 500));
    EXPECT_FALSE(ProjectPoint(cloud, -499.5, 0, 0, 500, 500));
    EXPECT_TRUE(ProjectPoint(cloud, -498, 10, 10, 500, 500));

    struct Case {
        double theta1, theta2;
        int dx, dy;
        double want1, want2;
    };
    // A drag from (100, 100) adds dy to Theta1 and subtracts dx from Theta2, modulo 360. For
    // example, 10 − 30 gives 340, and 260 − 300 gives 320.
    const Case cases[] = {
        { 190, 260, -200, 0, 190, 100 }, // 460 wraps to 100
        { 190, 260, 300, 0, 190, 320 },
        { 10, 20, 0, -30, 340, 20 },
        { 350, 20, 0, 20, 10, 20 },
    };
    for (const Case& c : cases) {
        RotateCloud(cloud, c.theta1, c.theta2, 100, 100, 100 + c.dx, 100 + c.dy);
        EXPECT_DOUBLE_EQ(cloud.Theta1, c.want1);
        EXPECT_DOUBLE_EQ(cloud.Theta2, c.want2);
    }
    RasterCanvas before(100, 100);
    // An empty cloud renders without drawing a single line.
    RenderLabCloud(TLabCloud {}, before);
    EXPECT_EQ(before.lines, 0);
}

namespace {

std::vector<TColour> Raster(const RasterCanvas& canvas)
{
    // Pixels are flattened row by row so that two canvases can be compared whole.
    std::vector<TColour> out;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            out.push_back(canvas.At(x, y));
    return out;
}

} // namespace

// With the decoded-picture cache, the rows a chart read are read once: a
// change of mode takes them from the cache while the file is unchanged
// (here its pixels are spoilt behind an unchanged size and time, which only
// the cache survives), and the file is read again once it changed.
TEST(CieChart, ReadsTheFileOncePerChangeOfIt)
{
    testsupport::TempDir dir;
    const auto path = dir.Path() / "red.jpg";
    testsupport::WriteFile(path, testimaging::EncodeJpeg(64, 48, [](int x, int, uint8_t* s) {
        s[0] = 220;
        s[1] = static_cast<uint8_t>(x * 2);
        s[2] = 40;
    }));
    // The cache has a budget of 1 << 20 bytes, and its callback returns false.
    imaging::PictureCache cache([](auto&&...) { return false; }, 1 << 20);
    TLabCloud cloud;
    const auto paint = [&](int mode) {
        RasterCanvas canvas(200, 200);
        EXPECT_TRUE(PaintCieChart(canvas, mode, path.string(), true, false, 0, cloud, {}, &cache));
        return Raster(canvas);
    };
    // The first paint decodes the file; the u'v' paint that follows should take its rows from the
    // cache.
    const auto ab = paint(ModeAb);
    paint(ModeUv);
    auto bytes = testsupport::ReadFile(path);
    const auto time = std::filesystem::last_write_time(path);
    // From the middle to two bytes before the end, the file's bytes are zeroed, which spoils the
    // pixels but keeps the size.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end() - 2, uint8_t(0));
    testsupport::WriteFile(path, bytes);
    // The old write time is restored, so size and time still match the cached entry.
    std::filesystem::last_write_time(path, time);
    // An unchanged raster is only possible if the cached rows were used instead of the spoilt
    // file.
    EXPECT_EQ(paint(ModeAb), ab);
    // A write time five seconds later counts as a change, so the spoilt file is decoded again and
    // the chart differs.
    std::filesystem::last_write_time(path, time + std::chrono::seconds(5));
    RasterCanvas canvas(200, 200);
    PaintCieChart(canvas, ModeAb, path.string(), true, false, 0, cloud, {}, &cache);
    EXPECT_NE(Raster(canvas), ab);
}
