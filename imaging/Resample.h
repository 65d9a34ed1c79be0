#pragma once
// Resizing a picture with a choice of resampling filter: a separable
// resampler that filters the rows and the columns one after the other, with
// the weights of each output pixel worked out once per picture in fixed point.

#include <optional>
#include <string_view>

#include "imaging/Bitmap.h"
#include "platform/Progress.h"

namespace imaging {

// In the order of the resize page's algorithm list (index 0 to 6).
enum class ResampleFilter : int {
    None = 0, // nearest neighbour at pixel centres
    Triangle = 1,
    Hermite = 2,
    Bell = 3,
    BSpline = 4,
    Lanczos3 = 5,
    Mitchell = 6,
};
inline constexpr int kResampleFilterCount = 7;

// The filter's name as the algorithm list shows it: "なし", "Triangle", ...
std::string_view ResampleFilterName(ResampleFilter filter);
// The filter of a list index (0 to 6) or of a name of the list (the Latin
// names in any letter case; "none" stands for "なし"); nothing otherwise.
std::optional<ResampleFilter> ResampleFilterOfIndex(int index);
std::optional<ResampleFilter> ResampleFilterOfName(std::string_view name);

// The kernel's radius in source pixels at scale 1 (0 for None).
double ResampleFilterSupport(ResampleFilter filter);
// The kernel's value at distance x (in source pixels at scale 1).
double ResampleFilterKernel(ResampleFilter filter, double x);

// Resamples `in` (24 or 32 bits per pixel) to width × height into `out`,
// which takes the result only when the work is complete: on a bad size, an
// empty or other-depth picture, or a stop asked through `progress`, `out`
// is left as it was and the result is false. `out` may be `in` itself.
//
// Output pixel x samples the source at (x + 0.5) × inWidth / width − 0.5;
// each source pixel weighs kernel(distance × min(1, scale)), so that a
// reduction widens the kernel by 1 / scale; the weights are normalised to 1;
// positions outside the picture take the nearest edge pixel. None takes the
// source pixel under each output pixel's centre. Both processor cores share
// the rows of a large picture.
bool Resample(const Bitmap& in, Bitmap& out, int width, int height, ResampleFilter filter,
    const platform::Progress& progress = {});

} // namespace imaging
