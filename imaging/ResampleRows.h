#pragma once
// The resampler's inner parts: the fixed-point weights along one axis and
// the two row loops (one along a row, one across rows), each in a plain form
// and, where the processor has AVX2, a vector form that gives the same bytes.

#include <cstdint>
#include <vector>

#include "imaging/Resample.h"

namespace imaging::resample {

// Weights are fixed point with this many fraction bits; each output
// sample's weights add up to exactly 1 << kWeightBits.
inline constexpr int kWeightBits = 14;

// The weights of every output sample along one axis.
struct AxisWeights {
    int taps = 0; // weights per output sample (a multiple of the requested step)
    std::vector<int> first; // source index of each output sample's first weight (may lie outside)
    std::vector<int16_t> weights; // taps per output sample, zero-padded
};

// Weights for resampling inSize samples to outSize with the filter (not None).
// `tapStep` rounds the tap count up (4 for the row loop, 2 across rows).
AxisWeights MakeAxisWeights(ResampleFilter filter, int inSize, int outSize, int tapStep);

// Along a row: out pixel x = Σ weights[x·taps + k] × in pixel (first[x] + k),
// for `channels` (3 or 4) bytes per pixel. `in` points at source pixel 0 of a
// row that holds every pixel the weights reach, with 32 readable bytes after
// the last one. The vector form needs taps to be a multiple of 4.
void FilterAlongRowPlain(const uint8_t* in, uint8_t* out, int outWidth, const AxisWeights& axis, int channels);
void FilterAlongRowAvx2(const uint8_t* in, uint8_t* out, int outWidth, const AxisWeights& axis, int channels);

// Across rows: out byte i = Σ weights[k] × rows[k][i] for `taps` rows (even
// for the vector form; a zero weight may pair with any row).
void FilterAcrossRowsPlain(const uint8_t* const* rows, const int16_t* weights, int taps, uint8_t* out, int bytes);
void FilterAcrossRowsAvx2(const uint8_t* const* rows, const int16_t* weights, int taps, uint8_t* out, int bytes);

} // namespace imaging::resample
