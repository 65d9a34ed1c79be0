#pragma once
// Reading a PNG thumbnail of the shared cache with libpng: its text chunks
// (tEXt, zTXt, iTXt) and its pixels as a 24-bit bitmap, transparency over white.

#include <functional>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/SavePicture.h"

namespace catalogue {

using TPngTexts = std::vector<imaging::PngText>;

// The text of the first chunk with the key, or nullptr.
const std::string* FindPngText(const TPngTexts& texts, const std::string& key);

// Judges a thumbnail by its size and texts before it is used: it is asked once,
// as soon as the chunks read so far hold every key in `requiredKeys` (before
// the pixels are decoded when they come first), else after the whole file.
using TPngJudge = std::function<bool(int width, int height, const TPngTexts& texts)>;

// False when the file cannot be read or decoded, is larger than maxSide on a
// side, or is refused by the judge; `picture` and `texts` are then unspecified.
bool ReadThumbnailPng(const std::string& path, int maxSide, const std::vector<std::string>& requiredKeys,
    const TPngJudge& judge, imaging::Bitmap& picture, TPngTexts& texts);

} // namespace catalogue
