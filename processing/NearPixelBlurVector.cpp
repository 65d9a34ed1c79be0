#include "processing/NearPixelBlurVector.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "processing/Avx2.h"

namespace processing {

namespace {

constexpr int kRows = 16;
// Bytes of 16 pixels; a block is 16 steps of the 16 rows.
constexpr int kBlockBytes = 48;

// The interleaving of two vectors' low or high halves, by units of 1, 2, 4
// or 8 bytes; 256-bit vectors are two 128-bit ones side by side.
template <int Bytes, bool High> PROCESSING_AVX2_INLINE __m128i Interleave(__m128i a, __m128i b)
{
    if constexpr (Bytes == 1)
        return High ? _mm_unpackhi_epi8(a, b) : _mm_unpacklo_epi8(a, b);
    else if constexpr (Bytes == 2)
        return High ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b);
    else if constexpr (Bytes == 4)
        return High ? _mm_unpackhi_epi32(a, b) : _mm_unpacklo_epi32(a, b);
    else
        return High ? _mm_unpackhi_epi64(a, b) : _mm_unpacklo_epi64(a, b);
}
template <int Bytes, bool High> PROCESSING_AVX2_INLINE __m256i Interleave(__m256i a, __m256i b)
{
    if constexpr (Bytes == 1)
        return High ? _mm256_unpackhi_epi8(a, b) : _mm256_unpacklo_epi8(a, b);
    else if constexpr (Bytes == 2)
        return High ? _mm256_unpackhi_epi16(a, b) : _mm256_unpacklo_epi16(a, b);
    else if constexpr (Bytes == 4)
        return High ? _mm256_unpackhi_epi32(a, b) : _mm256_unpacklo_epi32(a, b);
    else
        return High ? _mm256_unpackhi_epi64(a, b) : _mm256_unpacklo_epi64(a, b);
}

template <int Bytes, class V> PROCESSING_AVX2_INLINE void Round(const V* in, V* out)
{
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = Interleave<Bytes, false>(in[i], in[i + 8]);
        out[2 * i + 1] = Interleave<Bytes, true>(in[i], in[i + 8]);
    }
}

// Sixteen vectors turned over in each 16-byte half: out[b] holds byte b of
// every in[j], in lane j. Four rounds interleave vector i with vector i + 8,
// by bytes, then pairs, fours and eights of them; taking the inputs in
// bit-reversed order makes that a plain transpose.
template <class V> PROCESSING_AVX2_INLINE void Transpose(const V* in, V* out)
{
    static constexpr int kBitReversed[16] = { 0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15 };
    V a[16], b[16];
    for (int i = 0; i < 16; ++i)
        a[i] = in[kBitReversed[i]];
    Round<1>(a, b);
    Round<2>(b, a);
    Round<4>(a, b);
    Round<8>(b, out);
}

// The 16 rows' pixels a block of 16 steps from step t0 on touches: row j
// holds them from column t0 - j. Only columns [lo, hi) are read or written; a
// block that reaches past them goes through a buffer, with zeros outside.
struct BlockPlace {
    uint8_t* top;
    size_t stride;
    int t0;
    int lo, hi;

    bool Whole() const { return t0 - (kRows - 1) >= lo && t0 + kRows <= hi; }
    uint8_t* At(int j, int x) const { return top + stride * size_t(j) + ptrdiff_t(3) * x; }
    // Pixels [from, to) of row j that lie in [lo, hi).
    void Span(int j, int& from, int& to) const
    {
        from = std::max(lo, t0 - j);
        to = std::min(hi, t0 - j + kRows);
    }
};

