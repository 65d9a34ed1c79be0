#pragma once
// The run-length pixel streams of 8-bit (RLE8) and 4-bit (RLE4) BMP files.
// The column and row are kept in 64 bits and the stream stops as soon as an
// escape moves them out of the picture, so no stream of any length can make
// a run write outside the bitmap.

#include <array>
#include <cstddef>
#include <cstdint>

#include "imaging/Bitmap.h"

namespace imaging {

using BmpPalette = std::array<std::array<uint8_t, 3>, 256>; // blue, green, red

// A stream of `size` bytes at `data`, read `repeat` times over. Files have
// repeat 1; the fuzz target reaches streams of many megabytes from a short
// input this way.
struct RleStream {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint64_t repeat = 1;
};

struct RleLayout {
    bool fourBits = false; // RLE4: two indices a byte
    bool topDown = false; // the file's first row is the top one
};

// Paints the stream into `out`, which has the picture's size (24-bit, black).
// Pixels the stream leaves out stay black, as Windows shows them.
void DecodeBmpRle(const RleStream& stream, const RleLayout& layout, const BmpPalette& palette, Bitmap& out);

} // namespace imaging
