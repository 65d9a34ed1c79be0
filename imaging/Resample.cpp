// The resampler's driver: the order of the two passes, the row blocks the
// two threads share, and nearest-neighbour sampling.
//
// Each block of output rows is made start to finish by one thread with a
// few rows of scratch memory, so nothing of picture size is kept between
// the passes. Across rows first: each output row is the weighted sum of its
// source rows (a plain byte loop), then filtered along. Along rows first
// (when the picture grows taller): the source rows a block needs are
// filtered along once into a ring of rows, and each output row is summed
// across them.

#include "imaging/Resample.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/FileBuffer.h"
#include "imaging/ResampleRows.h"
#include "platform/CpuFeatures.h"
#include "platform/RowBlocks.h"

namespace imaging {

namespace {

using resample::AxisWeights;

constexpr int kBlockRows = 64;
constexpr long kTwoThreadPixels = 200'000; // smaller pictures are quicker on one thread

struct Job {
    const Bitmap& in;
    Bitmap& out;
    int channels = 3;
    bool avx2 = false;
    AxisWeights along; // source width → output width
    AxisWeights across; // source height → output height
    int padLeft = 0; // pixels before source pixel 0 in a row prepared for filtering along
    int paddedBytes = 0; // bytes of such a row, room for the vector loads included

    void Along(const uint8_t* row, uint8_t* out) const
    {
        if (avx2)
            resample::FilterAlongRowAvx2(row, out, this->out.Width(), along, channels);
        else
            resample::FilterAlongRowPlain(row, out, this->out.Width(), along, channels);
    }
    void Across(const uint8_t* const* rows, int y, uint8_t* out, int bytes) const
    {
        const int16_t* w = across.weights.data() + static_cast<size_t>(y) * across.taps;
        if (avx2)
            resample::FilterAcrossRowsAvx2(rows, w, across.taps, out, bytes);
        else
            resample::FilterAcrossRowsPlain(rows, w, across.taps, out, bytes);
    }
    // Repeats the edge pixels of a source row placed at padLeft into the padding.
    void PadEdges(uint8_t* padded) const
    {
        const int width = in.Width();
        uint8_t* pixels = padded + padLeft * channels;
        for (int x = 1; x <= padLeft; ++x)
            std::memcpy(pixels - x * channels, pixels, channels);
        const uint8_t* last = pixels + (width - 1) * channels;
        for (uint8_t* p = pixels + width * channels; p + channels <= padded + paddedBytes; p += channels)
            std::memcpy(p, last, channels);
    }
    int SourceRow(int y) const { return std::clamp(y, 0, in.Height() - 1); }

