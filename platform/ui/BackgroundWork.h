#pragma once
// Long work of a window command on a second thread while the window goes on
// painting, serving its timers and showing the work's progress, but takes no
// user input until the work is done (input that arrives meanwhile waits, and
// the pointer shows the busy cursor).

#include <functional>

#include "platform/Progress.h"

// Runs `work` on a second thread and returns when it has ended. The progress
// callback `work` is given may be called on any thread; the newest report
// reaches `shown` on the calling (window) thread, never after the return. An
// exception thrown by `work` is thrown again here.
void RunInBackground(
    const std::function<void(const platform::Progress& progress)>& work, const platform::Progress& shown = {});
