#pragma once
// Brings the Exif data of a losslessly turned JPEG in line with its picture:
// Orientation becomes 1 (the pixels now stand upright), the IFD1 thumbnail is
// turned the same way, and PixelXDimension/PixelYDimension describe the new
// picture. Values are patched in place; only a thumbnail that grows moves.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jpegtools/LosslessTransform.h"

namespace jpegtools {

// `jpeg` is the turned file, `turn` the turn, source its size before and
// turned its size after the turn (which may be trimmed to whole blocks).
// Every Exif segment is brought in line (a reader may take any of them);
// a file without (readable) Exif data is left as it is.
struct TurnSizes {
    int sourceWidth = 0, sourceHeight = 0, width = 0, height = 0;
};
void AlignExifWithTurn(std::vector<uint8_t>& jpeg, const Turn& turn, const TurnSizes& sizes);

// The Orientation value in the first Exif segment of a JPEG file; 0 when there is none.
int ExifOrientation(const uint8_t* data, size_t size);

} // namespace jpegtools
