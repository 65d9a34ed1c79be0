#pragma once
// What the window benchmarks share: the offscreen platform and settings of
// their own, and a 10 ms timer that notes how late the event loop serves it.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace windowbench {

// Before the QApplication: offscreen unless a platform is set, settings in a
// temporary folder named `name`.
inline void PrepareWindow(const std::string& name)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(settings);
    setenv("VOVIRO_SETTINGS_DIR", settings.c_str(), 1);
}

// While started, each tick notes how much later than 10 ms after the one before it came.
struct LatenessProbe {
    QElapsedTimer clock;
    QTimer timer;
    qint64 last = 0;
    std::vector<double> late;

    LatenessProbe()
    {
        clock.start();
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            late.push_back(std::max(0.0, (now - last) / 1e6 - 10.0));
            last = now;
        });
    }
    void Start()
    {
        last = clock.nsecsElapsed();
        timer.start(10);
    }
    double Worst() const { return late.empty() ? 0.0 : *std::max_element(late.begin(), late.end()); }
};

} // namespace windowbench
