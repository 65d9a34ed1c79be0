// ycc_warning_responsiveness PHOTO.jpg: the YCbCr warning of a large photo
// in the real main window, timing the command and how late a 10 ms timer of
// the window's event loop runs meanwhile (the window cannot repaint while the
// loop does not run), against the red channel view (a quick pass over the
// pixels; the repaint of the new picture at fit is main-thread work both
// commands end with). Target: no lateness over 100 ms or over twice the
// reference's.
//
//   bench/make_photo_jpeg.sh 6000 4000 /tmp/voviro-bench/photo24.jpg
//   QT_QPA_PLATFORM=offscreen build/bench/ycc_warning_responsiveness /tmp/voviro-bench/photo24.jpg

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/ViewModes.h"
#include "app/MainForm.h"
#include "bench/ui/WindowBench.h"
#include "imaging/ui/PictureView.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ycc_warning_responsiveness PHOTO.jpg\n");
        return 2;
    }
    windowbench::PrepareWindow("voviro-ycc-bench");
    const std::filesystem::path photo = std::filesystem::absolute(argv[1]);
    QApplication app(argc, argv);

    TForm1 form;
    form.resize(1200, 800);
    form.show();
    form.FolderOpen(QString::fromStdString(photo.parent_path().string()), false);
    form.SelectFile(form.IndexOfFile(photo.string()));
    form.Open1Click();
    if (form.ImageEn1->Bitmap().Empty()) {
        std::fprintf(stderr, "the photo did not open\n");
        return 2;
    }

    // The worst lateness of a 10 ms timer while a view command runs, and the command's time.
    const auto measure = [&](int mode, double& commandMs) {
        windowbench::LatenessProbe probe;
        QApplication::processEvents();
        probe.Start();
        QElapsedTimer clock;
        clock.start();
        form.ViewCommand(mode);
        commandMs = clock.nsecsElapsed() / 1e6;
        // The lateness of the tick that comes after the command counts too.
        const qint64 end = clock.nsecsElapsed() + 30000000;
        while (clock.nsecsElapsed() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return probe.Worst();
    };
    // The reference: the red channel view (a pass over the pixels and the repaint of the new
    // picture at fit, both on the main thread).
    double redMs = 0, warningMs = 0;
    const double redLate = measure(analysis::kModeRed, redMs);
    const double worst = measure(analysis::kModeYccWarning, warningMs);
    std::printf("%dx%d photo: YCbCr warning in %.0f ms, worst timer lateness %.1f ms; "
                "the red channel view in %.0f ms, worst lateness %.1f ms\n",
        form.ImageEn1->Bitmap().Width(), form.ImageEn1->Bitmap().Height(), warningMs, worst, redMs, redLate);
    form.close();
    if (worst > std::max(100.0, 2 * redLate)) {
        std::printf("FAIL: the window did not answer for more than 100 ms (or twice a repaint)\n");
        return 1;
    }
    return 0;
}
