#pragma once
// The gamma step of the correction for real-valued input without a power
// per value. GammaStep(e) is a staircase that never steps down as e grows,
// so it is held as the least e of each step; a value is found from a table
// of 1/256-wide cells and at most a step or two beyond. The result is
// GammaStep's own for every e.

#include <array>
#include <cstdint>
#include <vector>

#include "processing/Correction.h"

namespace processing {

class GammaSteps {
public:
    static constexpr int kCellsPerUnit = 256;

    // gamma ≥ 0 (ValidCorrection).
    explicit GammaSteps(double gamma);
    // GammaStep(e, gamma) for e in 0..255.
    int operator()(double e) const
    {
        int k = cells_[static_cast<int>(e * kCellsPerUnit)];
        while (e >= least_[k + 1])
            ++k;
        return k;
    }

    // For vector forms: the step at the lower end of each cell (255 × 256 + 1
    // cells, then 3 spare bytes), the least values (least[k], k = 0..256),
    // and whether one step beyond a cell's own always gives the value (no
    // cell holds two step edges).
    const uint8_t* Cells() const { return cells_.data(); }
    const double* Least() const { return least_.data(); }
    bool OneStepPerCell() const { return oneStep_; }

private:
    // least_[k]: the least e whose step is k or more (k = 1..255); least_[256] is infinite.
    std::array<double, 257> least_ {};
    // The step at the lower end of each cell.
    std::vector<uint8_t> cells_;
    bool oneStep_ = true;
};

// One channel of the correction for real-valued input: CorrectChannel's result.
class ChannelCorrector {
public:
    ChannelCorrector(const GammaSteps& steps, double offset, const CorrectionParams& params)
        : steps_(steps)
        , offset_(offset)
        , brightness_(params.Brightness)
        , contrast_(params.Contrast)
    {
    }
    int operator()(double c) const
    {
        double e = c + offset_ + brightness_ + (c - 127.5) * contrast_;
        if (e > 255)
            e = 255;
        if (!(e >= 0))
            e = 0;
        return steps_(e);
    }

private:
    const GammaSteps& steps_;
    double offset_, brightness_, contrast_;
};

} // namespace processing
