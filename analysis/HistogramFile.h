#pragma once
// The full histogram of a picture file, as the recalculation commands and
// voviro-tool take it: the whole picture at full size. JPEG rows are counted
// on a second thread as the decoder produces them, and never kept, so the
// count costs little more than the decode itself.

#include <string>

#include "analysis/Histogram.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageIO.h"

namespace analysis {

struct THistogramFileResult {
    bool Ok = false;
    int Width = 0, Height = 0;
    std::string Error; // for the user, when not Ok
};

// Loads a picture file of any supported kind at full size into a 24-bit bitmap.
bool LoadWholePicture(const std::string& path, imaging::Bitmap& picture, const platform::Progress& progress = {},
    std::string* error = nullptr);

// Reads the whole picture of the file and replaces the histogram's tables by
// its counts. On failure the histogram is left as it was. `progress` gets the
// load's percentage; returning false from it cancels (a failure).
THistogramFileResult ComputeFileHistogram(
    const std::string& path, TVX_Histogram& histogram, const platform::Progress& progress = {});

} // namespace analysis
