/*
 * Samples a 24-bit picture on a regular grid, turns each sample into CIE L*a*b* or u'v' through
 * the colour-science helpers, and plots it in one of three ways: as small squares over an a*b*
 * disc grid, as squares in a u'v' diagram closed by the 400–700 nm spectral locus, or as points
 * kept in a TLabCloud for a perspective view. SamplePicture drives all three paths. PixelLab gives
 * the 2D charts their dot colour, and DrawGamutAndHueRing lays the RGB cube edges and a hue ring
 * over either chart through a mapping chosen by that chart. RenderLabCloud draws nothing until
 * BuildLabCloud has set Ready, and RotateCloud changes the angles that ProjectPoint reads on the
 * next render.
 */
#include "analysis/CIEChart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/ColourScience.h"
#include "analysis/Histogram.h"

namespace analysis {

namespace {

// The CIE 1964 10° observer (x̄, ȳ, z̄) at 1 nm, generated from the table file.
struct TObserverRow {
    // Compared against 400 and 700 when the locus is built; rows outside that range are never
    // drawn.
    int nm;
    double x, y, z;
};
// Filled at compile time from the included table; DrawUvDistribution is its only reader here.
constexpr TObserverRow kObserver[] = {
#include "analysis/ObserverTable.inc"
};

int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

constexpr int kNoticeSize = 20;
constexpr TColour kTickGrey { 221, 221, 221 };

// The sampled pixels of a picture, decoded into colour values by `visit`.
template <typename Visit>
void SamplePicture(const TChartPicture& picture, int step, const platform::Progress& progress, Visit visit)
{
    // Row and column counts are rounded, not floored. With Height 7 and step 2, 3.5 rounds to 4
    // rows at y 0, 2, 4, 6. With Height 1 and step 3, 0.33 rounds to 0, so nothing is sampled.
    const int rows = RoundEven(double(picture.Height) / step);
    const int columns = RoundEven(double(picture.Width) / step);
    for (int r = 0; r < rows; ++r) {
        // The min keeps y inside the picture if rounding ever adds a row whose r * step passes the
        // last row.
        const int y = std::min(r * step, picture.Height - 1);
        // Row divides y by RowStep, so a picture that holds only every RowStep-th row still
        // answers in full-picture coordinates.
        const uint8_t* row = picture.Row(y);
        for (int c = 0; c < columns; ++c)
            visit(row + size_t(std::min(c * step, picture.Width - 1)) * 3);
        // Progress is reported once per sampled row, with that row's picture y and the full
        // height.
        if (progress)
            progress(y, picture.Height);
    }
}

// Anything else (a different bit depth, no pixels, a zero size) makes the 2D charts print "Not
// Support" and leaves the cloud empty.
bool Supported(const TChartPicture& picture)
{
    return picture.BitsPerPixel == 24 && picture.Pixels && picture.Width > 0 && picture.Height > 0;
}

// The dot colour and L*a*b* of one sampled pixel, as both 2D charts colour it.
TLab PixelLab(const uint8_t* p, int source, int colorSpace, TColour& colour)
{
    // For YCbCr samples, YccToLab sets out; such samples are painted white instead of their Lab
    // colour.
    if (source == SourceYcc) {
        bool out = false;
        const TLab lab = YccToLab(p[0], p[1], p[2], colorSpace, out);
        colour = out ? kWhite : LabDisplayColour(80, lab.A, lab.B);
        return lab;
    }
    // Bytes are stored blue, green, red, so p[2] is passed as red.
    const TLab lab = ByteRgbToLab(p[2], p[1], p[0], colorSpace);
    // The dot colour uses 80 in place of the pixel's own L, so dots of the same a*, b* share a
    // colour whatever their lightness.
    colour = LabDisplayColour(80, lab.A, lab.B);
    return lab;
}

// The six edges of the RGB cube from a saturated corner towards white, and the hue ring.
template <typename Map> void DrawGamutAndHueRing(ChartCanvas& canvas, int colorSpace, Map map)
{
    struct Edge {
        TColour pen;
        int fixedMask; // which of R, G, B stay at 1 (bit 0 R, 1 G, 2 B)
    };
    // Each mask holds one or two channels at 1 while the rest sweep together. Mask 4 with a blue
    // pen runs from pure blue to white; mask 3 (R and G) runs from yellow to white.
    const Edge edges[] = {
        { { 0, 0, 255 }, 4 },
        { { 0, 255, 0 }, 2 },
        { { 255, 0, 0 }, 1 },
        { { 255, 255, 0 }, 3 },
        { { 0, 255, 255 }, 6 },
        { { 255, 0, 255 }, 5 },
    };
    canvas.SetPenMode(TPenMode::Copy);
    for (const Edge& edge : edges) {
        canvas.SetPen(edge.pen);
        std::vector<TPoint> points;
        for (int i = 0; i <= 64; ++i) {
            // i runs 0..64, so v goes from 0 to 256/255 in steps of 4/255, 65 points per edge.
            const double v = 4.0 * i / 255;
            const double r = edge.fixedMask & 1 ? 1 : v, g = edge.fixedMask & 2 ? 1 : v, b = edge.fixedMask & 4 ? 1 : v;
            points.push_back(map(r, g, b, colorSpace));
        }
        canvas.Polyline(points);
    }
    // 361 hues from 0 to 360, so the last segment closes the ring on its starting point. Each
    // segment is drawn in its own hue.
    for (int h = 0; h <= 360; ++h) {
        const TColour c = HueColour(h);
        canvas.SetPen(c, 2);
        const TPoint p = map(c.R / 255.0, c.G / 255.0, c.B / 255.0, colorSpace);
        if (h == 0)
            canvas.MoveTo(p.X, p.Y);
        else
            canvas.LineTo(p.X, p.Y);
    }
    // Leaves the thin grid pen in place for whatever the caller draws next.
    canvas.SetPen(kGridGrey, 1);
}

std::string Title(const char* chart, int source, int colorSpace)
{
    // The chart strings passed in end in a space, which separates them from the colour-space
    // title.
    std::string title = std::string(chart) + ColourSpaceTitle(colorSpace);
    if (source == SourceYcc)
        title += "/YCbCr Direct";
    return title;
}

constexpr int kTitleSize = 8;

// The title broken at spaces into lines no wider than `room` (a word wider
// than that gets a line of its own).
std::vector<std::string> TitleLines(ChartCanvas& canvas, const std::string& title, int room)
{
    // Greedy wrap. "A B C" with room for "A B" only: line "A" grows to "A B"; "A B C" is too wide,
    // so "A B" is pushed and start moves past the space; "C" takes the last line. An empty title
    // gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < title.size()) {
        size_t end = title.find(' ', start);
        std::string line = title.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The first word is always kept, even when it alone exceeds room.
        while (end != std::string::npos) {
            const size_t next = title.find(' ', end + 1);
            const std::string longer
                = title.substr(start, next == std::string::npos ? std::string::npos : next - start);
            if (canvas.TextWidth(longer, kTitleSize) > room)
                break;
            line = longer;
            end = next;
        }
        lines.push_back(line);
        // Skips the space that ended the line; at the end of the title, start jumps to size() to
        // stop the loop.
        start = end == std::string::npos ? title.size() : end + 1;
    }
    return lines;
}

// Draws lines of the title from `top` down, left-aligned at x or right-aligned
// to it, each on black so that grid lines do not run through it.
void DrawTitle(ChartCanvas& canvas, const std::vector<std::string>& lines, int x, int top, bool alignRight)
{
    const int height = canvas.TextHeight(kTitleSize);
    int y = top;
    for (const std::string& line : lines) {
        const int width = canvas.TextWidth(line, kTitleSize);
        // A right-aligned line wider than x is pushed to start at 0 rather than off the canvas.
        const int left = std::max(alignRight ? x - width : x, 0);
        // The black box reaches one pixel past the text on each side, which covers grid lines
        // under the text.
        canvas.FillRect(left - 1, y, left + width + 1, y + height, kBlack);
        canvas.TextOut(left, y, line, kTitleSize, kLabelGrey);
        y += height;
    }
}

} // namespace

