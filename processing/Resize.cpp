#include "processing/Resize.h"

#include <algorithm>
#include <cmath>

namespace processing {

namespace {

int Rnd(double x)
{
    // Far beyond every range, so that the conversion stays defined; the edits limit the value anyway.
    return static_cast<int>(std::clamp(std::nearbyint(x), -1e9, 1e9));
}

} // namespace

bool Resize(
    const imaging::Bitmap& in, imaging::Bitmap& out, const ResizeParams& params, const platform::Progress& progress)
{
    return imaging::Resample(in, out, params.Width, params.Height, params.Filter, progress);
}

ResizeSpins::ResizeSpins(int pictureWidth, int pictureHeight)
    : pictureWidth_(pictureWidth)
    , pictureHeight_(pictureHeight)
    , sizeMaximum_(std::max({ 5000, pictureWidth, pictureHeight }))
{
    // Setting the two size edits runs their handlers; the page then checks "比率で指定".
    WidthChanged(pictureWidth);
    HeightChanged(pictureHeight);
    byRatio_ = true;
}

void ResizeSpins::PercentChanged(int percent)
{
    percent_ = std::clamp(percent, kPercentMinimum, kPercentMaximum);
    if (pictureWidth_ > 0 && pictureHeight_ > 0) {
        width_ = std::clamp(Rnd(pictureWidth_ * double(percent_) / 100), kSizeMinimum, sizeMaximum_);
        height_ = std::clamp(Rnd(pictureHeight_ * double(percent_) / 100), kSizeMinimum, sizeMaximum_);
    }
    byRatio_ = true;
    UpdateOk();
}

void ResizeSpins::WidthChanged(int width)
{
    SizeChanged(width, pictureWidth_, width_, pictureHeight_, height_);
}

void ResizeSpins::HeightChanged(int height)
{
    SizeChanged(height, pictureHeight_, height_, pictureWidth_, width_);
}

void ResizeSpins::SizeChanged(int value, int pictureSide, int& side, int pictureOther, int& other)
{
    side = std::clamp(value, kSizeMinimum, sizeMaximum_);
    if (pictureWidth_ > 0 && pictureHeight_ > 0) {
        const double share = double(side) / pictureSide;
        percent_ = std::clamp(Rnd(share * 100), kPercentMinimum, kPercentMaximum);
        other = std::clamp(Rnd(share * pictureOther), kSizeMinimum, sizeMaximum_);
    }
    byRatio_ = false;
    UpdateOk();
}

void ResizeSpins::UpdateOk()
{
    okEnabled_ = pictureWidth_ > 0 && pictureHeight_ > 0 && percent_ != 100 && width_ <= kLargestSize
        && height_ <= kLargestSize && width_ >= kSmallestSize && height_ >= kSmallestSize;
}

} // namespace processing
