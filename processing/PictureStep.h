#pragma once
// Picture processing: the pixel filters and geometry changes of the picture on
// screen, without Qt. Each command's work is one function of this form:
//
//     void X(const imaging::Bitmap& source, imaging::Bitmap& result, const XParams& params,
//            const platform::Progress& progress);
//
// It reads the 24-bit `source`, writes the whole of `result` (which may get
// another size) and reports its rows to `progress`. It never changes the
// source, so a failure part way leaves the picture as it was. The window runs
// it through TForm1::RunPictureStep; its dialog lives in processing/ui/.

#include <functional>

#include "imaging/Bitmap.h"
#include "platform/Progress.h"

namespace processing {

// A command's work with its parameters bound, as the window runs it.
using PictureStep
    = std::function<void(const imaging::Bitmap& source, imaging::Bitmap& result, const platform::Progress& progress)>;

} // namespace processing
