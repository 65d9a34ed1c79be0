#include "processing/NoiseReduction.h"

#include <algorithm>
#include <cstdint>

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

// Calls fn(x) for every pixel x in [a, b) of a dark-frame row with a channel
// above t, in rising x, or falling x when Backwards. Runs of quiet pixels are
// passed over a chunk at a time.
template <bool Backwards, class Fn> void ForHotPixels(const uint8_t* dark, int a, int b, uint8_t t, Fn&& fn)
{
    constexpr int kChunk = 32;
    const auto chunk = [&](int x0, int x1) {
        if (!AnyAbove(dark + 3 * x0, 3 * (x1 - x0), t))
            return;
        for (int i = 0; i < x1 - x0; ++i) {
            const int x = Backwards ? x1 - 1 - i : x0 + i;
            const uint8_t* d = dark + 3 * x;
            if (d[0] > t || d[1] > t || d[2] > t)
                fn(x);
        }
    };
    if (Backwards) {
        for (int x1 = b; x1 > a; x1 -= kChunk)
            chunk(std::max(a, x1 - kChunk), x1);
    } else {
        for (int x0 = a; x0 < b; x0 += kChunk)
            chunk(x0, std::min(b, x0 + kChunk));
    }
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
    job.work = [&](int y, int first, int end) {
        if (y <= 2)
            return;
        uint8_t* row = out.Row(y);
        const uint8_t* above = out.Row(y - 1);
        ForHotPixels<false>(dark->Row(y), std::max(first, 3), end, t, [&](int x) {
            uint8_t* p = row + 3 * x;
            for (int c = 0; c < 3; ++c)
                p[c] = Mean2(above[3 * x + c], p[c - 3]);
        });
    };
    if (!RunWavefront(job))
        return { Outcome::Cancelled, {} };

    // Pass 2, from the bottom-right backwards: the last two rows and columns stay.
    // Row i of the job is picture row h - 1 - i, column c is x = w - 1 - c.
    job.beforeRow = [&](int i) { return bar.AtRow(h - 1 - i, h + 1 + i); };
    job.work = [&](int i, int first, int end) {
        const int y = h - 1 - i;
        if (y >= h - 2)
            return;
        uint8_t* row = out.Row(y);
        const uint8_t* below = out.Row(y + 1);
        ForHotPixels<true>(dark->Row(y), w - end, std::min(w - first, w - 2), t, [&](int x) {
            uint8_t* p = row + 3 * x;
            for (int c = 0; c < 3; ++c)
                p[c] = Mean3(p[c], below[3 * x + c], p[c + 3]);
        });
    };
    if (!RunWavefront(job))
        return { Outcome::Cancelled, {} };
    return {};
}

} // namespace processing
