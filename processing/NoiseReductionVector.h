#pragma once
// Inside the noise reduction: sixteen rows of a pass at once with AVX2. The
// rows are the lanes of a vector, each a column behind the one before, so
// one step works the sixteen pixels of an anti-diagonal, whose neighbours in
// the row before and the column before the step before has just finished.
// Each lane holds a pixel's three bytes and one more byte of the row, read
// and written back as four bytes; the results are those of the row-by-row
// order.

#include <cstddef>
#include <cstdint>

namespace processing {

// Where a pass's rows and columns lie: the pass works in its own order, row i
// and column c of that order being the pixel at origin + i × rowStep +
// c × pixelStep (forward: rows downwards and columns to the right; backward:
// rows upwards and columns to the left, both steps negative).
struct PassLayout {
    uint8_t* origin = nullptr;
    const uint8_t* darkOrigin = nullptr;
    ptrdiff_t rowStep = 0, darkRowStep = 0;
    bool forward = true; // pixelStep 3, else -3
    uint8_t threshold = 8;
};

// Works rows [row, row + 16) and columns [first, end) of a pass in place:
// forward, a hot pixel takes the mean of its neighbours in the row before and
// the column before (halves to the even value); backward, the mean of itself
// and those two (rounded). The row before `row` and the column before `first`
// are read; first is at least 2, since each lane reads a byte beside its
// pixel (forward the byte before it, backward the byte after it).
void NoiseSixteenRows(const PassLayout& layout, int row, int first, int end);

} // namespace processing
