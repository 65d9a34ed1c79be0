#pragma once
// Inside the near-pixel blur: sixteen rows worked at once with AVX2. The rows
// are the lanes of a vector, each a column behind the one above, so one step
// works the sixteen pixels of an anti-diagonal, whose upper and left
// neighbours the step before has just finished. The blends come from the
// filter's change table through gathers; the bytes are those of the
// row-by-row order.

#include <cstddef>
#include <cstdint>

namespace processing {

// What the vector form needs of the change table.
struct BlurChanges {
    // By pair(above, left) × pairs + pair(right, below), where pair(a, b) is
    // high × (high + 1) / 2 + low of the two neighbours' codes, each code 0
    // for a neighbour that does not count and its difference from the pixel
    // plus the strength otherwise; three readable bytes follow the last entry.
    const int8_t* changes = nullptr;
    int pairs = 0; // codes × (codes + 1) / 2 with twice the strength codes, at most 820
    int strength = 0;
    int8_t byTheRule = 0; // the entry of a blend the rule has to work out
    // That blend, from the pixel's value and its four neighbours' values.
    int (*rule)(int v, int above, int left, int right, int below, int strength) = nullptr;
};

// Works columns [first, end) of the 16 rows from `top` on (`stride` bytes
// apart, 3 bytes a pixel) in place, reading the row above and the row below
// them; first is at least 1 and end at most the width less 1.
void BlurSixteenRows(uint8_t* top, size_t stride, int first, int end, const BlurChanges& changes);

} // namespace processing
