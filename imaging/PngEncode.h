#pragma once
// A bitmap as a PNG file image: 8 bits a sample, not interlaced, red-green-blue
// (or with an alpha channel, every pixel opaque), with text chunks (tEXt)
// written ahead of the pixels so a reader can judge the file before decoding it.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"

namespace imaging {

struct PngText {
    std::string key; // 1 to 79 Latin-1 characters
    std::string text;
};

struct PngEncodeOptions {
    bool alpha = false;
    // zlib's level: 0 (stored, rows not filtered) to 9; -1 for zlib's default.
    int compression = -1;
    std::vector<PngText> texts;
};

// False for an empty bitmap or a key libpng refuses.
bool EncodePng(const Bitmap& bitmap, std::vector<uint8_t>& out, const PngEncodeOptions& options = {});

} // namespace imaging
