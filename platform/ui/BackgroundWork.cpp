#include "platform/ui/BackgroundWork.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Shared by the worker and the reports queued to the window thread, which may
// be served only after the work has ended.
struct WorkState {
    std::mutex mutex;
    int done = 0, total = 0;
    bool queued = false; // a report is on its way to the window thread
    std::atomic<bool> finished { false };
};

} // namespace

void RunInBackground(
    const std::function<void(const platform::Progress& progress)>& work, const platform::Progress& shown)
{
    auto state = std::make_shared<WorkState>();
    QObject* app = QCoreApplication::instance();
    const platform::Progress report = [state, app, shown](int done, int total) {
        if (!shown)
            return true;
        std::lock_guard<std::mutex> lock(state->mutex);
        state->done = done;
        state->total = total;
        if (!state->queued) {
            state->queued = true;
            QMetaObject::invokeMethod(
                app,
                [state, shown] {
                    int d, t;
                    {
                        std::lock_guard<std::mutex> lock(state->mutex);
                        state->queued = false;
                        d = state->done;
                        t = state->total;
                    }
                    if (!state->finished)
                        shown(d, t);
                },
                Qt::QueuedConnection);
        }
        return true;
    };
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(report);
        } catch (...) {
            failure = std::current_exception();
        }
        state->finished = true;
        // Wakes the waiting loop below.
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    });
    // The busy cursor tells that input waits. Not exec(): a quit of the
    // application meanwhile must not end the wait.
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    QEventLoop loop;
    while (!state->finished)
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QGuiApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}
