#include "processing/NoiseReduction.h"

#include <algorithm>
#include <cstdint>

#include "platform/CpuFeatures.h"
#include "processing/NoiseReductionVector.h"
#include "processing/RowProgress.h"
#include "processing/Wavefront.h"

namespace processing {

namespace {

// The mean of two values, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
inline uint8_t Mean2(unsigned a, unsigned b)
{
    const unsigned sum = a + b, half = sum >> 1;
    return uint8_t(half + (sum & half & 1));
}

// The mean of three values, rounded; a third is never a half.
inline uint8_t Mean3(unsigned a, unsigned b, unsigned c)
{
    return uint8_t((a + b + c + 1) / 3);
}

// Whether any of n bytes exceeds t; written so that it runs on whole vectors.
inline bool AnyAbove(const uint8_t* p, int n, uint8_t t)
{
    uint8_t most = 0;
    for (int i = 0; i < n; ++i)
        most = std::max(most, p[i]);
    return most > t;
}

constexpr int kChunk = 32;
// Rows a thread takes at a time: few enough points where the two threads wait
// for each other, even when a busy machine keeps one of them off its core.
constexpr int kBandRows = 16;

// Whether any channel of a dark-frame pixel exceeds t (without a branch per channel).
inline bool Hot(const uint8_t* dark, uint8_t t)
{
    return std::max(dark[0], std::max(dark[1], dark[2])) > t;
}

// Pass 1 over pixels [a, b) of a row (a >= 3): a hot pixel takes the mean of
// the pixel above and the one to its left. The left pixel's value is carried
// along in registers; chunks without a hot pixel are passed over.
void ForwardStretch(uint8_t* row, const uint8_t* above, const uint8_t* dark, int a, int b, uint8_t t)
{
    for (int x0 = a; x0 < b; x0 += kChunk) {
        const int x1 = std::min(b, x0 + kChunk);
        if (!AnyAbove(dark + 3 * x0, 3 * (x1 - x0), t))
            continue;
        uint8_t l0 = row[3 * x0 - 3], l1 = row[3 * x0 - 2], l2 = row[3 * x0 - 1];
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = row + 3 * x;
            if (Hot(dark + 3 * x, t)) {
                p[0] = l0 = Mean2(above[3 * x], l0);
                p[1] = l1 = Mean2(above[3 * x + 1], l1);
                p[2] = l2 = Mean2(above[3 * x + 2], l2);
            } else {
                l0 = p[0], l1 = p[1], l2 = p[2];
            }
        }
    }
}

// Pass 2 over pixels [a, b) of a row from the right (b <= width - 2): a hot
// pixel takes the mean of itself, the pixel below and the one to its right.
void BackwardStretch(uint8_t* row, const uint8_t* below, const uint8_t* dark, int a, int b, uint8_t t)
{
    for (int x1 = b; x1 > a; x1 -= kChunk) {
        const int x0 = std::max(a, x1 - kChunk);
        if (!AnyAbove(dark + 3 * x0, 3 * (x1 - x0), t))
            continue;
        uint8_t r0 = row[3 * x1], r1 = row[3 * x1 + 1], r2 = row[3 * x1 + 2];
        for (int x = x1 - 1; x >= x0; --x) {
            uint8_t* p = row + 3 * x;
            if (Hot(dark + 3 * x, t)) {
                p[0] = r0 = Mean3(p[0], below[3 * x], r0);
                p[1] = r1 = Mean3(p[1], below[3 * x + 1], r1);
                p[2] = r2 = Mean3(p[2], below[3 * x + 2], r2);
            } else {
                r0 = p[0], r1 = p[1], r2 = p[2];
            }
        }
    }
}

// Whether pixels [a, b) of the dark frame's rows [top, top + 16) hold hot
// pixels in enough runs of kChunk for the vector form to pay: the row form
// passes over a run without one at a glance, and is slower than the vector
// form only where more than about a third of the runs have one. Two of the
// rows stand for all of them, so the look costs little beside the work.
bool DenselyHot(const imaging::Bitmap& dark, int top, int a, int b, uint8_t t)
{
    int runs = 0, hot = 0;
    for (int y = top; y < top + kBandRows; y += kBandRows / 2)
        for (int x0 = a; x0 < b; x0 += kChunk, ++runs)
            hot += AnyAbove(dark.Row(y) + 3 * x0, 3 * (std::min(b, x0 + kChunk) - x0), t);
    return 8 * hot >= 3 * runs;
}

} // namespace

