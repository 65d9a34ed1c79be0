// Reopening a folder whose thumbnails are all in the desktop's shared cache,
// in the real main window (offscreen, 1600 × 1000, medium cells): the time
// from FolderOpen until every cell in view has been painted with its
// thumbnail, and until the whole pass has ended. Between runs an empty folder
// is opened. XDG_CACHE_HOME names the cache a first visit filled.
//   QT_QPA_PLATFORM=offscreen thumbnail_reopen DIR EMPTY_DIR [RUNS]
// Limits: the cells in view painted within 300 ms; the pass at least 3,000
// files/s. Exits 1 and prints FAIL when one is broken.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/MainForm.h"
#include "bench/BenchTime.h"
#include "catalogue/ui/ResizeDrawGrid.h"

namespace {

// Whether every record in the grid's view has its thumbnail.
bool ViewMade(TForm1& form)
{
    const int cols = form.DrawGrid1->ColCount();
    std::lock_guard lock(form.Catalogue.Mutex());
    const int last = std::min(form.Catalogue.Count() - 1, (form.DrawGrid1->LastVisibleRow() + 1) * cols - 1);
    for (int i = form.DrawGrid1->TopRow() * cols; i <= last; ++i)
        if (form.Catalogue.At(i).ThumbOffset == -1)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: thumbnail_reopen DIR EMPTY_DIR [RUNS]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "voviro-reopen";
    std::filesystem::create_directories(settings);
    setenv("VOVIRO_SETTINGS_DIR", settings.c_str(), 1);
    const QString folder = QString::fromLocal8Bit(argv[1]), empty = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    QApplication app(argc, argv);

    TForm1 form;
    form.resize(1600, 1000);
    form.show();
    form.ChangeViewType(catalogue::kViewMedium);
    QApplication::processEvents();
    // The event loop sleeps until something comes, as the window's own loop does;
    // a heartbeat lets the conditions below be tested now and then.
    QTimer heartbeat;
    heartbeat.start(5);
    const auto serve = [] { QApplication::processEvents(QEventLoop::WaitForMoreEvents); };
    std::vector<double> viewMs, rate;
    int files = 0, inView = 0;
    for (int r = 0; r < runs + 1; ++r) {
        form.FolderOpen(empty, false);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        form.FolderOpen(folder, false);
        while (!ViewMade(form))
            serve();
        form.DrawGrid1->viewport()->repaint();
        const double painted = clock.nsecsElapsed() / 1e6;
        while (form.ThumbnailMakerRunning())
            serve();
        const double seconds = clock.nsecsElapsed() / 1e9;
        files = form.FileCount();
        inView = std::min(
            files, (form.DrawGrid1->LastVisibleRow() - form.DrawGrid1->TopRow() + 1) * form.DrawGrid1->ColCount());
        if (r == 0)
            continue; // a warm-up
        viewMs.push_back(painted);
        rate.push_back(files / seconds);
    }
    std::printf("%d files, %d cells in view: cells painted after %.0f ms (median of %d; worst %.0f ms), "
                "whole pass %.0f files/s\n",
        files, inView, bench::Median(viewMs), runs, *std::max_element(viewMs.begin(), viewMs.end()),
        bench::Median(rate));
    bool ok = bench::Held(bench::Median(viewMs) <= 300, "the cells in view took more than 300 ms");
    ok &= bench::Held(bench::Median(rate) >= 3000, "fewer than 3,000 files/s");
    return ok ? 0 : 1;
}