TChartPicture ChartPictureOf(const imaging::Bitmap& bitmap)
{
    return { bitmap.Data(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), bitmap.BitsPerPixel() };
}

TChartPicture ChartPictureOf(const imaging::YccPicture& picture)
{
    // Rows are packed three bytes per pixel with no padding. RowStep is raised to at least 1 so
    // Row never divides by zero.
    return { picture.Pixels.data(), picture.Width, picture.Height, picture.Width * 3, 24,
        std::max(1, picture.RowStep) };
}

int ChartStep(int height)
{
    // Integer division: a height of 3000 gives 15 (about 200 rows), and any height under 400 gives
    // 1.
    return std::max(1, height / 200);
}

int CloudStep(int width, int height)
{
    // About 60 rows with the same step across; a larger step for a long
    // panorama, so that the cloud stays within its point limit.
    int step = std::max(1, height / 60);
    // Counts rows times columns exactly as SamplePicture does, in 64 bits. Example: for 20000×600,
    // step starts at 10 and grows by 1 up to 16, then by 2 to 18. Step 17 still gives 35×1176 =
    // 41160 points, and 18 gives 33×1111 = 36663, within the limit.
    auto count = [&](int s) { return int64_t(RoundEven(double(height) / s)) * RoundEven(double(width) / s); };
    while (count(step) > kMaxCloudPoints)
        step += std::max(1, step / 8);
    return step;
}

