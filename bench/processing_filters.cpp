// The two filters in one process on a generated 6000 × 4000 photo-like
// picture, on one and on two threads: the median wall time of RUNS runs of
// noise reduction (0.1 % and 100 % hot pixels) and near-pixel blur (8, 20),
// and the processor time of the process (all threads) in that run, which a
// busy machine does not inflate.
// Usage: processing_filters [RUNS]   (default 5)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "processing/NearPixelBlur.h"
#include "processing/NoiseReduction.h"

namespace {

imaging::Bitmap Photo(int w, int h)
{
    imaging::Bitmap b(w, h);
    std::mt19937 random(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            b.Row(y)[x] = uint8_t((x / 90 * 37 + y / 60 * 23) % 240 + random() % 9);
    return b;
}

imaging::Bitmap Dark(int w, int h, int perMille)
{
    imaging::Bitmap d(w, h);
    std::mt19937 random(2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (int(random() % 1000) < perMille)
                d.Row(y)[3 * x + random() % 3] = 200;
    return d;
}

double ProcessCpuMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// "wall ms (cpu ms)" of the run with the median wall time.
template <class F> const char* Median(int runs, F run)
{
    std::vector<std::pair<double, double>> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMs();
        run();
        times.emplace_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            ProcessCpuMs() - cpu);
    }
    std::sort(times.begin(), times.end());
    static char text[64];
    std::snprintf(text, sizeof text, "%7.1f ms wall (%7.1f ms cpu)", times[runs / 2].first, times[runs / 2].second);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int w = 6000, h = 4000;
    const imaging::Bitmap photo = Photo(w, h);
    imaging::Bitmap out;
    for (const int perMille : { 1, 1000 }) {
        const imaging::Bitmap dark = Dark(w, h, perMille);
        for (const bool vectors : { false, true })
            for (const int threads : { 1, 2 })
                std::printf("noise reduction, %5.1f %% hot, %s, %d thread(s): %s\n", perMille / 10.0,
                    vectors ? "vectors" : "by rows", threads, Median(runs, [&] {
                        processing::NoiseReduction(photo, out, { &dark, 8, threads, vectors });
                    }));
    }
    for (const int strength : { 8, 20 })
        for (const bool vectors : { false, true })
            for (const int threads : { 1, 2 })
                std::printf("near-pixel blur %2d, %s, %d thread(s): %s\n", strength, vectors ? "vectors" : "by rows",
                    threads, Median(runs, [&] {
                        processing::NearPixelBlur(photo, out, { strength, threads, vectors });
                    }));
    // The copy into `out` that both filters begin with, for reference.
    std::printf("copy of the picture:                      %s\n", Median(runs, [&] { out = photo; }));
    return 0;
}
