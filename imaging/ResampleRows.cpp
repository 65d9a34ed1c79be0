// The resampler's row loops. The vector forms do the plain forms' sums in
// the same integer arithmetic, so both give the same bytes.

#include <algorithm>
#include <cstring>
#include <immintrin.h>

#include "imaging/ResampleRows.h"

namespace imaging::resample {

namespace {

constexpr int kRound = 1 << (kWeightBits - 1);

inline uint8_t ToByte(int sum)
{
    return static_cast<uint8_t>(std::clamp((sum + kRound) >> kWeightBits, 0, 255));
}

// Bytes from..to - 1 of the sum across rows.
void AcrossRowsRange(const uint8_t* const* rows, const int16_t* weights, int taps, uint8_t* out, int from, int to)
{
    for (int i = from; i < to; ++i) {
        int sum = 0;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * rows[k][i];
        out[i] = ToByte(sum);
    }
}

} // namespace

void FilterAlongRowPlain(const uint8_t* in, uint8_t* out, int outWidth, const AxisWeights& axis, int channels)
{
    for (int x = 0; x < outWidth; ++x) {
        const uint8_t* p = in + static_cast<ptrdiff_t>(axis.first[x]) * channels;
        const int16_t* w = axis.weights.data() + static_cast<size_t>(x) * axis.taps;
        int sum[4] = {};
        for (int k = 0; k < axis.taps; ++k, p += channels)
            for (int c = 0; c < channels; ++c)
                sum[c] += w[k] * p[c];
        for (int c = 0; c < channels; ++c)
            *out++ = ToByte(sum[c]);
    }
}

void FilterAcrossRowsPlain(const uint8_t* const* rows, const int16_t* weights, int taps, uint8_t* out, int bytes)
{
    AcrossRowsRange(rows, weights, taps, out, 0, bytes);
}

// Along a row, four taps at a time: two source pixels in each 128-bit lane,
// their channels spread to 16 bits in pairs (b0 b1 g0 g1 r0 r1 a0 a1), so
// that one multiply-add by (w0 w1 ...) gives each channel's sum of two taps.
__attribute__((target("avx2"))) void FilterAlongRowAvx2(
    const uint8_t* in, uint8_t* out, int outWidth, const AxisWeights& axis, int channels)
{
    const __m256i spread = channels == 4 ? _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0,
                               -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1)
                                         : _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, 0,
                                             -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m256i pairOrder = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m128i round = _mm_set1_epi32(kRound);
    const int taps = axis.taps;
    for (int x = 0; x < outWidth; ++x) {
        const uint8_t* p = in + static_cast<ptrdiff_t>(axis.first[x]) * channels;
        const int16_t* w = axis.weights.data() + static_cast<size_t>(x) * taps;
        __m256i sum = _mm256_setzero_si256();
        for (int k = 0; k < taps; k += 4, p += 4 * channels) {
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * channels));
            const __m256i pixels
                = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), spread);
            const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k));
            const __m256i pairs = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(four), pairOrder);
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pixels, pairs));
        }
        __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        s = _mm_srai_epi32(_mm_add_epi32(s, round), kWeightBits);
        s = _mm_packus_epi16(_mm_packs_epi32(s, s), s);
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(s));
        if (channels == 4 || x + 1 < outWidth) {
            std::memcpy(out, &bytes, 4); // a 24-bit pixel's fourth byte is the next pixel's, written next
        } else {
            std::memcpy(out, &bytes, 3);
        }
        out += channels;
    }
}

// Across rows, 32 bytes at a time: two rows' bytes interleaved and spread to
// 16 bits, so that one multiply-add by (w0 w1) gives the sum of two taps.
// The unpacking and the packing stay inside 128-bit lanes and undo each other.
__attribute__((target("avx2"))) void FilterAcrossRowsAvx2(
    const uint8_t* const* rows, const int16_t* weights, int taps, uint8_t* out, int bytes)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(kRound);
    int i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i s0 = round, s1 = round, s2 = round, s3 = round;
        for (int k = 0; k < taps; k += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + i));
            const __m256i w = _mm256_set1_epi32(static_cast<int>(static_cast<uint16_t>(weights[k])
                | (static_cast<uint32_t>(static_cast<uint16_t>(weights[k + 1])) << 16)));
            const __m256i abLo = _mm256_unpacklo_epi8(a, b);
            const __m256i abHi = _mm256_unpackhi_epi8(a, b);
            s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(abLo, zero), w));
            s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(abLo, zero), w));
            s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(abHi, zero), w));
            s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(abHi, zero), w));
        }
        const __m256i lo = _mm256_packs_epi32(_mm256_srai_epi32(s0, kWeightBits), _mm256_srai_epi32(s1, kWeightBits));
        const __m256i hi = _mm256_packs_epi32(_mm256_srai_epi32(s2, kWeightBits), _mm256_srai_epi32(s3, kWeightBits));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    AcrossRowsRange(rows, weights, taps, out, i, bytes);
}

} // namespace imaging::resample
