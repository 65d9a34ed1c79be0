#pragma once
// The one progress callback of long steps: loaders, view modes, colour
// management, picture commands and writers all report through it.

#include <functional>

namespace platform {

// `done` of `total` units (rows of a picture, or percent with a total of 100).
// Returning false asks the step to stop; a step that cannot stop part way goes
// on and ignores it. Every step accepts an empty function.
using Progress = std::function<bool(int done, int total)>;

// Reports when a callback is set; false when it asked to stop.
inline bool ReportProgress(const Progress& progress, int done, int total)
{
    return !progress || progress(done, total);
}

} // namespace platform
