#pragma once
// Near-pixel blur: in each of red, green and blue, a pixel is blended only
// with those of its four neighbours (above, left, right, below) whose value
// differs from its own by less than the strength, which flattens noise inside
// areas of one colour and leaves edges alone.
//
// Rows 2 to height - 2 and columns 2 to width - 2 are worked from the top-left
// in place, so the neighbours above and to the left are already blurred. With
// v the pixel's value and the counted neighbours n1..nk, the new value is
// round(ln((e^v + (e^n1 + ... + e^nk) / k) / 2)), halves to the even integer,
// computed in double precision; the blend leans towards the brighter values
// (100 with a neighbour of 101 gives 101, 101 with 100 stays 101).

#include "imaging/Bitmap.h"
#include "platform/Progress.h"
#include "processing/ProcessResult.h"

namespace processing {

struct NearPixelBlurParams {
    int strength = 8; // 0 to 20 in the dialog; 0 and 1 change nothing
    int threads = 2; // 1 or 2: the rows run as a wavefront on two threads
    bool vectors = true; // sixteen rows at a time through AVX2 where the processor has it (the same bytes)
};

// `in` and `out` may be the same bitmap (the work is in place then); otherwise
// `out` becomes the blurred copy and `in` stays as it was. Progress 0 to 100,
// moved every 100 rows; when it asks to stop the result is Cancelled and
// `out` holds what was done so far.
Result NearPixelBlur(const imaging::Bitmap& in, imaging::Bitmap& out, const NearPixelBlurParams& params,
    const platform::Progress& progress = {});

// One channel value after the blur, from its value and its four neighbours'
// values in the order above, left, right, below, as the filter computes it.
int BlendNearValues(int v, const int (&neighbours)[4], int strength);

} // namespace processing
