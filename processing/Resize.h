#pragma once
// Resizing the picture: the operation, and the resize page's three coupled
// spin edits (percent, width, height) with the rule that enables OK.

#include "imaging/Bitmap.h"
#include "imaging/Resample.h"
#include "platform/Progress.h"

namespace processing {

// The algorithm the page starts with: "BSpline".
inline constexpr imaging::ResampleFilter kDefaultResizeFilter = imaging::ResampleFilter::BSpline;

struct ResizeParams {
    int Width = 0, Height = 0;
    imaging::ResampleFilter Filter = kDefaultResizeFilter;
};
// Resamples `in` to the size with the filter (imaging::Resample). False, with
// `out` as it was, for an empty picture, a size below 1 or a stop.
bool Resize(const imaging::Bitmap& in, imaging::Bitmap& out, const ResizeParams& params,
    const platform::Progress& progress = {});

// The spin edits of the resize page for a width × height picture. Each
// Changed call is what that spin edit's change handler does: it sets the
// other two (as the edits show them, within their ranges) and the radio
// buttons, then the OK rule. The window sets its widgets from the values
// afterwards with their own change signals held back, so that no handler
// runs inside another.
class ResizeSpins {
public:
    static constexpr int kPercentMinimum = 0;
    static constexpr int kPercentMaximum = 1000;
    static constexpr int kSizeMinimum = 2;
    static constexpr int kStep = 10;
    // Larger sizes than this keep OK disabled.
    static constexpr int kLargestSize = 4999;
    // Smaller sizes than this keep OK disabled.
    static constexpr int kSmallestSize = 3;

    // The page as it opens: width and height of the picture, 100 percent,
    // "比率で指定" checked, OK disabled.
    ResizeSpins(int pictureWidth, int pictureHeight);

    void PercentChanged(int percent); // ElSpinEdit3Change
    void WidthChanged(int width); // ElSpinEdit1Change
    void HeightChanged(int height); // ElSpinEdit2Change

    int Percent() const { return percent_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // ElRadioButton1 "比率で指定" checked; otherwise ElRadioButton2 "サイズで指定".
    bool ByRatio() const { return byRatio_; }
    bool OkEnabled() const { return okEnabled_; }
    // The width and height edits' upper limit: max(5000, picture width, picture height).
    int SizeMaximum() const { return sizeMaximum_; }

private:
    // A size edit changed: the percent and the other size follow (w / W × 100, w / W × H).
    void SizeChanged(int value, int pictureSide, int& side, int pictureOther, int& other);
    void UpdateOk();
    int pictureWidth_, pictureHeight_;
    int sizeMaximum_;
    int percent_ = 100, width_ = 0, height_ = 0;
    bool byRatio_ = true;
    bool okEnabled_ = false;
};

} // namespace processing