Result NoiseReduction(const imaging::Bitmap& in, imaging::Bitmap& out, const NoiseReductionParams& params,
    const platform::Progress& progress)
{
    const imaging::Bitmap* dark = params.darkFrame;
    if (in.Empty() || in.BitsPerPixel() != 24 || !dark || dark->BitsPerPixel() != 24)
        return Failure("24 ビットの画像とノイズ画像が必要です。");
    if (dark->Width() != in.Width() || dark->Height() != in.Height())
        return Failure(kResolutionMismatchText);
    if (&in != &out)
        out = in;
    const int w = out.Width(), h = out.Height();
    if (params.threshold >= 255)
        return {}; // no channel can be brighter than that
    const uint8_t t = uint8_t(std::max(0, params.threshold));
    RowProgress bar(progress, 2 * h);

    // Pass 1, from the top-left: rows and columns 0 to 2 stay.
    WavefrontJob job;
    job.rows = h;
    job.columns = w;
    job.threads = params.threads;
    job.beforeRow = [&](int y) { return bar.AtRow(y, y); };
    job.band = kBandRows;
    // Row by row within a band: each row then finds the one above done to `end`.
    // Sixteen rows at once where the processor has AVX2 and the band lies below row 2.
    const bool vectors = params.vectors && platform::HasAvx2() && w >= 4;
    PassLayout layout { out.Row(0), dark->Row(0), out.Stride(), dark->Stride(), true, t };
    job.work = [&](int firstRow, int count, int first, int end) {
        if (vectors && count == kBandRows && firstRow >= 3 && end > 3
            && DenselyHot(*dark, firstRow, std::max(first, 3), end, t)) {
            NoiseSixteenRows(layout, firstRow, std::max(first, 3), end);
            return;
        }
        for (int y = std::max(firstRow, 3); y < firstRow + count; ++y)
            ForwardStretch(out.Row(y), out.Row(y - 1), dark->Row(y), std::max(first, 3), end, t);
    };
    if (!RunWavefront(job))
        return { Outcome::Cancelled, {} };

    // Pass 2, from the bottom-right backwards: the last two rows and columns stay.
    // Row i of the job is picture row h - 1 - i, column c is x = w - 1 - c.
    job.beforeRow = [&](int i) { return bar.AtRow(h - 1 - i, h + 1 + i); };
    layout = { out.Row(h - 1) + 3 * (w - 1), dark->Row(h - 1) + 3 * (w - 1), -ptrdiff_t(out.Stride()),
        -ptrdiff_t(dark->Stride()), false, t };
    job.work = [&](int firstRow, int count, int first, int end) {
        // Job rows 0 and 1 and columns 0 and 1 are the last two rows and columns, which stay.
        if (vectors && count == kBandRows && firstRow >= 2 && end > 2
            && DenselyHot(*dark, h - firstRow - kBandRows, w - end, w - std::max(first, 2), t)) {
            NoiseSixteenRows(layout, firstRow, std::max(first, 2), end);
            return;
        }
        for (int i = firstRow; i < firstRow + count; ++i)
            if (const int y = h - 1 - i; y < h - 2)
                BackwardStretch(out.Row(y), out.Row(y + 1), dark->Row(y), w - end, std::min(w - first, w - 2), t);
    };
    if (!RunWavefront(job))
        return { Outcome::Cancelled, {} };
    return {};
}

} // namespace processing
