#include "processing/YccCorrector.h"

#include <immintrin.h>

#include "platform/CpuFeatures.h"

namespace processing {

YccCorrector::YccCorrector(const CorrectionParams& p)
    : params_(p)
    , steps_(p.Gamma)
    , green_(steps_, p.Green, p)
    , red_(256 * 256 + 3)
    , blue_(256 * 256 + 3)
{
    const ChannelCorrector red(steps_, p.Red, p), blue(steps_, p.Blue, p);
    double redCr[256], blueCb[256];
    for (int c = 0; c < 256; ++c) {
        redCr[c] = 1.402 * double(c - 128);
        blueCb[c] = 1.772 * double(c - 128);
        greenCb_[c] = 0.34414 * double(c - 128);
        greenCr_[c] = 0.71414 * double(c - 128);
    }
    for (int y = 0; y < 256; ++y)
        for (int c = 0; c < 256; ++c) {
            red_[y << 8 | c] = static_cast<uint8_t>(red(y + redCr[c]));
            blue_[y << 8 | c] = static_cast<uint8_t>(blue(y + blueCb[c]));
        }
}

void YccCorrector::Row(const uint8_t* ycc, uint8_t* bgr, int width) const
{
    if (platform::HasAvx2())
        RowAvx2(ycc, bgr, width);
    else
        RowPlain(ycc, bgr, width);
}

void YccCorrector::RowPlain(const uint8_t* ycc, uint8_t* bgr, int width) const
{
    for (int x = 0; x < width; ++x, ycc += 3, bgr += 3) {
        const int y = ycc[0], cb = ycc[1], cr = ycc[2];
        bgr[0] = blue_[y << 8 | cb];
        bgr[1] = static_cast<uint8_t>(green_(double(y) - greenCb_[cb] - greenCr_[cr]));
        bgr[2] = red_[y << 8 | cr];
    }
}

namespace {

// Green of four pixels (Y, Cb, Cr as 32-bit lanes): the plain form's sums in
// the same order, then the staircase with its one step.
__attribute__((target("avx2"))) inline __m128i GreenOfFour(
    __m128i y, __m128i cb, __m128i cr, const CorrectionParams& p, const GammaSteps& steps)
{
    const __m128i middle = _mm_set1_epi32(128);
    const __m256d g
        = _mm256_sub_pd(_mm256_sub_pd(_mm256_cvtepi32_pd(y),
                            _mm256_mul_pd(_mm256_set1_pd(0.34414), _mm256_cvtepi32_pd(_mm_sub_epi32(cb, middle)))),
            _mm256_mul_pd(_mm256_set1_pd(0.71414), _mm256_cvtepi32_pd(_mm_sub_epi32(cr, middle))));
    __m256d e = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(g, _mm256_set1_pd(p.Green)), _mm256_set1_pd(p.Brightness)),
        _mm256_mul_pd(_mm256_sub_pd(g, _mm256_set1_pd(127.5)), _mm256_set1_pd(p.Contrast)));
    e = _mm256_max_pd(_mm256_min_pd(e, _mm256_set1_pd(255.0)), _mm256_setzero_pd());
    const __m128i cell = _mm256_cvttpd_epi32(_mm256_mul_pd(e, _mm256_set1_pd(GammaSteps::kCellsPerUnit)));
    // The masked gathers with every lane on: the plain ones leave GCC warning of an undefined start value.
    const __m128i all = _mm_set1_epi32(-1);
    __m128i k = _mm_and_si128(
        _mm_mask_i32gather_epi32(_mm_setzero_si128(), reinterpret_cast<const int*>(steps.Cells()), cell, all, 1),
        _mm_set1_epi32(0xFF));
    const __m256d edge = _mm256_mask_i32gather_pd(
        _mm256_setzero_pd(), steps.Least() + 1, k, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
    const __m256i beyond = _mm256_castpd_si256(_mm256_cmp_pd(e, edge, _CMP_GE_OQ));
    // The 64-bit masks as four 32-bit -1s or 0s.
    const __m128i step
        = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(beyond, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    return _mm_sub_epi32(k, step);
}

} // namespace

__attribute__((target("avx2"))) void YccCorrector::RowAvx2(const uint8_t* ycc, uint8_t* bgr, int width) const
{
    int x = 0;
    if (steps_.OneStepPerCell()) {
        // Pixels 0-3 of a step in the low lane and 4-7 in the high one.
        const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
        const __m256i takeY = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1, -1,
            -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
        const __m256i takeCb = _mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 1, -1, -1,
            -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
        const __m256i takeCr = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1,
            -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
        const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
            8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        const __m256i byte = _mm256_set1_epi32(0xFF);
        const int* red = reinterpret_cast<const int*>(red_.data());
        const int* blue = reinterpret_cast<const int*>(blue_.data());
        // 32 bytes are read and 28 written from a step's start: 11 pixels must remain.
        for (; x + 11 <= width; x += 8, ycc += 24, bgr += 24) {
            const __m256i v
                = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ycc)), halves);
            const __m256i y = _mm256_shuffle_epi8(v, takeY);
            const __m256i cb = _mm256_shuffle_epi8(v, takeCb);
            const __m256i cr = _mm256_shuffle_epi8(v, takeCr);
            const __m256i high = _mm256_slli_epi32(y, 8);
            const __m256i all = _mm256_set1_epi32(-1), none = _mm256_setzero_si256();
            const __m256i r
                = _mm256_and_si256(_mm256_mask_i32gather_epi32(none, red, _mm256_or_si256(high, cr), all, 1), byte);
            const __m256i b
                = _mm256_and_si256(_mm256_mask_i32gather_epi32(none, blue, _mm256_or_si256(high, cb), all, 1), byte);
            const __m128i gLow = GreenOfFour(
                _mm256_castsi256_si128(y), _mm256_castsi256_si128(cb), _mm256_castsi256_si128(cr), params_, steps_);
            const __m128i gHigh = GreenOfFour(_mm256_extracti128_si256(y, 1), _mm256_extracti128_si256(cb, 1),
                _mm256_extracti128_si256(cr, 1), params_, steps_);
            const __m256i g = _mm256_set_m128i(gHigh, gLow);
            const __m256i pixels = _mm256_shuffle_epi8(
                _mm256_or_si256(b, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(r, 16))), pack);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm256_castsi256_si128(pixels));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 12), _mm256_extracti128_si256(pixels, 1));
        }
    }
    RowPlain(ycc, bgr, width - x);
}

} // namespace processing
