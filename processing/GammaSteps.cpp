#include "processing/GammaSteps.h"

#include <bit>
#include <limits>

namespace processing {

GammaSteps::GammaSteps(double gamma)
{
    // Non-negative doubles are ordered like their bit patterns, so each
    // step's least value is found by halving the range of patterns.
    const uint64_t top = std::bit_cast<uint64_t>(255.0);
    for (int k = 1; k <= 255; ++k) {
        // Below the previous step's least value the step is under k - 1; at 255 it is 255.
        uint64_t below = k == 1 ? 0 : std::bit_cast<uint64_t>(least_[k - 1]) - 1;
        uint64_t at = top;
        while (at - below > 1) {
            const uint64_t middle = below + (at - below) / 2;
            if (GammaStep(std::bit_cast<double>(middle), gamma) >= k)
                at = middle;
            else
                below = middle;
        }
        least_[k] = std::bit_cast<double>(at);
    }
    least_[256] = std::numeric_limits<double>::infinity();
    const size_t cells = 255 * kCellsPerUnit + 1;
    cells_.assign(cells + 3, 255);
    int k = 0;
    for (size_t i = 0; i < cells; ++i) {
        const double e = double(i) / kCellsPerUnit;
        while (e >= least_[k + 1])
            ++k;
        cells_[i] = static_cast<uint8_t>(k);
        if (i > 0 && cells_[i] > cells_[i - 1] + 1)
            oneStep_ = false;
    }
}

} // namespace processing
