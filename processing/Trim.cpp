#include "processing/Trim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace processing {

namespace {

constexpr std::array<AspectRatio, 4> kRatios { { { 1, 1 }, { 5, 4 }, { 4, 3 }, { 3, 2 } } };

int Rnd(double x)
{
    return static_cast<int>(std::nearbyint(x)); // halves to even
}

// The largest a : b box that fits into width × height, in whole pixels.
void FitRatio(double width, double height, AspectRatio r, int& boxWidth, int& boxHeight)
{
    double scale = r.Height / height;
    if (r.Width / scale > width)
        scale = r.Width / width;
    boxWidth = Rnd(r.Width / scale);
    boxHeight = Rnd(r.Height / scale);
}

} // namespace

std::optional<AspectRatio> AspectRatioOf(int index, bool portrait)
{
    if (index < 0 || index >= static_cast<int>(kRatios.size()))
        return std::nullopt;
    const AspectRatio r = kRatios[index];
    return portrait ? AspectRatio { r.Height, r.Width } : r;
}

std::optional<PixelRect> TrimRect(int width, int height, AspectRatio ratio)
{
    if (width <= 0 || height <= 0 || ratio.Width <= 0 || ratio.Height <= 0)
        return std::nullopt;
    PixelRect rect;
    FitRatio(width, height, ratio, rect.Width, rect.Height);
    // A picture a pixel wide still keeps a pixel.
    rect.Width = std::clamp(rect.Width, 1, width);
    rect.Height = std::clamp(rect.Height, 1, height);
    rect.Left = Rnd((width - rect.Width) / 2.0);
    rect.Top = Rnd((height - rect.Height) / 2.0);
    return rect;
}

int ShapePercent(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return Rnd(double(width) / height * 100);
}

std::string InputSizeText(int width, int height)
{
    std::string text = std::to_string(width) + "×" + std::to_string(height);
    switch (ShapePercent(width, height)) {
    case 67:
    case 150:
        return text + " (3:2)";
    case 75:
    case 133:
        return text + " (4:3)";
    case 80:
    case 125:
        return text + " (5:4)";
    case 100:
        return text + " (1:1)";
    default:
        return text;
    }
}

bool PortraitAtStart(int width, int height)
{
    return width > 0 && height > 0 && ShapePercent(width, height) < 100;
}

bool Trim(const imaging::Bitmap& in, imaging::Bitmap& out, const TrimParams& params, const platform::Progress& progress)
{
    const auto ratio = AspectRatioOf(params.RatioIndex, params.Portrait);
    const auto rect = ratio ? TrimRect(in.Width(), in.Height(), *ratio) : std::nullopt;
    if (!rect)
        return false;
    try {
        imaging::Bitmap result(rect->Width, rect->Height, in.BitsPerPixel());
        const size_t offset = size_t(rect->Left) * in.BytesPerPixel();
        const size_t bytes = size_t(rect->Width) * in.BytesPerPixel();
        for (int y = 0; y < rect->Height; ++y) {
            if (y % 100 == 0 && !platform::ReportProgress(progress, y, rect->Height))
                return false;
            std::memcpy(result.Row(y), in.Row(rect->Top + y) + offset, bytes);
        }
        if (!platform::ReportProgress(progress, 100, 100))
            return false;
        out = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

TrimPreview TrimPreviewGeometry(int width, int height, AspectRatio ratio)
{
    TrimPreview preview;
    if (width <= 0 || height <= 0 || ratio.Width <= 0 || ratio.Height <= 0)
        return preview;
    const double f = width > height ? double(width) / kPreviewWidth * 1.1 : double(height) / kPreviewHeight * 1.1;
    const int pc = Rnd(width / f), pd = Rnd(height / f);
    if (pc <= 0 || pd <= 0)
        return preview; // thinner than a pixel: neither box can be drawn
    preview.Picture = PixelRect { Rnd((kPreviewWidth - pc) / 2.0), Rnd((kPreviewHeight - pd) / 2.0), pc, pd };
    int tw = 0, th = 0;
    FitRatio(pc, pd, ratio, tw, th);
    if (tw > 0 && th > 0)
        preview.Trim = PixelRect { Rnd((kPreviewWidth - tw) / 2.0), Rnd((kPreviewHeight - th) / 2.0), tw, th };
    return preview;
}

} // namespace processing
