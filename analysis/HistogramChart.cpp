/*
 * Paints the histogram panel's chart onto a canvas that is first cleared to black. The histogram
 * modes write the chosen channels and a gradation into the histogram object, then draw it once or
 * once per channel in rows or columns. The CIE modes read the file in the form the mode needs,
 * then hand it to the a*b* or u'v' drawing, or build and render the 3D cloud.
 */
#include "analysis/HistogramChart.h"

#include <algorithm>
#include <cmath>

#include "analysis/HistogramFile.h"
#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"

namespace analysis {

void PaintHistogramChart(
    ChartCanvas& canvas, TVX_Histogram& histogram, int mode, const THistogramSelection& s, int layout)
{
    const int W = canvas.Width(), H = canvas.Height();
    canvas.SetPenMode(TPenMode::Copy);
    canvas.FillRect(0, 0, W, H, kBlack);
    histogram.Mode = mode;
    // Seven flags: R, G, B, Y, then S, V, H. Only the current mode's group is switched on.
    if (mode == ModeRgb)
        histogram.Channels = { s.SelR, s.SelG, s.SelB, s.SelY, false, false, false };
    else
        histogram.Channels = { false, false, false, false, s.SelS, s.SelV, s.SelH };
    // only ends up as the index of the last selected table, which is the one table when exactly
    // one is selected.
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
    // One channel is drawn in its own gradation; several channels use the RGB one.
    histogram.Gradation = selected == 1 ? GradationOf(only) : VX_RGB;
    // A single channel ignores the layout and takes the whole area.
    if (selected == 1 || layout == LayoutCombined) {
        histogram.Draw(canvas, 10, 5, W - 10, H, -1);
    } else if (layout == LayoutRows) {
        // Example: H 300 with three channels gives e 100, so the bands start at 5, 105 and 205.
        const int e = static_cast<int>(std::nearbyint(double(H) / selected));
        for (int k = 0; k < selected; ++k)
            histogram.Draw(canvas, 10, k * e + 5, W - 10, e, k + 1);
    } else {
        const int d = static_cast<int>(std::nearbyint(double(W) / selected));
        for (int k = 0; k < selected; ++k)
            histogram.Draw(canvas, k * d + 10, 5, d * (k + 1), H, k + 1);
    }
}

bool PaintCieChart(ChartCanvas& canvas, int mode, const std::string& path, bool normal, bool direct, int colorSpace,
    TLabCloud& cloud, const platform::Progress& progress)
{
    const int W = canvas.Width(), H = canvas.Height();
    canvas.SetPenMode(TPenMode::Copy);
    canvas.FillRect(0, 0, W, H, kBlack);
    // No file: the black canvas is the whole chart, and this counts as success.
    if (path.empty())
        return true;
    imaging::Bitmap bitmap;
    imaging::YccPicture sampled;
    TChartPicture picture;
    int source = SourceNone;
    bool read = true;
    if (normal || direct) {
        // normal wins when both flags are set. With neither, source stays SourceNone, and the
        // charts print "Not Select" or the cloud is built empty.
        source = normal ? SourceRgb : SourceYcc;
        // A JPEG is decoded only at the rows the chart samples.
        int width = 0, height = 0;
        const bool jpeg = imaging::ReadJpegSize(path, width, height); // false for any other format
        // The same step the chart will use, so the decoded rows are exactly the rows it samples.
        const int step = mode == ModeLab3D ? CloudStep(width, height) : ChartStep(height);
        read = jpeg && imaging::DecodeJpegRows(path, sampled, step, normal) == imaging::YccDecodeResult::Ok;
        if (read) {
            picture = ChartPictureOf(sampled);
        } else if (normal) {
            read = LoadWholePicture(path, bitmap); // other formats, CMYK JPEG files
            picture = ChartPictureOf(bitmap);
        }
    }
    // Returns before any chart drawing, leaving the black background.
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