void DrawAbDistribution(const TChartPicture& picture, int W, int H, const platform::Progress& progress, int source,
    int colorSpace, ChartCanvas& canvas)
{
    // d makes 100 units span half the shorter side: on a 400×400 panel d is 2 and the outer circle
    // (90 units) has radius 180.
    const int cx = RoundEven(W / 2.0), cy = RoundEven(H / 2.0);
    const double d = std::min(W, H) / 200.0;
    canvas.SetPen(kGridGrey);
    canvas.SetPenMode(TPenMode::Copy);
    // With no source, only the notice is drawn: no grid and no title.
    if (source == SourceNone) {
        canvas.CentredText("Not Select", kNoticeSize, kNoticeGrey);
        return;
    }
    // Circles of 90, 70, 50, 30 and 10 units are each filled black. Drawing the largest first
    // keeps every smaller outline on top of the larger fill.
    for (int k = 4; k >= 0; --k) {
        const int r = RoundEven((20 * k + 10) * d);
        canvas.Ellipse(cx - r, cy - r, cx + r, cy + r, kBlack);
    }
    canvas.MoveTo(cx, 0);
    canvas.LineTo(cx, H);
    canvas.MoveTo(0, cy);
    canvas.LineTo(W, cy);
    // Top of the "+b*" label, also used below to decide whether the title fits above it.
    const int plusB = RoundEven(cy - 90 * d - 5);
    canvas.TextOut(cx - 5, plusB, "+b*", 9, kWhite);
    canvas.TextOut(cx - 5, RoundEven(cy + 90 * d - 5), "-b*", 9, kWhite);
    canvas.TextOut(RoundEven(cx - 90 * d - 5), cy - 5, "-a*", 9, kWhite);
    // In a square panel "+a*" would run past the right edge.
    canvas.TextOut(std::min(RoundEven(cx + 90 * d - 5), W - 1 - canvas.TextWidth("+a*", 9)), cy - 5, "+a*", 9, kWhite);
    // The title in the top left corner: on one line where that stays clear of "+b*",
    // otherwise in lines that end before it; the lines that would reach "-a*" go
    // to the bottom left corner.
    const std::string title = Title("CIE L*a*b* Color distribution ", source, colorSpace);
    const int lineHeight = canvas.TextHeight(kTitleSize);
    // On a 400×400 panel, plusB is 15. With a line height of 10 the test needs 17, so the title is
    // limited to left of the vertical axis (room 200 − 14 = 186).
    const bool belowTitle = plusB >= 5 + lineHeight + 2;
    const int room = belowTitle ? W - 10 : cx - 5 - 4 - 5;
    // The 40-pixel floor keeps narrow panels from breaking the title into a word per line.
    std::vector<std::string> lines = TitleLines(canvas, title, std::max(room, 40));
    // Number of title lines that fit between the top margin and just above the horizontal axis, at
    // least 1. The max on lineHeight guards the division.
    const size_t above = static_cast<size_t>(std::max((cy - 5 - 1 - 5) / std::max(lineHeight, 1), 1));
    std::vector<std::string> rest;
    if (lines.size() > above) {
        rest.assign(lines.begin() + static_cast<std::ptrdiff_t>(above), lines.end());
        lines.resize(above);
    }
    DrawTitle(canvas, lines, 5, 5, false);
    // Overflow lines are stacked up from 3 pixels above the bottom edge, but never start above cy
    // + 9, below the axis and its "-a*" label.
    const int restTop = H - 3 - static_cast<int>(rest.size()) * lineHeight;
    DrawTitle(canvas, rest, 5, std::max(restTop, cy + 9), false);
    // An unreadable picture still gets the grid, labels and title before the notice.
    if (!Supported(picture)) {
        canvas.CentredText("Not Support", kNoticeSize, kNoticeGrey);
        return;
    }
    auto place = [&](double a, double b) {
        // a* or b* of 127 lands at 90 units, on the outermost circle. b is negated because screen
        // y grows downwards. With d = 2, a* = 127 gives cx + 180.
        return TPoint { cx + RoundEven(d * a / 127 * 90), cy + RoundEven(-(b / 127 * 90 * d)) };
    };
    SamplePicture(picture, ChartStep(picture.Height), progress, [&](const uint8_t* p) {
        TColour colour;
        const TLab lab = PixelLab(p, source, colorSpace, colour);
        const TPoint at = place(lab.A, lab.B);
        // Gamut lines are drawn after the dots so they stay visible over dense clouds.
        canvas.FillRect(at.X - 1, at.Y - 1, at.X + 1, at.Y + 1, colour);
    });
    DrawGamutAndHueRing(canvas, colorSpace, [&](double r, double g, double b, int space) {
        const TLab lab = RgbToLab(r, g, b, space);
        return place(lab.A, lab.B);
    });
}

