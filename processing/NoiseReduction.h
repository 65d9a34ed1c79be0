#pragma once
// Long-exposure noise reduction against a dark frame: wherever the dark frame
// (a picture taken with the lens capped, same camera, same size) is brighter
// than the threshold in any channel, the photo's pixel is replaced from its
// neighbours, in two passes.
//
// Pass 1 goes from the top-left, row by row, and sets such a pixel to the
// mean of the pixel above and the pixel to the left (the first three rows and
// columns are left alone); pass 2 goes from the bottom-right backwards and
// sets it to the mean of itself, the pixel below and the pixel to the right
// (the last two rows and columns are left alone). Both work in place: the
// neighbours already replaced in the same pass are the values used. Means are
// rounded to the nearest integer, halves to the even one.

#include "imaging/Bitmap.h"
#include "platform/Progress.h"
#include "processing/ProcessResult.h"

namespace processing {

struct NoiseReductionParams {
    const imaging::Bitmap* darkFrame = nullptr; // 24-bit, the picture's size
    int threshold = 8; // 0 to 255; 255 changes nothing
    int threads = 2; // 1 or 2: the passes run as a wavefront on two threads
    bool vectors = true; // sixteen rows at a time through AVX2 where the processor has it (the same bytes)
};

// `in` and `out` may be the same bitmap (the work is in place then); otherwise
// `out` becomes the filtered copy and `in` stays as it was. The progress goes
// from 0 to 100 over both passes, moved every 100 rows; when it asks to stop
// the result is Cancelled and `out` holds what was done so far. A dark frame
// of another size fails with kResolutionMismatchText before anything changes.
Result NoiseReduction(const imaging::Bitmap& in, imaging::Bitmap& out, const NoiseReductionParams& params,
    const platform::Progress& progress = {});

} // namespace processing
