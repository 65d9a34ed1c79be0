#pragma once
// Work over a picture in a fixed order, in place, where a pixel uses the
// finished values of the pixel before it in its row and of the pixel at the
// same place in the row before (and the still untouched values after it).
// Rows are dealt out in turn to the threads in bands of a few rows; a thread
// works on a stretch of its band only once the band before is finished past
// the stretch's end, so every pixel sees exactly what a single pass in that
// order would show it. Inside a band the work may run its rows side by side
// (each row a column behind the one above), which keeps several chains of
// dependent pixels going at once.

#include <functional>

namespace processing {

struct WavefrontJob {
    int rows = 0; // in working order
    int columns = 0; // in working order
    int threads = 1; // 1 or 2
    int stretch = 512; // columns worked between two looks at the other thread
    int band = 1; // rows a call works on
    // Works columns [first, end) of the `count` rows from `row` on (all
    // counted in working order), leaving each of those rows done up to `end`.
    std::function<void(int row, int count, int first, int end)> work;
    // Runs on the calling thread once for every row, in order, about when the
    // row begins (the other thread's rows are announced with the calling
    // thread's next row or at the end); false stops the job.
    std::function<bool(int row)> beforeRow;
};

// False when beforeRow stopped the job; the pixels worked until then keep
// their new values.
bool RunWavefront(const WavefrontJob& job);

} // namespace processing
