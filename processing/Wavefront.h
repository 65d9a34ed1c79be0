#pragma once
// Work over a picture in a fixed order, in place, where a pixel uses the
// finished values of the pixel before it in its row and of the pixel at the
// same place in the row before (and the still untouched values after it).
// Rows are dealt out in turn to the threads, one row high each; a thread
// works on a stretch of its row only once the row before is finished past
// the stretch's end, so every pixel sees exactly what a single pass in that
// order would show it.

#include <functional>

namespace processing {

struct WavefrontJob {
    int rows = 0; // in working order
    int columns = 0; // in working order
    int threads = 1; // 1 or 2
    int stretch = 256; // columns worked between two looks at the other thread
    // Works columns [first, end) of row `row`, both counted in working order.
    std::function<void(int row, int first, int end)> work;
    // Runs on the calling thread once for every row, in order, about when the
    // row begins (the other thread's rows are announced with the calling
    // thread's next row or at the end); false stops the job.
    std::function<bool(int row)> beforeRow;
};

// False when beforeRow stopped the job; the pixels worked until then keep
// their new values.
bool RunWavefront(const WavefrontJob& job);

} // namespace processing
