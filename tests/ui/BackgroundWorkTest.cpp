// Long work beside the window: the window thread keeps serving its events
// (timers, progress) while the work runs, and a failure comes back to it.
#include <QApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "platform/ui/BackgroundWork.h"
#include "ui/UiTestSupport.h"

TEST(BackgroundWork, TheWindowThreadServesTimersAndProgressWhileTheWorkRuns)
{
    uitest::EnsureApp();
    const std::thread::id window = std::this_thread::get_id();
    std::atomic<bool> release { false };
    int ticks = 0;
    std::vector<int> shown;
    QTimer timer;
    // Three ticks after the progress was shown.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!shown.empty() && ++ticks == 3)
            release = true;
    });
    timer.start(5);
    bool shownOnWindowThread = true;
    RunInBackground(
        [&](const platform::Progress& progress) {
            EXPECT_NE(std::this_thread::get_id(), window);
            progress(10, 100);
            // The work ends only once the window thread has shown it and ticked: it was not frozen.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!release && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&](int done, int) {
            shownOnWindowThread = shownOnWindowThread && std::this_thread::get_id() == window;
            shown.push_back(done);
            return true;
        });
    EXPECT_TRUE(release);
    EXPECT_EQ(shown, std::vector<int> { 10 });
    EXPECT_TRUE(shownOnWindowThread);
}

TEST(BackgroundWork, AFailureOfTheWorkIsThrownOnTheWindowThread)
{
    uitest::EnsureApp();
    EXPECT_THROW(RunInBackground([](const platform::Progress&) { throw std::bad_alloc(); }), std::bad_alloc);
}
