#pragma once
// The dark frame of a noise reduction: loaded before any pixel of the photo
// changes, recognised by its content (so .jpe, .dib and .rle files load like
// any other), and turned the way the photo is shown.

#include <string>

#include "imaging/Bitmap.h"
#include "processing/ProcessResult.h"

namespace processing {

// How the photo is shown: its record's quarter turns clockwise and its
// upside-down and left-right flags (in the photo's own axes).
struct PhotoTurn {
    int rotation = 0;
    bool flipped = false;
    bool mirrored = false;
};

// The dark frame comes from the same sensor as the photo, so it is turned
// exactly as the photo is shown, which puts every hot pixel under the photo
// pixel it spoiled (a portrait photo then meets a landscape dark frame at its
// own size). A dark frame that already has the shown size and would lose it
// by the turn is taken as it is. Returns whether the frame was turned.
bool TurnDarkFrame(imaging::Bitmap& dark, const PhotoTurn& turn, int width, int height);

// Loads the dark frame at `path` into `dark` (24-bit) and turns it for a
// photo shown at width × height. Fails with the file's name and the reason
// when it cannot be read, and with kResolutionMismatchText when its size
// still differs from the photo's.
Result LoadDarkFrame(const std::string& path, const PhotoTurn& turn, int width, int height, imaging::Bitmap& dark);

} // namespace processing
