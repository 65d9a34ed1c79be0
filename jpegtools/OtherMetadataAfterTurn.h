#pragma once
// Brings the metadata beside Exif in line with a losslessly turned JPEG: the
// XMP tiff:Orientation becomes 1 (as the Exif Orientation does), and the
// thumbnails of JFIF extension segments (JPEG, palette or RGB) are turned the
// same way as the picture.

#include <cstdint>
#include <vector>

#include "jpegtools/LosslessTransform.h"

namespace jpegtools {

void AlignOtherMetadataWithTurn(std::vector<uint8_t>& jpeg, const Turn& turn);

// Turns a picture of width × height pixels of `bytesPerPixel` bytes each,
// rows top to bottom without padding; the sides swap for quarter turns.
std::vector<uint8_t> TurnPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel, const Turn& turn);

} // namespace jpegtools
