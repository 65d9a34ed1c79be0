// Stepping through 24-megapixel photos in the real window: from the key press
// to the frame painted, for photos decoded ahead, for cold steps (the cache
// emptied; the preview first, then the photo) and for a held key at ten
// steps a second, against a full tjDecompress2 of the same photo in the same run.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" step_pictures [DIR]
//   xvfb-run -a -s "-screen 0 1600x1000x24" step_pictures --shots OUTDIR DIR
//       (the window during a cold step while the preview shows, and after)
//
// DIR (default: a temporary folder) receives 20 generated photos with an MPF
// large preview (m*.jpg) and 20 without (n*.jpg) unless they are there
// already. Prints one "name value" line per figure. See bench/README.md.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/PictureOnScreen.h"
#include "bench/ui/TurboReference.h"
#include "imaging/JpegEncode.h"
#include "imaging/PictureCache.h"
#include "imaging/ui/PictureView.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 6000, kHeight = 4000, kPerSet = 20;

double Ms(Clock::time_point from, Clock::time_point to = Clock::now())
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Encode(const std::vector<uint8_t>& rgb, int width, int height, int quality)
{
    imaging::JpegEncodeOptions options;
    options.chroma = imaging::JpegChroma::HalfWidth;
    options.quality = quality;
    Bytes out;
    imaging::EncodeJpeg(
        { rgb.data(), width, height, static_cast<size_t>(width) * 3, imaging::JpegLayout::Rgb }, options, out);
    return out;
}

void Put32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<uint8_t>(v >> s));
}

void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// The photo with an MPF segment behind SOI naming it and `preview`, which follows it.
Bytes WithMpf(const Bytes& photo, const Bytes& preview)
{
    Bytes index; // from the byte-order mark
    index.insert(index.end(), { 'M', 'M', 0, 42, 0, 0, 0, 8 });
    Put16(index, 3);
    Put16(index, 0xB000), Put16(index, 7), Put32(index, 4), index.insert(index.end(), { '0', '1', '0', '0' });
    Put16(index, 0xB001), Put16(index, 4), Put32(index, 1), Put32(index, 2);
    Put16(index, 0xB002), Put16(index, 7), Put32(index, 32), Put32(index, 8 + 2 + 3 * 12 + 4);
    Put32(index, 0); // no next directory
    const size_t entries = index.size();
    index.resize(entries + 32, 0);
    const size_t segment = 2 + 2 + 4 + index.size(); // marker, length, "MPF\0", index
    const size_t base = 2 + 4 + 4; // SOI, marker and length, "MPF\0"
    const size_t mainSize = photo.size() + segment;
    Bytes e;
    Put32(e, 0x20030000), Put32(e, static_cast<uint32_t>(mainSize)), Put32(e, 0), Put32(e, 0);
    Put32(e, 0x00010001), Put32(e, static_cast<uint32_t>(preview.size())),
        Put32(e, static_cast<uint32_t>(mainSize - base)), Put32(e, 0);
    std::copy(e.begin(), e.end(), index.begin() + static_cast<std::ptrdiff_t>(entries));
    Bytes out(photo.begin(), photo.begin() + 2);
    out.push_back(0xFF), out.push_back(0xE2);
    Put16(out, static_cast<uint16_t>(segment - 2));
    out.insert(out.end(), { 'M', 'P', 'F', 0 });
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), photo.begin() + 2, photo.end());
    out.insert(out.end(), preview.begin(), preview.end());
    return out;
}

// Gradients, stripes and noise, so the entropy decode has real work to do; each photo differs.
void MakePhotos(const std::string& dir)
{
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    const int pw = 1920, ph = 1280;
    std::vector<uint8_t> small(size_t(pw) * ph * 3);
    std::mt19937 random(7);
    for (int k = 0; k < 2 * kPerSet; ++k) {
        const bool mpf = k < kPerSet;
        const std::string name = dir + (mpf ? "/m" : "/n") + std::to_string(100 + k % kPerSet) + ".jpg";
        if (QFile::exists(QString::fromStdString(name)))
            continue;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = rgb.data() + size_t(y) * kWidth * 3;
            for (int x = 0; x < kWidth; ++x, p += 3) {
                const unsigned noise = random() & 15;
                p[0] = static_cast<uint8_t>((x * 255 / kWidth + noise + 9 * k) & 0xFF);
                p[1] = static_cast<uint8_t>((y * 255 / kHeight + ((x / 40) % 2) * 60 + noise) & 0xFF);
                p[2] = static_cast<uint8_t>(((x ^ y) & 0x7F) + noise);
            }
        }
        Bytes photo = Encode(rgb, kWidth, kHeight, 92);
        if (mpf) {
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x)
                    std::copy_n(rgb.data() + (size_t(y) * kHeight / ph * kWidth + size_t(x) * kWidth / pw) * 3, 3,
                        small.data() + (size_t(y) * pw + x) * 3);
            photo = WithMpf(photo, Encode(small, pw, ph, 85));
        }
        WriteAll(name, photo);
        std::fprintf(stderr, "made %s (%zu bytes)\n", name.c_str(), photo.size());
    }
}

long PeakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Every painted frame: when, of which file, whether the preview.
struct Frame {
    Clock::time_point at;
    int index;
    bool preview;
};

class Bench {
public:
    explicit Bench(TForm1& form)
        : form_(form)
    {
        QObject::connect(form.ImageEn1, &PictureView::PaintOverlay, [this](QPainter*) {
            frames.push_back({ Clock::now(), form_.CurrentIndex(), form_.Picture->ShowsPreview() });
        });
    }

    void Key(bool autoRepeat)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(form_.ImageEn1, &press);
        QApplication::sendEvent(form_.ImageEn1, &release);
    }

    // Serves events until a frame matching `done` is painted; its time from `start`.
    template <typename Done> double Until(Clock::time_point start, Done done)
    {
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            for (const Frame& f : frames)
                if (f.at >= start && done(f))
                    return Ms(start, f.at);
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return -1;
    }

    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Shows the photo at `index`, then empties the cache with the worker left
    // idle (after the decodes the step asks for once it is painted).
    void ColdAt(int index)
    {
        form_.SelectFile(index);
        form_.Open1Click();
        form_.FinishPreview();
        Settle();
        form_.DecodedPictures->Want({});
        form_.DecodedPictures->WaitIdle(); // the TurboJPEG decode of a file left behind cannot stop
        form_.DecodedPictures->Clear();
        Settle();
    }

    TForm1& form_;
    std::vector<Frame> frames;
};

std::string FileAt(TForm1& form, int index)
{
    std::lock_guard lock(form.Catalogue.Mutex());
    return form.Catalogue.At(index).FileName;
}

