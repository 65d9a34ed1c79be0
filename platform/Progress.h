#pragma once
// The progress report of a long piece of work: called now and then with the
// share done in percent (0..100); returning false asks the work to stop.

#include <functional>

namespace platform {

using Progress = std::function<bool(int percent)>;

// Calls `progress` when there is one; true when the work may go on.
inline bool Report(const Progress& progress, int percent)
{
    return !progress || progress(percent);
}

} // namespace platform