void DrawUvDistribution(const TChartPicture& picture, int W, int H, const platform::Progress& progress, int source,
    int colorSpace, ChartCanvas& canvas)
{
    // The origin sits 20 pixels from the left and 15 above the bottom; k scales 50 units to the
    // shorter side.
    const int x0 = 20, y0 = H - 15;
    const double k = std::min(W, H) / 50.0;
    canvas.SetPen(kGridGrey);
    canvas.SetPenMode(TPenMode::Copy);
    if (source == SourceNone) {
        canvas.CentredText("Not Select", kNoticeSize, kNoticeGrey);
        return;
    }
    canvas.Polyline({ { x0, 0 }, { x0, y0 }, { W, y0 } });
    canvas.SetPen(kGridGrey, 1, TPenStyle::Dot);
    // In a small panel the scale's labels would run into each other and into the
    // " v' " label: a label is left out where it would meet the one before it.
    const int tickHeight = canvas.TextHeight(8);
    const int vLabelBottom = 17 + canvas.TextHeight(9), uLabelLeft = W - 30;
    // lastTop starts one tick height below the axis so the "0" label passes. lastRight starts far
    // to the left so the first u label always passes its test.
    int lastTop = y0 + tickHeight, lastRight = x0 - 1000;
    for (int i = 0; i <= 6; ++i) {
        // Equals place's offset for u = 10 * i, which is labelled 0.i. The scale labels therefore
        // read place's inputs in hundredths.
        const double p = 100 * 0.1 * i * k / 127 * 90;
        const std::string label = i == 0 ? "0" : "0." + std::to_string(i);
        const int y = RoundEven(y0 - p);
        const int width = canvas.TextWidth(label, 8);
        // A v label is drawn only if it ends at or above the previous one and starts below the "
        // v' " label; "0" is exempt from the second test.
        if (y - 5 + tickHeight <= lastTop && (y - 5 >= vLabelBottom || i == 0)) {
            canvas.TextOut(x0 - 1 - width, y - 5, label, 8, kTickGrey);
            lastTop = y - 5;
        }
        // The axes already mark zero, so no dotted line is drawn there.
        if (i == 0)
            continue;
        const int x = RoundEven(x0 + p);
        canvas.MoveTo(x0, y);
        canvas.LineTo(W, y);
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, y0);
        // A u label is centred on its line. It needs a 2-pixel gap after the last drawn label and
        // must end before the " u' " label at W − 30.
        if (x - width / 2 >= lastRight + 2 && x - width / 2 + width <= uLabelLeft) {
            canvas.TextOut(x - width / 2, y0 + 4, label, 8, kTickGrey);
            lastRight = x - width / 2 + width;
        }
    }
    canvas.SetPen(kGridGrey);
    if (!Supported(picture)) {
        canvas.CentredText("Not Support", kNoticeSize, kNoticeGrey);
        return;
    }
    auto place = [&](double u, double v) {
        return TPoint { x0 + RoundEven(k * (u / 127 * 90)), y0 + RoundEven(-(v / 127 * 90 * k)) };
    };
    SamplePicture(picture, ChartStep(picture.Height), progress, [&](const uint8_t* p) {
        TColour colour;
        TLuv luv;
        if (source == SourceYcc) {
            // Called only for its dot colour; the Lab value it returns is not used here.
            PixelLab(p, source, colorSpace, colour);
            bool out = false;
            luv = YccToUv(p[0], p[1], p[2], colorSpace, out);
        } else {
            // XYZ is computed once and feeds both the Lab dot colour and the u'v' position.
            const TXyz xyz = ByteRgbToXyz(p[2], p[1], p[0], colorSpace);
            const TLab lab = XyzToLab(xyz, LabWhite(colorSpace));
            colour = LabDisplayColour(80, lab.A, lab.B);
            luv = XyzToUv(xyz);
        }
        // Samples with u or v at or below zero are not plotted; they would fall on or outside the
        // axes.
        if (luv.U > 0 && luv.V > 0) {
            const TPoint at = place(luv.U, luv.V);
            canvas.FillRect(at.X - 1, at.Y - 1, at.X + 1, at.Y + 1, colour);
        }
    });
    DrawGamutAndHueRing(canvas, colorSpace, [&](double r, double g, double b, int space) {
        const TLuv luv = RgbToUv(r, g, b, space);
        return place(luv.U, luv.V);
    });
    canvas.SetPen({ 190, 190, 190 }, 2);
    std::vector<TPoint> locus;
    // Only the 400–700 nm rows are used. Repeating the first point closes the curve with the
    // straight line of purples.
    for (const TObserverRow& row : kObserver)
        if (row.nm >= 400 && row.nm <= 700) {
            const TLuv luv = XyzToUv({ row.x, row.y, row.z });
            locus.push_back(place(luv.U, luv.V));
        }
    if (!locus.empty())
        locus.push_back(locus.front());
    canvas.Polyline(locus);
    canvas.SetPen(kGridGrey, 1);
    canvas.TextOut(x0 - 15, 17, " v' ", 9, kWhite);
    canvas.TextOut(W - 30, y0 + 4, " u' ", 9, kWhite);
    // The title in the bottom right corner above the u' axis, clear of the " v' " label
    // and of the diagram: beside it where the panel is wider, else over the empty
    // corner below the line of purples.
    const int diagramRight = x0 + RoundEven(k * (65.0 / 127 * 90));
    const int room = std::max(W - 5 - diagramRight - 5, (W - x0) / 2);
    const std::vector<std::string> lines
        = TitleLines(canvas, Title("CIE u' v' Color distribution ", source, colorSpace), room);
    // The title block ends 3 pixels above the u axis, but its top is kept at 2 or lower.
    const int top = y0 - 3 - static_cast<int>(lines.size()) * canvas.TextHeight(kTitleSize);
    DrawTitle(canvas, lines, W - 5, std::max(top, 2), true);
}