void WaitForThumbnails(TForm1& form)
{
    const auto end = Clock::now() + std::chrono::seconds(300);
    while (form.ThumbnailMakerRunning() && Clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Screenshots of a cold step: while the preview shows, and once the photo
// replaced it; then of a held key's step, while the thumbnail stands in.
int Shots(TForm1& form, const QString& out)
{
    const auto state = [&form](const char* what) {
        const PictureView& v = *form.ImageEn1;
        std::printf("%s: zoom %.1f scroll %d,%d of %d,%d, bitmap %d x %d\n", what, v.Zoom(), v.ScrollPosition().x(),
            v.ScrollPosition().y(), v.horizontalScrollBar()->maximum(), v.verticalScrollBar()->maximum(),
            v.Bitmap().Width(), v.Bitmap().Height());
    };
    const auto cold = [&form] {
        form.DecodedPictures->Want({});
        form.DecodedPictures->WaitIdle();
        form.DecodedPictures->Clear();
    };
    form.SelectFile(kPerSet - 2);
    form.Open1Click();
    form.FinishPreview();
    form.N15001Click(50);
    form.ImageEn1->SetScrollPosition({ 900, 500 });
    for (const int index : { kPerSet - 1, kPerSet }) { // with a stored preview, then without
        cold();
        form.NextFile();
        if (form.CurrentIndex() != index || !form.PreviewShown())
            std::fprintf(stderr, "no preview shown for %d\n", index);
        const QString name = out + QStringLiteral("/step%1").arg(index);
        QApplication::processEvents(); // what the window shows once its events are served
        state("preview");
        form.grab().save(name + QStringLiteral("-preview.png"));
        form.FinishPreview();
        QApplication::processEvents();
        state("photo");
        form.grab().save(name + QStringLiteral("-photo.png"));
    }
    form.AutoFit1Click();
    cold();
    Bench(form).Key(true);
    QApplication::processEvents(); // the held key's opening runs once no further step is waiting
    state("held");
    form.grab().save(out + QStringLiteral("/held%1.png").arg(form.CurrentIndex()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temporary, settings;
    const bool shots = argc == 4 && std::string(argv[1]) == "--shots";
    const std::string dir = shots ? argv[3] : argc > 1 ? argv[1] : temporary.path().toStdString();
    QDir().mkpath(QString::fromStdString(dir));
    MakePhotos(dir);
    setenv("VOVIRO_SETTINGS_DIR", settings.path().toLocal8Bit().constData(), 1);

    auto form = std::make_unique<TForm1>();
    form->resize(1600, 1000);
    form->show();
    // Keys reach the window as they do on a desktop: it is the active one (Xvfb runs no window manager).
    form->activateWindow();
    for (int i = 0; i < 100 && !form->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!form->isActiveWindow())
        std::fprintf(stderr, "the window is not active: held keys are not seen as held\n");
    form->FolderOpen(QString::fromStdString(dir + "/"), false);
    WaitForThumbnails(*form); // m100 ... m119, then n100 ... n119 (by name)
    if (shots)
        return Shots(*form, QString::fromLocal8Bit(argv[2]));
    Bench bench(*form);
    const int count = form->FileCount();
    if (count != 2 * kPerSet) {
        std::fprintf(stderr, "expected %d photos in %s, found %d\n", 2 * kPerSet, dir.c_str(), count);
        return 2;
    }
    std::vector<double> turbo(count);
    for (int i = 0; i < count; ++i)
        turbo[i] = bench::TurboAloneMs(ReadAll(FileAt(*form, i)));

    // Steps to photos decoded ahead, through both sets.
    form->SelectFile(0);
    form->Open1Click();
    form->FinishPreview();
    std::vector<double> preloaded;
    for (int i = 1; i < count; ++i) {
        bench.Settle(); // the step before asks for its neighbours once painted
        form->DecodedPictures->WaitFor(FileAt(*form, i));
        bench.Settle();
        const auto start = Clock::now();
        bench.Key(false);
        preloaded.push_back(bench.Until(start, [i](const Frame& f) { return f.index == i && !f.preview; }));
    }

    // Cold steps: nothing decoded ahead, the worker idle.
    std::vector<double> mpfFirst, plainFirstRatio, fullRatio, mpfFullRatio, plainFullRatio;
    for (int i = 1; i < count; ++i) {
        bench.ColdAt(i - 1);
        const auto start = Clock::now();
        bench.Key(false);
        const double first = bench.Until(start, [i](const Frame& f) { return f.index == i; });
        const double full = bench.Until(start, [i](const Frame& f) { return f.index == i && !f.preview; });
        if (i < kPerSet)
            mpfFirst.push_back(first);
        else
            plainFirstRatio.push_back(first / turbo[i]);
        fullRatio.push_back(full / turbo[i]);
        (i < kPerSet ? mpfFullRatio : plainFullRatio).push_back(full / turbo[i]);
    }

    // Held key at ten steps a second over the photos without a stored preview.
    bench.ColdAt(kPerSet - 1);
    const size_t firstFrame = bench.frames.size();
    const auto heldStart = Clock::now();
    int sent = 0;
    Clock::time_point firstKey = heldStart;
    QTimer repeat;
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        if (sent == 0)
            firstKey = Clock::now();
        if (sent++ < kPerSet)
            bench.Key(sent > 1);
    });
    repeat.start(100);
    bench.Until(heldStart, [&](const Frame& f) { return f.index == count - 1 && sent >= kPerSet; });
    repeat.stop();
    std::vector<bool> seen(count, false);
    double maxInterval = 0;
    Clock::time_point last = firstKey;
    for (size_t k = firstFrame; k < bench.frames.size(); ++k) {
        seen[bench.frames[k].index] = true;
        maxInterval = std::max(maxInterval, Ms(last, bench.frames[k].at));
        last = bench.frames[k].at;
    }
    const int shown = static_cast<int>(std::count(seen.begin() + kPerSet, seen.end(), true));

    std::printf("tjdecompress2_median_ms %.1f\n", Quantile(turbo, 0.5));
    std::printf("preloaded_median_ms %.1f\n", Quantile(preloaded, 0.5));
    std::printf("preloaded_p95_ms %.1f\n", Quantile(preloaded, 0.95));
    std::printf("cold_preview_first_ms %.1f\n", Quantile(mpfFirst, 0.5));
    std::printf("cold_first_ratio %.2f\n", Quantile(plainFirstRatio, 0.5));
    std::printf("cold_full_ratio %.2f\n", Quantile(fullRatio, 0.5));
    // The photo behind a stored preview and behind a reduced decode, which runs beside it.
    std::printf("cold_full_ratio_mpf %.2f\n", Quantile(mpfFullRatio, 0.5));
    std::printf("cold_full_ratio_reduced %.2f\n", Quantile(plainFullRatio, 0.5));
    std::printf("held_shown %d\n", shown);
    std::printf("held_max_interval_ms %.0f\n", maxInterval);
    std::printf("peak_rss_mb %.0f\n", PeakRssKb() / 1024.0);
    std::printf("cache_bound_mb %.0f\n", form->DecodedPictures->Budget() / 1048576.0);
    return 0;
}
