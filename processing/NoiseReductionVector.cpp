#include "processing/NoiseReductionVector.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "processing/Avx2.h"

namespace processing {

namespace {

constexpr int kRows = 16;

// Sixteen lanes of four bytes, rows 0-7 in `low` and 8-15 in `high`.
struct Lanes {
    __m256i low, high;
};

// Every lane moved to the next row; row 0 takes `first`.
PROCESSING_AVX2_INLINE Lanes NextRow(const Lanes& v, __m256i first)
{
    const __m256i rotate = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    const __m256i low = _mm256_permutevar8x32_epi32(v.low, rotate);
    const __m256i high = _mm256_permutevar8x32_epi32(v.high, rotate);
    return { _mm256_blend_epi32(low, first, 1), _mm256_blend_epi32(high, low, 1) };
}

// The mean of two bytes, halves to the even value.
PROCESSING_AVX2_INLINE __m256i Mean2(__m256i a, __m256i b)
{
    const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1));
    const __m256i down = _mm256_sub_epi8(_mm256_avg_epu8(a, b), odd);
    return _mm256_add_epi8(down, _mm256_and_si256(down, odd));
}

// The mean of three bytes, rounded: (a + b + c + 1) / 3 as a multiply, exact up to 767.
PROCESSING_AVX2_INLINE __m256i Mean3(__m256i a, __m256i b, __m256i c)
{
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1), third = _mm256_set1_epi16(21846);
    const __m256i low = _mm256_add_epi16(_mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero)),
        _mm256_add_epi16(_mm256_unpacklo_epi8(c, zero), one));
    const __m256i high
        = _mm256_add_epi16(_mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero)),
            _mm256_add_epi16(_mm256_unpackhi_epi8(c, zero), one));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(low, third), _mm256_mulhi_epu16(high, third));
}

template <bool Forward> struct Pass {
    // The pixel's bytes in a lane's four: forward the last three (the lane
    // starts a byte before the pixel), backward the first three.
    static constexpr int kPixelBytes = Forward ? int(0xFFFFFF00) : 0x00FFFFFF;
    static constexpr ptrdiff_t kLaneStart = Forward ? -1 : 0;
    static constexpr ptrdiff_t kPixelStep = Forward ? 3 : -3;

    // The other byte of a lane, which belongs to the pixel of the column
    // before: that pixel's result of the step before.
    static PROCESSING_AVX2_INLINE __m256i Beside(__m256i before)
    {
        return Forward ? _mm256_srli_epi32(before, 24) : _mm256_slli_epi32(before, 24);
    }

    // One lane half's new four bytes: a working lane's pixel, replaced when
    // hot, with the byte beside it from the step before (what `v` holds there
    // may be older); a lane that does not work keeps what it read.
    static PROCESSING_AVX2_INLINE __m256i Work(
        __m256i v, __m256i dark, __m256i previousRow, __m256i previousColumn, __m256i threshold, __m256i active)
    {
        const __m256i pixel = _mm256_set1_epi32(kPixelBytes);
        const __m256i over = _mm256_and_si256(_mm256_subs_epu8(dark, threshold), pixel);
        const __m256i cold = _mm256_cmpeq_epi32(over, _mm256_setzero_si256());
        const __m256i mean = Forward ? Mean2(previousRow, previousColumn) : Mean3(v, previousRow, previousColumn);
        const __m256i chosen = _mm256_and_si256(_mm256_blendv_epi8(mean, v, cold), pixel);
        return _mm256_blendv_epi8(v, _mm256_or_si256(chosen, Beside(previousColumn)), active);
    }
};

// Lane offsets from a step's base: row j, a column behind per row.
PROCESSING_AVX2_INLINE __m256i LaneOffsets(__m256i rows, ptrdiff_t rowStep, ptrdiff_t pixelStep)
{
    return _mm256_mullo_epi32(rows, _mm256_set1_epi32(int(rowStep - pixelStep)));
}

// Four bytes at p in every lane.
PROCESSING_AVX2_INLINE __m256i Broadcast(const uint8_t* p)
{
    int32_t value;
    std::memcpy(&value, p, 4);
    return _mm256_set1_epi32(value);
}

