#pragma once
// Image correction from a JPEG file's own Y, Cb, Cr samples: converted to
// red, green and blue without limiting them first, so that detail the normal
// decode clips away at 0 or 255 can be brought back into range.

#include <string>

#include "imaging/Bitmap.h"
#include "platform/Progress.h"
#include "processing/Correction.h"

namespace processing {

// How the displayed photo is turned from the file's own pixels: flipped
// upside down and mirrored in its own axes, then `Rotation` quarter turns
// clockwise (the catalogue record's fields).
struct PictureOrientation {
    int Rotation = 0;
    bool Flipped = false;
    bool Mirrored = false;
};

enum class DirectCorrection {
    Done,
    NotYcc, // greyscale, RGB- or CMYK-coded: the file has no Y, Cb, Cr samples of its own
    Unreadable, // not a JPEG file, damaged or unreadable
    OtherSize, // the turned samples are not width × height
    Stopped, // stopped through the progress report
};

// Decodes the JPEG file's samples at full size, corrects them (the maths of
// CorrectYccPixel) and turns the result like the displayed photo into `out`.
// width × height is the displayed picture's size, which the turned samples
// must have. Only Done changes `out`; on any other result it is as it was,
// and the caller corrects the displayed picture instead. The decode runs on
// the calling thread and the correction on a second one as the rows arrive;
// nothing here takes a lock, so a caller reads the path under its lock and
// calls this after releasing it.
DirectCorrection CorrectFromJpegYcc(const std::string& path, const PictureOrientation& orientation, int width,
    int height, const CorrectionParams& params, imaging::Bitmap& out, const platform::Progress& progress = {},
    std::string* error = nullptr);

} // namespace processing
