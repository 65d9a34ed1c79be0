// The seven resampling filters, their names, and the fixed-point weights of
// one axis.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "imaging/ResampleRows.h"

namespace imaging {

namespace {

// One row of the filter table: the name shown in the algorithm list and the kernel's radius in
// source pixels at scale 1.
struct FilterEntry {
    std::string_view name;
    double support;
};

// Indexed by the enum's value in ResampleFilterName and ResampleFilterSupport, so the rows must
// stay in the enum's order.
constexpr std::array<FilterEntry, kResampleFilterCount> kFilters { {
    { "なし", 0.0 },
    { "Triangle", 1.0 },
    { "Hermite", 1.0 },
    { "Bell", 1.5 },
    { "BSpline", 2.0 },
    { "Lanczos3", 3.0 },
    { "Mitchell", 2.0 },
} };

double Sinc(double x)
{
    // Caught separately because sin(0) / 0 would give NaN; the limit at zero is 1.
    if (x == 0)
        return 1;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

// The cubic of Mitchell and Netravali with B = C = 1/3.
double MitchellCubic(double x)
{
    // With these constants the kernel is (6 − 2/3) / 6 ≈ 0.889 at x = 0, not 1, so its neighbours
    // also weigh on a sample that lies exactly on a pixel.
    constexpr double B = 1.0 / 3, C = 1.0 / 3;
    if (x < 1)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
    if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
    return 0;
}

// Lowers ASCII letters only; bytes of multibyte UTF-8 text pass through unchanged.
std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

} // namespace

std::string_view ResampleFilterName(ResampleFilter filter)
{
    const auto i = static_cast<size_t>(filter);
    return i < kFilters.size() ? kFilters[i].name : std::string_view();
}

std::optional<ResampleFilter> ResampleFilterOfIndex(int index)
{
    if (index < 0 || index >= kResampleFilterCount)
        return std::nullopt;
    return static_cast<ResampleFilter>(index);
}

std::optional<ResampleFilter> ResampleFilterOfName(std::string_view name)
{
    // Compared exactly before lowering, since lowering leaves the Japanese name as it is; the loop
    // below then starts at entry 1.
    if (name == kFilters[0].name)
        return ResampleFilter::None;
    const std::string lowered = Lowered(name);
    if (lowered == "none")
        return ResampleFilter::None;
    for (int i = 1; i < kResampleFilterCount; ++i)
        if (lowered == Lowered(kFilters[i].name))
            return static_cast<ResampleFilter>(i);
    return std::nullopt;
}

double ResampleFilterSupport(ResampleFilter filter)
{
    const auto i = static_cast<size_t>(filter);
    return i < kFilters.size() ? kFilters[i].support : 0.0;
}

double ResampleFilterKernel(ResampleFilter filter, double x)
{
    // Every kernel is symmetric, so only the distance matters.
    x = std::fabs(x);
    switch (filter) {
    case ResampleFilter::None:
        // Both ends of the interval count: at x = 0.5 the kernel is still 1.
        return x <= 0.5 ? 1 : 0;
    case ResampleFilter::Triangle:
        return x < 1 ? 1 - x : 0;
    case ResampleFilter::Hermite:
        // Smooth step from 1 at 0 to 0 at 1; for example, x = 0.5 gives (1 − 3) × 0.25 + 1 = 0.5.
        return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
    case ResampleFilter::Bell:
        if (x < 0.5)
            return 0.75 - x * x;
        return x < 1.5 ? 0.5 * (x - 1.5) * (x - 1.5) : 0;
    case ResampleFilter::BSpline:
        if (x < 1)
            return (0.5 * x - 1) * x * x + 2.0 / 3;
        return x < 2 ? (2 - x) * (2 - x) * (2 - x) / 6 : 0;
    case ResampleFilter::Lanczos3:
        return x < 3 ? Sinc(x) * Sinc(x / 3) : 0;
    case ResampleFilter::Mitchell:
        return MitchellCubic(x);
    }
    return 0;
}

namespace resample {

// Worked example with Triangle, inSize 4 and outSize 2: step 2, squeeze 0.5, radius 2. For i = 0
// the centre is 0.5, left is −1 and right is 2. The kernel values 0.25, 0.75, 0.75, 0.25 sum to 2.
// They become 2048, 6144, 6144, 2048, which add up to 16384.
AxisWeights MakeAxisWeights(ResampleFilter filter, int inSize, int outSize, int tapStep)
{
    const double step = double(inSize) / outSize; // source pixels per output pixel
    // Stays at 1 for an enlargement, so the kernel keeps its width there; a reduction to half
    // gives 0.5 and doubles the radius.
    const double squeeze = std::min(1.0, double(outSize) / inSize);
    const double radius = ResampleFilterSupport(filter) / squeeze;
    constexpr int one = 1 << kWeightBits;

    // Each sample's weights in fixed point.
    std::vector<std::vector<int>> each(outSize);
    std::vector<int> firsts(outSize);
    std::vector<double> real;
    int taps = 1;
    for (int i = 0; i < outSize; ++i) {
        const double centre = (i + 0.5) * step - 0.5;
        // Every kernel is zero at its support's edge: those pixels are left out.
        const int left = static_cast<int>(std::floor(centre - radius)) + 1;
        const int right = static_cast<int>(std::ceil(centre + radius)) - 1;
        real.clear();
        double sum = 0;
        for (int j = left; j <= right; ++j) {
            real.push_back(ResampleFilterKernel(filter, (j - centre) * squeeze));
            sum += real.back();
        }
        std::vector<int>& fixed = each[i];
        // Written as a negation so that a NaN sum also takes this branch.
        if (!(sum > 1e-9)) {
            // No weight at all (cannot happen with these kernels): the first pixel reached.
            firsts[i] = left;
            fixed = { one };
            continue;
        }
        int total = 0;
        size_t largest = 0;
        for (size_t k = 0; k < real.size(); ++k) {
            fixed.push_back(static_cast<int>(std::lround(real[k] / sum * one)));
            total += fixed.back();
            // The rounding error goes to the largest weight by magnitude, where it changes that
            // weight least in proportion.
            if (std::abs(fixed.back()) > std::abs(fixed[largest]))
                largest = k;
        }
        fixed[largest] += one - total; // the sum is exactly one, so a flat picture stays flat
        // Trailing zeros are dropped; leading ones stay, so that the first
        // source index never decreases from one output sample to the next.
        while (fixed.size() > 1 && fixed.back() == 0)
            fixed.pop_back();
        firsts[i] = left;
        taps = std::max(taps, static_cast<int>(fixed.size()));
    }

    AxisWeights axis;
    // Rounds up to the vector loops' step: for example, 5 taps with step 4 give 8.
    axis.taps = (taps + tapStep - 1) / tapStep * tapStep;
    axis.first = std::move(firsts);
    // Filled with zeros first, so an output sample with fewer weights is padded with taps that add
    // nothing.
    axis.weights.assign(static_cast<size_t>(axis.taps) * outSize, 0);
    for (int i = 0; i < outSize; ++i)
        std::copy(each[i].begin(), each[i].end(), axis.weights.begin() + static_cast<size_t>(i) * axis.taps);
    return axis;
}

} // namespace resample

} // namespace imaging