    void AcrossFirst(int firstRow, int rows) const;
    void AlongFirst(int firstRow, int rows) const;
};

void Job::AcrossFirst(int firstRow, int rows) const
{
    std::vector<uint8_t> line(paddedBytes);
    std::vector<const uint8_t*> sources(across.taps);
    const int rowBytes = in.Width() * channels;
    for (int y = firstRow; y < firstRow + rows; ++y) {
        for (int k = 0; k < across.taps; ++k)
            sources[k] = in.Row(SourceRow(across.first[y] + k));
        Across(sources.data(), y, line.data() + padLeft * channels, rowBytes);
        PadEdges(line.data());
        Along(line.data() + padLeft * channels, out.Row(y));
    }
}

void Job::AlongFirst(int firstRow, int rows) const
{
    const int ring = across.taps;
    const size_t slotBytes = static_cast<size_t>(out.Width()) * channels;
    std::vector<uint8_t> slots(slotBytes * ring);
    std::vector<uint8_t> line(paddedBytes);
    std::vector<const uint8_t*> sources(ring);
    const auto slot = [&](int r) { return slots.data() + slotBytes * static_cast<size_t>(((r % ring) + ring) % ring); };
    int next = across.first[firstRow]; // the next source row to filter along
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const int low = across.first[y];
        next = std::max(next, low);
        for (; next < low + ring; ++next) {
            std::memcpy(line.data() + padLeft * channels, in.Row(SourceRow(next)), in.Width() * channels);
            PadEdges(line.data());
            Along(line.data() + padLeft * channels, slot(next));
        }
        for (int k = 0; k < ring; ++k)
            sources[k] = slot(low + k);
        Across(sources.data(), y, out.Row(y), static_cast<int>(slotBytes));
    }
}

// Runs `rows(first, count)` over the output rows on one or two threads; false
// when stopped or when a block failed (out of memory for its scratch rows).
template <class Rows> bool RunBlocks(int height, long pixels, const platform::Progress& progress, const Rows& rows)
{
    std::atomic<bool> stop { false };
    platform::ForRowBlocks(
        height, kBlockRows, pixels >= kTwoThreadPixels,
        [&](int first, int count) {
            if (stop.load(std::memory_order_relaxed))
                return;
            try {
                rows(first, count);
            } catch (...) {
                stop = true;
            }
        },
        [&](int first, int total) {
            if (!platform::ReportProgress(progress, first, total))
                stop = true;
            return !stop;
        });
    return !stop;
}

bool Nearest(const Bitmap& in, Bitmap& out, int channels, const platform::Progress& progress)
{
    const int width = out.Width(), height = out.Height();
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x) {
        const int64_t source = (int64_t(2 * x + 1) * in.Width()) / (2 * int64_t(width));
        columns[x] = static_cast<int>(std::min<int64_t>(source, in.Width() - 1)) * channels;
    }
    return RunBlocks(height, long(width) * height, progress, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            const int64_t source = (int64_t(2 * y + 1) * in.Height()) / (2 * int64_t(height));
            const uint8_t* from = in.Row(static_cast<int>(std::min<int64_t>(source, in.Height() - 1)));
            uint8_t* to = out.Row(y);
            for (int x = 0; x < width; ++x, to += channels)
                std::memcpy(to, from + columns[x], channels);
        }
    });
}

} // namespace

bool Resample(
    const Bitmap& in, Bitmap& out, int width, int height, ResampleFilter filter, const platform::Progress& progress)
{
    if (in.Empty() || width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPixels)
        return false;
    if (in.BitsPerPixel() != 24 && in.BitsPerPixel() != 32)
        return false;
    if (static_cast<int>(filter) < 0 || static_cast<int>(filter) >= kResampleFilterCount)
        return false;
    try {
        Bitmap result(width, height, in.BitsPerPixel());
        const int channels = in.BytesPerPixel();
        bool done = false;
        if (filter == ResampleFilter::None) {
            done = Nearest(in, result, channels, progress);
        } else {
            Job job { in, result, channels, platform::HasAvx2(),
                resample::MakeAxisWeights(filter, in.Width(), width, 4),
                resample::MakeAxisWeights(filter, in.Height(), height, 2) };
            const int lowest = job.along.first.front();
            const int highest = job.along.first.back() + job.along.taps - 1;
            job.padLeft = std::max(0, -lowest);
            const int padRight = std::max(0, highest - (in.Width() - 1));
            job.paddedBytes = (job.padLeft + in.Width() + padRight) * channels + 32;
            // Filtering along a row costs about twice as much per weight as across rows:
            // filter along the fewer rows.
            const double tapsAlong = job.along.taps, tapsAcross = job.across.taps;
            const double acrossFirst = double(height) * in.Width() * tapsAcross + 2.0 * height * width * tapsAlong;
            const double alongFirst = 2.0 * in.Height() * width * tapsAlong + double(height) * width * tapsAcross;
            const bool across = acrossFirst <= alongFirst;
            done = RunBlocks(height, long(width) * height, progress, [&](int first, int count) {
                if (across)
                    job.AcrossFirst(first, count);
                else
                    job.AlongFirst(first, count);
            });
        }
        if (!done || !platform::ReportProgress(progress, 100, 100))
            return false;
        out = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace imaging
