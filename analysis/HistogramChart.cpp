#include "analysis/HistogramChart.h"

#include <algorithm>
#include <cmath>

#include "analysis/HistogramFile.h"
#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"
#include "imaging/PictureCache.h"

namespace analysis {

void PaintHistogramChart(
    ChartCanvas& canvas, TVX_Histogram& histogram, int mode, const THistogramSelection& s, int layout)
{
    const int W = canvas.Width(), H = canvas.Height();
    canvas.SetPenMode(TPenMode::Copy);
    canvas.FillRect(0, 0, W, H, kBlack);
    histogram.Mode = mode;
    if (mode == ModeRgb)
        histogram.Channels = { s.SelR, s.SelG, s.SelB, s.SelY, false, false, false };
    else
        histogram.Channels = { false, false, false, false, s.SelS, s.SelV, s.SelH };
    int selected = 0, only = -1;
    for (int t = 0; t < kHistogramTables; ++t)
        if (histogram.Channels[t]) {
            ++selected;
            only = t;
        }
    if (selected == 0) {
        canvas.CentredText("Not Select", 20, kNoticeGrey);
        return;
    }
    histogram.Gradation = selected == 1 ? GradationOf(only) : VX_RGB;
    if (selected == 1 || layout == LayoutCombined) {
        histogram.Draw(canvas, 10, 5, W - 10, H, -1);
    } else if (layout == LayoutRows) {
        const int e = static_cast<int>(std::nearbyint(double(H) / selected));
        for (int k = 0; k < selected; ++k)
            histogram.Draw(canvas, 10, k * e + 5, W - 10, e, k + 1);
    } else {
        const int d = static_cast<int>(std::nearbyint(double(W) / selected));
        for (int k = 0; k < selected; ++k)
            histogram.Draw(canvas, k * d + 10, 5, d * (k + 1), H, k + 1);
    }
}

namespace {

// Reads what the chart samples (or takes it from `decoded`): `read` fills a
// new T and says whether it could; the result is held until the chart is done.
template <typename T, typename Read>
std::shared_ptr<const T> ReadKept(imaging::PictureCache* decoded, const std::string& path, const std::string& tag,
    size_t (*bytes)(const T&), Read read)
{
    if (decoded)
        if (auto kept = std::static_pointer_cast<const T>(decoded->FindExtra(path, tag)))
            return kept;
    auto fresh = std::make_shared<T>();
    if (!read(*fresh))
        return nullptr;
    if (decoded)
        decoded->PutExtra(path, tag, fresh, bytes(*fresh));
    return fresh;
}

size_t BytesOf(const imaging::YccPicture& p)
{
    return p.Pixels.size();
}

size_t BitmapBytes(const imaging::Bitmap& b)
{
    return b.ByteSize();
}

} // namespace

bool PaintCieChart(ChartCanvas& canvas, int mode, const std::string& path, bool normal, bool direct, int colorSpace,
    TLabCloud& cloud, const platform::Progress& progress, imaging::PictureCache* decoded)
{
    const int W = canvas.Width(), H = canvas.Height();
    canvas.SetPenMode(TPenMode::Copy);
    canvas.FillRect(0, 0, W, H, kBlack);
    if (path.empty())
        return true;
    std::shared_ptr<const imaging::Bitmap> bitmap;
    std::shared_ptr<const imaging::YccPicture> sampled;
    TChartPicture picture;
    int source = SourceNone;
    bool read = true;
    if (normal || direct) {
        source = normal ? SourceRgb : SourceYcc;
        // A JPEG is decoded only at the rows the chart samples.
        int width = 0, height = 0;
        const bool jpeg = imaging::ReadJpegSize(path, width, height); // false for any other format
        const int step = mode == ModeLab3D ? CloudStep(width, height) : ChartStep(height);
        if (jpeg)
            sampled = ReadKept<imaging::YccPicture>(decoded, path,
                "chart rows " + std::to_string(step) + (normal ? " bgr" : " ycc"), BytesOf,
                [&](imaging::YccPicture& rows) {
                    return imaging::DecodeJpegRows(path, rows, step, normal) == imaging::YccDecodeResult::Ok;
                });
        read = sampled != nullptr;
        if (read) {
            picture = ChartPictureOf(*sampled);
        } else if (normal) {
            // Other formats, CMYK JPEG files.
            bitmap = ReadKept<imaging::Bitmap>(decoded, path, "chart picture", BitmapBytes,
                [&](imaging::Bitmap& whole) { return LoadWholePicture(path, whole); });
            read = bitmap != nullptr;
            if (read)
                picture = ChartPictureOf(*bitmap);
        }
    }
    if (!read)
        return false;
    if (mode == ModeAb) {
        DrawAbDistribution(picture, W, H, progress, source, colorSpace, canvas);
    } else if (mode == ModeUv) {
        DrawUvDistribution(picture, W, H, progress, source, colorSpace, canvas);
    } else if (mode == ModeLab3D) {
        BuildLabCloud(cloud, picture, source, colorSpace, progress);
        RenderLabCloud(cloud, canvas);
    }
    return true;
}

} // namespace analysis