void BuildLabCloud(
    TLabCloud& cloud, const TChartPicture& picture, int source, int colorSpace, const platform::Progress& progress)
{
    // Cleared first, so a failed or unreadable picture leaves an empty cloud that still counts as
    // built.
    cloud.Points.clear();
    if (Supported(picture)) {
        const int step = CloudStep(picture.Width, picture.Height);
        // Reserves the same row × column count that SamplePicture will visit with this step.
        cloud.Points.reserve(
            size_t(RoundEven(double(picture.Height) / step)) * RoundEven(double(picture.Width) / step));
        SamplePicture(picture, step, progress, [&](const uint8_t* p) {
            TLabPoint point;
            TLab lab;
            if (source == SourceYcc) {
                bool out = false;
                lab = YccToLab(p[0], p[1], p[2], colorSpace, out);
                // The cloud uses fixed lightness 85 for YCbCr samples and 95 for RGB samples.
                point.Colour = out ? kWhite : LabDisplayColour(85, lab.A, lab.B);
            } else {
                lab = ByteRgbToLab(p[2], p[1], p[0], colorSpace);
                point.Colour = LabDisplayColour(95, lab.A, lab.B);
            }
            point.L = float(lab.L);
            point.A = float(lab.A);
            point.B = float(lab.B);
            cloud.Points.push_back(point);
        });
    }
    // Set even when nothing was sampled, so RenderLabCloud still draws the axes.
    cloud.Ready = true;
}

