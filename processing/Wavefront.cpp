#include "processing/Wavefront.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace processing {

namespace {

// How far one thread has come: row × (columns + 1) + finished columns of that
// row, so the number only grows. On a cache line of its own.
struct alignas(64) Mark {
    std::atomic<int64_t> done { -1 };
};

struct Shared {
    const WavefrontJob& job;
    int threads;
    Mark marks[2];
    std::atomic<bool> stop { false };

    int64_t Position(int row, int columns) const { return int64_t(row) * (job.columns + 1) + columns; }

    // Waits until row `row` is finished up to `columns`; false when the job stops meanwhile.
    bool WaitFor(int row, int columns)
    {
        const Mark& m = marks[row % threads];
        const int64_t wanted = Position(row, columns);
        for (int spins = 0; m.done.load(std::memory_order_acquire) < wanted; ++spins) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            if (spins < 200)
                _mm_pause();
            else
                std::this_thread::yield(); // the other thread may be waiting for a core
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

    void Run(int index)
    {
        Mark& mine = marks[index];
        for (int row = index; row < job.rows; row += threads) {
            if (index == 0 && !Announce(row))
                return;
            if (stop.load(std::memory_order_relaxed))
                return;
            const int stretch = std::max(1, job.stretch);
            for (int first = 0; first < job.columns; first += stretch) {
                const int end = std::min(job.columns, first + stretch);
                if (row > 0 && threads > 1 && !WaitFor(row - 1, end))
                    return;
                job.work(row, first, end);
                mine.done.store(Position(row, end), std::memory_order_release);
            }
            mine.done.store(Position(row, job.columns), std::memory_order_release);
        }
        // Past every row: whoever waits on this thread may go on.
        mine.done.store(INT64_MAX, std::memory_order_release);
    }
};

} // namespace

bool RunWavefront(const WavefrontJob& job)
{
    if (job.rows <= 0 || job.columns <= 0 || !job.work)
        return true;
    // A second thread pays only when it has rows of its own to work.
    Shared shared { job, job.threads > 1 && job.rows > 1 ? 2 : 1, {}, {} };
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
