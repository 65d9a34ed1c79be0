#include "processing/Wavefront.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace processing {

namespace {

// How far one thread has come: band × (columns + 1) + finished columns of
// that band, so the number only grows. The other thread, when it has to
// sleep until this one gets further, says so, and is woken through `wake`;
// when nobody sleeps a step forward costs no system call. On a cache line of
// its own.
struct alignas(64) Mark {
    std::atomic<int64_t> done { -1 };
    std::atomic<uint32_t> wake { 0 };
    std::atomic<bool> sleeper { false };
};

struct Shared {
    const WavefrontJob& job;
    int threads;
    Mark marks[2];
    std::atomic<bool> stop { false };

    int64_t Position(int band, int columns) const { return int64_t(band) * (job.columns + 1) + columns; }

    // Waits until band `band` is finished up to `columns`; false when the job stops meanwhile.
    bool WaitFor(int band, int columns)
    {
        Mark& m = marks[band % threads];
        const int64_t wanted = Position(band, columns);
        for (int spins = 0; m.done.load(std::memory_order_acquire) < wanted; ++spins) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            // A short spin, then sleep: the other thread may be waiting for a core.
            if (spins < 200) {
                _mm_pause();
                continue;
            }
            m.sleeper.store(true); // before the last look, so a step forward after it wakes us
            const uint32_t ticket = m.wake.load();
            if (m.done.load() < wanted && !stop.load())
                m.wake.wait(ticket);
            m.sleeper.store(false);
        }
        return true;
    }

    int announced = -1; // the last row beforeRow was told of

    // On the calling thread: tells beforeRow of every row up to `row`.
    bool Announce(int row)
    {
        for (; announced < row; ++announced)
            if (job.beforeRow && !job.beforeRow(announced + 1)) {
                stop = true;
                return false;
            }
        return true;
    }

    void Publish(Mark& mine, int64_t position)
    {
        mine.done.store(position);
        if (mine.sleeper.load()) {
            mine.wake.fetch_add(1);
            mine.wake.notify_all();
        }
    }

    void Run(int index)
    {
        Mark& mine = marks[index];
        // However it ends, whoever waits on this thread may go on (and see a stop).
        const auto finished = [&] { Publish(mine, INT64_MAX); };
        const int height = std::max(1, job.band), stretch = std::max(1, job.stretch);
        const int bands = (job.rows + height - 1) / height;
        for (int band = index; band < bands; band += threads) {
            const int row = band * height, count = std::min(height, job.rows - row);
            if ((index == 0 && !Announce(row + count - 1)) || stop.load(std::memory_order_relaxed))
                return finished();
            for (int first = 0; first < job.columns; first += stretch) {
                const int end = std::min(job.columns, first + stretch);
                if (band > 0 && threads > 1 && !WaitFor(band - 1, end))
                    return finished();
                job.work(row, count, first, end);
                Publish(mine, Position(band, end));
            }
        }
        finished();
    }
};

} // namespace

bool RunWavefront(const WavefrontJob& job)
{
    if (job.rows <= 0 || job.columns <= 0 || !job.work)
        return true;
    // A second thread pays only when it has a band of its own to work.
    Shared shared { job, job.threads > 1 && job.rows > std::max(1, job.band) ? 2 : 1, {}, {} };
    if (shared.threads == 2) {
        std::jthread helper([&] { shared.Run(1); });
        shared.Run(0);
    } else {
        shared.Run(0);
    }
    if (!shared.stop.load())
        shared.Announce(job.rows - 1);
    return !shared.stop.load();
}

} // namespace processing