std::optional<TPoint> ProjectPoint(const TLabCloud& cloud, double x, double y, double z, int width, int height)
{
    constexpr double kDistance = 500, kRadians = M_PI / 180;
    // Theta2 turns the point about the plot's y axis (mixing x and z). Theta1 then mixes x and y,
    // and Theta3 mixes y and z.
    const double a1 = cloud.Theta2 * kRadians, a2 = cloud.Theta1 * kRadians, a3 = cloud.Theta3 * kRadians;
    // 250 units span the shorter side of the canvas.
    const double scale = std::min(width, height) / 250.0;
    const double x1 = x * std::cos(a1) + z * std::sin(a1);
    const double z1 = z * std::cos(a1) - x * std::sin(a1);
    const double x2 = x1 * std::cos(a2) - y * std::sin(a2);
    const double y1 = x1 * std::sin(a2) + y * std::cos(a2);
    const double y2 = y1 * std::cos(a3) - z1 * std::sin(a3);
    const double z2 = y1 * std::sin(a3) + z1 * std::cos(a3);
    // At or behind the eye the projection explodes: such points are left out,
    // and the rest are clamped before they become pixel coordinates.
    if (x2 + kDistance <= 1)
        return std::nullopt;
    // The clamp keeps values within int range before rounding.
    constexpr double kLimit = 1e6;
    // Perspective with the eye 500 units away along x2: a point at depth 0 maps to scale * y2 +
    // W/2, and nearer points spread further from the centre.
    const double sx = std::clamp(scale * y2 * kDistance / (x2 + kDistance) + width / 2.0, -kLimit, kLimit);
    const double sy = std::clamp(scale * z2 * kDistance / (x2 + kDistance) + height / 2.0, -kLimit, kLimit);
    return TPoint { RoundEven(sx), RoundEven(sy) };
}

void RenderLabCloud(const TLabCloud& cloud, ChartCanvas& canvas)
{
    if (!cloud.Ready)
        return;
    const int W = canvas.Width(), H = canvas.Height();
    canvas.SetPenMode(TPenMode::Copy);
    canvas.FillRect(0, 0, W, H, kBlack);
    auto project = [&](double x, double y, double z) { return ProjectPoint(cloud, x, y, z, W, H); };
    // Axes: L along y in greys, a* along z and b* along x in their colours.
    for (int axis = 0; axis < 3; ++axis) {
        std::optional<TPoint> last;
        for (int v = -100; v <= 100; v += 10) {
            const auto p = axis == 0 ? project(0, v, 0) : axis == 1 ? project(0, 0, v) : project(v, 0, 0);
            // Grey runs from 55 at L −100 to 255 at L +100.
            const auto grey = static_cast<uint8_t>(v + 155);
            const TColour colour = axis == 0 ? TColour { grey, grey, grey }
                : axis == 1                  ? LabDisplayColour(100, v, 0)
                                             : LabDisplayColour(100, 0, v);
            if (p && last) {
                canvas.SetPen(colour, 3);
                canvas.MoveTo(last->X, last->Y);
                canvas.LineTo(p->X, p->Y);
            }
            last = p;
        }
    }
    canvas.SetPen(kWhite, 1);
    // White dots mark the two ends of the L axis.
    for (double y : { -100.0, 100.0 })
        if (const auto p = project(0, y, 0))
            canvas.Ellipse(p->X - 4, p->Y - 4, p->X + 4, p->Y + 4, kWhite);
    struct Label {
        double x, y, z;
        const char* text;
    };
    // The labels sit 10 to 20 units beyond the axis ends so they do not cover the end dots.
    const Label labels[] = {
        { -120, 0, 0, "-b*" },
        { 120, 0, 0, "+b*" },
        { 0, -110, 0, "-L(黒)" },
        { 0, 110, 0, "+L(白)" },
        { 0, 0, -120, "-a*" },
        { 0, 0, 120, "+a*" },
    };
    for (const Label& label : labels)
        if (const auto p = project(label.x, label.y, label.z))
            canvas.TextOut(p->X, p->Y, label.text, 9, kTickGrey);
    for (const TLabPoint& point : cloud.Points)
        if (const auto p = project(point.B, 2 * (point.L - 50), point.A))
            canvas.FillRect(p->X, p->Y, p->X + 2, p->Y + 2, point.Colour);
}

void RotateCloud(TLabCloud& cloud, double theta1, double theta2, int pressX, int pressY, int x, int y)
{
    // Folds back a single turn: 370 becomes 10 and −20 becomes 340.
    auto wrap = [](double angle) { return angle > 360 ? angle - 360 : angle < 0 ? angle + 360 : angle; };
    // Angles are taken from the values saved at the press, not accumulated per move: dragging down
    // raises Theta1, dragging right lowers Theta2.
    cloud.Theta1 = wrap(theta1 + (y - pressY));
    cloud.Theta2 = wrap(theta2 + (pressX - x));
}

} // namespace analysis