// Whether lane j's column t - j lies in [t - from, t - to): j <= from and j > to.
PROCESSING_AVX2_INLINE __m256i Within(__m256i rows, __m256i from, __m256i to)
{
    return _mm256_andnot_si256(_mm256_cmpgt_epi32(rows, from), _mm256_cmpgt_epi32(rows, to));
}

PROCESSING_AVX2_INLINE __m256i Gather(const uint8_t* p, __m256i offsets, __m256i mask)
{
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(p), offsets, mask, 1);
}

template <bool Forward> PROCESSING_AVX2 void Run(const PassLayout& layout, int row, int first, int end)
{
    using P = Pass<Forward>;
    uint8_t* origin = layout.origin + row * layout.rowStep + P::kLaneStart;
    const uint8_t* darkOrigin = layout.darkOrigin + row * layout.darkRowStep + P::kLaneStart;
    const __m256i rowsLow = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i rowsHigh = _mm256_add_epi32(rowsLow, _mm256_set1_epi32(8));
    const Lanes at { LaneOffsets(rowsLow, layout.rowStep, P::kPixelStep),
        LaneOffsets(rowsHigh, layout.rowStep, P::kPixelStep) };
    const Lanes darkAt { LaneOffsets(rowsLow, layout.darkRowStep, P::kPixelStep),
        LaneOffsets(rowsHigh, layout.darkRowStep, P::kPixelStep) };
    alignas(32) int32_t laneOffset[kRows];
    _mm256_store_si256(reinterpret_cast<__m256i*>(laneOffset), at.low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(laneOffset + 8), at.high);
    const __m256i threshold = _mm256_set1_epi8(char(layout.threshold));

    // The step before the first: row 0 at the column before `first`.
    Lanes previous { Broadcast(origin + (first - 1) * P::kPixelStep), _mm256_setzero_si256() };
    const uint8_t* rowBefore = origin - layout.rowStep;
    // A step's pixels are read a step ahead, before the step before writes
    // the bytes beside them, so the reads need not wait for those writes.
    const auto lanesRead = [&](int t) __attribute__((target("avx2"), always_inline))
    {
        const __m256i from = _mm256_set1_epi32(t - first + 1), to = _mm256_set1_epi32(t - end);
        uint8_t* base = origin + t * P::kPixelStep;
        return Lanes { Gather(base, at.low, Within(rowsLow, from, to)),
            Gather(base, at.high, Within(rowsHigh, from, to)) };
    };
    Lanes next = lanesRead(first);
    for (int t = first; t < end + kRows - 1; ++t) {
        // Lane j works column t - j when it lies in [first, end) and reads it
        // from first - 1 on (the column before keeps what it holds).
        const __m256i from = _mm256_set1_epi32(t - first), to = _mm256_set1_epi32(t - end);
        const Lanes active { Within(rowsLow, from, to), Within(rowsHigh, from, to) };
        uint8_t* base = origin + t * P::kPixelStep;
        const uint8_t* darkBase = darkOrigin + t * P::kPixelStep;
        const Lanes v = next;
        next = lanesRead(t + 1);
        const Lanes dark { Gather(darkBase, darkAt.low, active.low), Gather(darkBase, darkAt.high, active.high) };
        // Row 0's neighbour in the row before, at column t (any column it may read when row 0 does not work).
        const Lanes before = NextRow(previous, Broadcast(rowBefore + std::clamp(t, first, end - 1) * P::kPixelStep));
        const Lanes result { P::Work(v.low, dark.low, before.low, previous.low, threshold, active.low),
            P::Work(v.high, dark.high, before.high, previous.high, threshold, active.high) };
        previous = result;

        alignas(32) int32_t out[kRows];
        _mm256_store_si256(reinterpret_cast<__m256i*>(out), result.low);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + 8), result.high);
        const unsigned working = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(active.low)))
            | unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(active.high))) << 8;
        if (working == 0xFFFF) {
            for (int j = 0; j < kRows; ++j)
                std::memcpy(base + laneOffset[j], &out[j], 4);
        } else {
            for (unsigned left = working; left != 0; left &= left - 1) {
                const int j = __builtin_ctz(left);
                std::memcpy(base + laneOffset[j], &out[j], 4);
            }
        }
    }
}

} // namespace

void NoiseSixteenRows(const PassLayout& layout, int row, int first, int end)
{
    if (layout.forward)
        Run<true>(layout, row, first, end);
    else
        Run<false>(layout, row, first, end);
}

} // namespace processing
