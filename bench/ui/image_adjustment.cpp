// One slider move of the image correction dialog: the correction of the
// 160 × 120 preview, the tone curves, and the synchronous repaint of both,
// with a live preview running on a large picture behind it. Target: at most
// 10 ms a move. Also times how long the live preview takes to catch up with a
// move on the large picture (worked on its own thread, never the slider's).
//
//   QT_QPA_PLATFORM=offscreen build/bench/image_adjustment [WIDTH HEIGHT]

#include <QApplication>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../BenchTime.h"
#include "imaging/ui/PictureEditor.h"
#include "processing/ui/ImageAdjustment.h"

namespace {

// A photo-like picture: smooth gradients with a fine texture on top.
imaging::Bitmap MakePicture(int width, int height)
{
    imaging::Bitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = b.Row(y);
        const int shade = y * 200 / height;
        for (int x = 0; x < width; ++x, p += 3) {
            const int texture = (x * 13 + y * 7) % 23;
            p[0] = static_cast<uint8_t>(shade + texture);
            p[1] = static_cast<uint8_t>(x * 220 / width + texture);
            p[2] = static_cast<uint8_t>((shade + x * 150 / width) / 2 + texture);
        }
    }
    return b;
}

// The picture owner as the dialog sees it, without a window.
class Editor : public IPictureEditor {
public:
    explicit Editor(imaging::Bitmap picture)
        : source_(std::move(picture))
    {
    }
    const imaging::Bitmap& Source() const override { return source_; }
    void ShowPreview(imaging::Bitmap preview) override { shown_ = std::move(preview); }
    void EndPreview(bool) override { shown_.Clear(); }

private:
    imaging::Bitmap source_, shown_;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 6000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 4000;
    Editor editor(MakePicture(width, height));
    TImageAdjustment dialog;
    dialog.SetPreviewSource(MakePicture(160, 107));
    dialog.show();
    dialog.StartLivePreview(editor);
    QApplication::processEvents();

    std::vector<double> wall, thread, catchUp;
    for (int i = 0; i < 101; ++i) {
        QSlider* slider = i % 2 ? dialog.ElTrackBar2 : dialog.ElTrackBar1;
        const auto start = std::chrono::steady_clock::now();
        const double cpu = bench::ThreadMs();
        slider->setValue((slider->value() + 7) % 101);
        dialog.sample->repaint();
        dialog.Image1->repaint();
        thread.push_back(bench::ThreadMs() - cpu);
        wall.push_back(Milliseconds(start));
        dialog.FlushLivePreview();
        catchUp.push_back(Milliseconds(start));
    }
    std::printf("slider move (preview + curves + repaint): median %.2f ms wall, %.2f ms thread; max %.2f ms wall, "
                "%.2f ms thread\n",
        Median(wall), Median(thread), *std::max_element(wall.begin(), wall.end()),
        *std::max_element(thread.begin(), thread.end()));
    std::printf("live preview of %d x %d caught up after: median %.1f ms\n", width, height, Median(catchUp));
    dialog.StopLivePreview();
    return Median(wall) <= 10 ? 0 : 1;
}
