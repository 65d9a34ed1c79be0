/*
 * Runs row blocks on up to two threads that share one atomic counter, each taking the next block
 * index until none remain.
 */
#include "platform/RowBlocks.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace platform {

void ForRowBlocks(
    int height, int blockRows, bool twoThreads, const std::function<void(int, int)>& rows, const Progress& progress)
{
    if (height <= 0 || blockRows <= 0)
        return;
    // Rounded up: 10 rows in blocks of 4 give 3 blocks, starting at 0, 4 and 8, the last holding 2
    // rows.
    const int blocks = (height + blockRows - 1) / blockRows;
    std::atomic<int> next { 0 };
    const auto work = [&](bool report) {
        for (int b = next++; b < blocks; b = next++) {
            const int first = b * blockRows;
            if (report && progress)
                progress(first, height);
            rows(first, std::min(blockRows, height - first));
        }
    };
    if (twoThreads && blocks > 1) {
        // The helper is a jthread, so it is joined on leaving this scope and every block is done
        // before the function returns.
        std::jthread helper([&] { work(false); });
        work(true);
    } else {
        work(true);
    }
}

} // namespace platform
