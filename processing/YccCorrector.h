#pragma once
// The correction of whole rows of a JPEG's Y, Cb, Cr samples without a power
// per pixel, giving CorrectYccPixel's bytes: red depends on Y and Cr only and
// blue on Y and Cb only, so both come from tables of every pair; green is
// worked out per pixel with the products CorrectYccPixel forms and goes
// through the gamma staircase.

#include <cstdint>
#include <vector>

#include "processing/Correction.h"
#include "processing/GammaSteps.h"

namespace processing {

class YccCorrector {
public:
    explicit YccCorrector(const CorrectionParams& params);

    // Y, Cb, Cr bytes in, blue, green, red bytes out; the vector form when the processor has AVX2.
    void Row(const uint8_t* ycc, uint8_t* bgr, int width) const;
    void RowPlain(const uint8_t* ycc, uint8_t* bgr, int width) const;
    // 8 pixels a step (the rest by the plain form); the plain form throughout
    // when the staircase is too steep for one step per cell.
    void RowAvx2(const uint8_t* ycc, uint8_t* bgr, int width) const;

private:
    CorrectionParams params_;
    GammaSteps steps_;
    ChannelCorrector green_;
    double greenCb_[256], greenCr_[256];
    std::vector<uint8_t> red_, blue_; // by Y × 256 + Cr and Y × 256 + Cb, then 3 spare bytes
};

} // namespace processing