// Reads a block: s[3 × i + c] holds channel c at step t0 + i of every row.
// Bytes 0-31 of the rows are turned over two halves at a time, 32-47 alone.
PROCESSING_AVX2 void LoadBlock(const BlockPlace& place, __m128i* s)
{
    __m256i wide[kRows], wideOut[kRows];
    __m128i narrow[kRows];
    const bool whole = place.Whole();
    for (int j = 0; j < kRows; ++j) {
        alignas(32) uint8_t buffer[kBlockBytes];
        const uint8_t* from = buffer;
        if (whole) {
            from = place.At(j, place.t0 - j);
        } else {
            std::memset(buffer, 0, sizeof buffer);
            int a = 0, b = 0;
            place.Span(j, a, b);
            if (a < b)
                std::memcpy(buffer + 3 * (a - (place.t0 - j)), place.At(j, a), size_t(3 * (b - a)));
        }
        wide[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        narrow[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    }
    Transpose(wide, wideOut);
    for (int b = 0; b < 16; ++b) {
        s[b] = _mm256_castsi256_si128(wideOut[b]);
        s[16 + b] = _mm256_extracti128_si256(wideOut[b], 1);
    }
    Transpose(narrow, s + 32);
}

// Writes a block of results laid out as LoadBlock reads it.
PROCESSING_AVX2 void StoreBlock(const BlockPlace& place, const __m128i* r)
{
    __m256i wide[kRows], wideOut[kRows];
    __m128i narrow[kRows];
    for (int b = 0; b < 16; ++b)
        wide[b] = _mm256_set_m128i(r[16 + b], r[b]);
    Transpose(wide, wideOut);
    Transpose(r + 32, narrow);
    const bool whole = place.Whole();
    for (int j = 0; j < kRows; ++j) {
        alignas(32) uint8_t buffer[kBlockBytes];
        uint8_t* to = whole ? place.At(j, place.t0 - j) : buffer;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), wideOut[j]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), narrow[j]);
        if (!whole) {
            int a = 0, b = 0;
            place.Span(j, a, b);
            if (a < b)
                std::memcpy(place.At(j, a), buffer + 3 * (a - (place.t0 - j)), size_t(3 * (b - a)));
        }
    }
}

// The constants of one run.
struct Blender {
    const int* table;
    __m128i limit; // strength - 1 in every byte
    __m128i strength;
    __m256i one; // 1 in every word
    __m256i pairWeights; // (pairs, 1) in every pair of words
    __m256i lowByte;
    __m128i ruleMark;
    const BlurChanges* changes;
};

// A neighbour's code: its difference from the pixel plus the strength when
// that difference is below the strength, else 0. w is strength - v.
PROCESSING_AVX2_INLINE __m128i Code(__m128i n, __m128i v, __m128i w, __m128i limit)
{
    const __m128i difference = _mm_or_si128(_mm_subs_epu8(n, v), _mm_subs_epu8(v, n));
    const __m128i counts = _mm_cmpeq_epi8(_mm_min_epu8(difference, limit), difference);
    return _mm_and_si128(_mm_add_epi8(n, w), counts);
}

// The lanes whose table entry is the rule's mark, worked out by the rule.
PROCESSING_AVX2 __attribute__((noinline)) __m128i ByTheRule(const BlurChanges& changes, int marked, __m128i result,
    __m128i v, __m128i above, __m128i left, __m128i right, __m128i below)
{
    alignas(16) uint8_t out[16], pv[16], pa[16], pl[16], pr[16], pb[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), result);
    _mm_store_si128(reinterpret_cast<__m128i*>(pv), v);
    _mm_store_si128(reinterpret_cast<__m128i*>(pa), above);
    _mm_store_si128(reinterpret_cast<__m128i*>(pl), left);
    _mm_store_si128(reinterpret_cast<__m128i*>(pr), right);
    _mm_store_si128(reinterpret_cast<__m128i*>(pb), below);
    for (int j = 0; j < kRows; ++j)
        if (marked & (1 << j))
            out[j] = uint8_t(changes.rule(pv[j], pa[j], pl[j], pr[j], pb[j], changes.strength));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(out));
}

// The number of the unordered pair of two codes, high × (high + 1) / 2 + low, as words.
PROCESSING_AVX2_INLINE __m256i PairNumber(const Blender& k, __m128i a, __m128i b)
{
    const __m256i high = _mm256_cvtepu8_epi16(_mm_max_epu8(a, b));
    const __m256i low = _mm256_cvtepu8_epi16(_mm_min_epu8(a, b));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(high, _mm256_add_epi16(high, k.one)), 1), low);
}

// The sixteen blends of one channel at one step.
PROCESSING_AVX2_INLINE __m128i Blend(
    const Blender& k, __m128i v, __m128i above, __m128i left, __m128i right, __m128i below)
{
    const __m128i w = _mm_sub_epi8(k.strength, v);
    const __m128i ca = Code(above, v, w, k.limit), cl = Code(left, v, w, k.limit);
    const __m128i cr = Code(right, v, w, k.limit), cb = Code(below, v, w, k.limit);
    // The two pairs' numbers as words, then the whole index as double words.
    const __m256i upper = PairNumber(k, ca, cl), lower = PairNumber(k, cr, cb);
    const __m256i first = _mm256_madd_epi16(_mm256_unpacklo_epi16(upper, lower), k.pairWeights);
    const __m256i second = _mm256_madd_epi16(_mm256_unpackhi_epi16(upper, lower), k.pairWeights);
    const __m256i a = _mm256_and_si256(_mm256_i32gather_epi32(k.table, first, 1), k.lowByte);
    const __m256i b = _mm256_and_si256(_mm256_i32gather_epi32(k.table, second, 1), k.lowByte);
    // The packs undo the unpacks' order: lanes 0-15 again.
    const __m256i words = _mm256_packus_epi32(a, b);
    const __m128i change = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    __m128i result = _mm_add_epi8(v, change);
    if (const int marked = _mm_movemask_epi8(_mm_cmpeq_epi8(change, k.ruleMark)))
        result = ByTheRule(*k.changes, marked, result, v, above, left, right, below);
    return result;
}

// The 16 steps of a block, one channel after the other at each step. Where
// the whole block lies inside [first, end) every lane works; elsewhere lane j
// works column t - j only when that lies inside, and the others keep what
// they read.
template <bool Whole>
PROCESSING_AVX2_INLINE void BlockSteps(const Blender& k, int t0, int first, int end, const uint8_t* aboveRow,
    const uint8_t* belowRow, const __m128i* current, const __m128i* next, __m128i* previous, __m128i* results)
{
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < kRows; ++i) {
        const int t = t0 + i;
        // The row above meets row 0 at column t, the row below meets row 15 at
        // t - 15; for a lane that does not work, any column it may read will do.
        const uint8_t* up = aboveRow + 3 * std::clamp(t, first, end - 1);
        const uint8_t* down = belowRow + 3 * std::clamp(t - (kRows - 1), first, end - 1);
        __m128i active = _mm_set1_epi8(-1);
        if constexpr (!Whole) {
            const __m128i from = _mm_set1_epi8(char(std::clamp(t - first, -1, 16) + 1));
            const __m128i to = _mm_set1_epi8(char(std::clamp(t - end, -1, 16)));
            active = _mm_and_si128(_mm_cmpgt_epi8(from, lanes), _mm_cmpgt_epi8(lanes, to));
        }
        for (int c = 0; c < 3; ++c) {
            const __m128i v = current[3 * i + c];
            const __m128i after = i + 1 < kRows ? current[3 * (i + 1) + c] : next[c];
            const __m128i above = _mm_insert_epi8(_mm_slli_si128(previous[c], 1), up[c], 0);
            const __m128i below = _mm_insert_epi8(_mm_srli_si128(after, 1), down[c], 15);
            __m128i r = Blend(k, v, above, previous[c], after, below);
            if constexpr (!Whole)
                r = _mm_blendv_epi8(v, r, active);
            previous[c] = results[3 * i + c] = r;
        }
    }
}

} // namespace

PROCESSING_AVX2 void BlurSixteenRows(uint8_t* top, size_t stride, int first, int end, const BlurChanges& changes)
{
    const Blender k { reinterpret_cast<const int*>(changes.changes), _mm_set1_epi8(char(changes.strength - 1)),
        _mm_set1_epi8(char(changes.strength)), _mm256_set1_epi16(1), _mm256_set1_epi32(1 << 16 | changes.pairs),
        _mm256_set1_epi32(0xFF), _mm_set1_epi8(char(changes.byTheRule)), &changes };
    const uint8_t* aboveRow = top - stride;
    const uint8_t* belowRow = top + stride * kRows;

    // The originals of this block and of the next (whose first step gives the
    // right and lower neighbours of this block's last), and the results. The
    // band reads the columns beside the ones it works, and writes only those.
    __m128i blocks[2][kBlockBytes], results[kBlockBytes];
    __m128i* current = blocks[0];
    __m128i* next = blocks[1];
    LoadBlock({ top, stride, first, first - 1, end + 1 }, current);
    // What the step before the first leaves: row 0's pixel left of the first column.
    __m128i previous[3];
    for (int c = 0; c < 3; ++c)
        previous[c] = _mm_cvtsi32_si128(top[3 * (first - 1) + c]);

    for (int t0 = first; t0 < end + kRows - 1; t0 += kRows) {
        LoadBlock({ top, stride, t0 + kRows, first - 1, end + 1 }, next);
        const BlockPlace worked { top, stride, t0, first, end };
        if (worked.Whole())
            BlockSteps<true>(k, t0, first, end, aboveRow, belowRow, current, next, previous, results);
        else
            BlockSteps<false>(k, t0, first, end, aboveRow, belowRow, current, next, previous, results);
        StoreBlock(worked, results);
        std::swap(current, next);
    }
}

} // namespace processing
