// The resize and correction commands as whole processes, for timing against
// vips and djpeg (bench/processing.sh), and the correction dialog's preview
// step in one process.
//
//   processing_run resize IN.ppm OUT.ppm WIDTH HEIGHT FILTER
//   processing_run correct IN.ppm OUT.ppm [B,Or,Og,Ob,t,z]
//   processing_run direct IN.jpg OUT.ppm [B,Or,Og,Ob,t,z]
//   processing_run preview IN.jpg [MOVES]
//   processing_run kernels IN.ppm [RUNS]
//
// PPM files are binary 8-bit RGB (P6). The parameters default to the
// dialog's neutral sliders (t = 0.51).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchTime.h"
#include "imaging/ImageIO.h"
#include "imaging/Resample.h"
#include "metadata/ExifRead.h"
#include "processing/Correction.h"
#include "processing/CorrectionDirect.h"
#include "processing/Resize.h"

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "processing_run: %s\n", what.c_str());
    std::exit(1);
}

// Red, green, blue to blue, green, red (the exchange is its own inverse), 5
// pixels a step with one byte shuffle; `in` and `out` have 16 readable and
// writable bytes from every step's start.
__attribute__((target("ssse3"))) void SwapRedBlue(const uint8_t* in, uint8_t* out, int pixels)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    for (; x + 6 <= pixels; x += 5, in += 15, out += 15)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), order));
    for (; x < pixels; ++x, in += 3, out += 3) {
        const uint8_t first = in[0];
        out[0] = in[2];
        out[1] = in[1];
        out[2] = first;
    }
}

// Reads a binary PPM through a mapping of the file, straight into blue, green, red rows.
imaging::Bitmap ReadPpm(const char* path)
{
    const int fd = ::open(path, O_RDONLY);
    struct stat st { };
    if (fd < 0 || ::fstat(fd, &st) != 0)
        Fail(std::string("cannot open ") + path);
    const size_t size = static_cast<size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        Fail(std::string("cannot map ") + path);
    const auto* bytes = static_cast<const uint8_t*>(map);
    int width = 0, height = 0, maximum = 0, used = 0;
    if (std::sscanf(reinterpret_cast<const char*>(bytes), "P6 %d %d %d%n", &width, &height, &maximum, &used) != 3
        || maximum != 255 || size < size_t(used) + 1 + size_t(width) * height * 3)
        Fail(std::string("not an 8-bit binary PPM: ") + path);
    const uint8_t* in = bytes + used + 1;
    imaging::Bitmap picture(width, height);
    for (int y = 0; y < height; ++y, in += size_t(width) * 3)
        SwapRedBlue(in, picture.Row(y), width);
    ::munmap(map, size);
    return picture;
}

void WritePpm(const imaging::Bitmap& picture, const char* path)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        Fail(std::string("cannot write ") + path);
    std::fprintf(file, "P6\n%d %d\n255\n", picture.Width(), picture.Height());
    // Rows go out in blocks of about 1 MB.
    const size_t rowBytes = size_t(picture.Width()) * 3;
    const int blockRows = std::max<int>(1, int((1 << 20) / rowBytes));
    std::vector<uint8_t> block(rowBytes * blockRows + 16);
    for (int y = 0; y < picture.Height(); y += blockRows) {
        const int rows = std::min(blockRows, picture.Height() - y);
        for (int i = 0; i < rows; ++i)
            SwapRedBlue(picture.Row(y + i), block.data() + rowBytes * i, picture.Width());
        std::fwrite(block.data(), 1, rowBytes * rows, file);
    }
    if (std::fclose(file) != 0)
        Fail(std::string("cannot write ") + path);
}

processing::CorrectionParams Params(int argc, char** argv, int at)
{
    processing::CorrectionParams p;
    if (argc > at
        && std::sscanf(
               argv[at], "%lf,%lf,%lf,%lf,%lf,%lf", &p.Brightness, &p.Red, &p.Green, &p.Blue, &p.Gamma, &p.Contrast)
            != 6)
        Fail("parameters are B,Or,Og,Ob,t,z");
    return p;
}

double WallMs(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Preview(const char* path, int moves)
{
    imaging::Bitmap source;
    int32_t width = 0, height = 0;
    if (!metadata::LoadThumbnailFromImage(path, source, width, height))
        Fail(std::string("cannot make the preview source of ") + path);
    // Every slider step of every slider once, as a user's drags would give them.
    std::vector<double> wall, thread;
    processing::CorrectionSliders sliders;
    imaging::Bitmap sample;
    for (int i = 0; i < moves; ++i) {
        int* slider[]
            = { &sliders.Gamma, &sliders.Contrast, &sliders.Brightness, &sliders.Red, &sliders.Green, &sliders.Blue };
        *slider[i % 6] = (i * 7) % 101;
        const double startThread = bench::ThreadMs();
        wall.push_back(WallMs([&] {
            const processing::CorrectionParams params = sliders.Params();
            processing::Correct(source, sample, params);
            const auto curves = processing::ToneCurvePoints(params, 177, 81);
            if (curves[0].size() != 256)
                Fail("no curve");
        }));
        thread.push_back(bench::ThreadMs() - startThread);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(thread.begin(), thread.end());
    std::printf("preview %dx%d, %d slider moves (correction of the small picture and the three curves):\n",
        source.Width(), source.Height(), moves);
    std::printf("  wall   median %.3f ms, max %.3f ms\n", wall[wall.size() / 2], wall.back());
    std::printf("  thread median %.3f ms, max %.3f ms\n", thread[thread.size() / 2], thread.back());
}

// The resamples and the correction alone, in this process, medians of the wall time and of the process's processor
// time.
void Kernels(const char* path, int runs)
{
    const imaging::Bitmap photo = ReadPpm(path);
    imaging::Bitmap small;
    imaging::Resample(photo, small, 2000, 1333, imaging::ResampleFilter::Lanczos3);
    const auto report = [&](const char* what, const std::function<void()>& work) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < runs; ++i) {
            timespec a {}, b {};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
            wall.push_back(WallMs(work));
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
            cpu.push_back((b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("  %-40s wall %7.1f ms, processor %7.1f ms\n", what, wall[runs / 2], cpu[runs / 2]);
    };
    std::printf("in-process medians of %d runs, %dx%d:\n", runs, photo.Width(), photo.Height());
    for (int f = 0; f < imaging::kResampleFilterCount; ++f) {
        const auto filter = *imaging::ResampleFilterOfIndex(f);
        imaging::Bitmap out;
        report((std::string("reduce to 3000x2000, ") + std::string(imaging::ResampleFilterName(filter))).c_str(),
            [&] { imaging::Resample(photo, out, 3000, 2000, filter); });
        report((std::string("enlarge 2000x1333 to 4999x3332, ") + std::string(imaging::ResampleFilterName(filter)))
                   .c_str(),
            [&] { imaging::Resample(small, out, 4999, 3332, filter); });
    }
    imaging::Bitmap corrected;
    report("correction (t = 0.51)", [&] { processing::Correct(photo, corrected, {}); });
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "resize" && argc == 7) {
        const auto filter = imaging::ResampleFilterOfName(argv[6]);
        if (!filter)
            Fail(std::string("no such filter: ") + argv[6]);
        const imaging::Bitmap in = ReadPpm(argv[2]);
        imaging::Bitmap out;
        if (!processing::Resize(in, out, { std::atoi(argv[4]), std::atoi(argv[5]), *filter }))
            Fail("the resize failed");
        WritePpm(out, argv[3]);
    } else if (command == "correct" && (argc == 4 || argc == 5)) {
        imaging::Bitmap picture = ReadPpm(argv[2]);
        if (!processing::Correct(picture, picture, Params(argc, argv, 4)))
            Fail("the correction failed");
        WritePpm(picture, argv[3]);
    } else if (command == "direct" && (argc == 4 || argc == 5)) {
        int width = 0, height = 0;
        if (!imaging::ReadJpegSize(argv[2], width, height))
            Fail(std::string("not a JPEG file: ") + argv[2]);
        imaging::Bitmap out;
        std::string error;
        if (processing::CorrectFromJpegYcc(argv[2], {}, width, height, Params(argc, argv, 4), out, {}, &error)
            != processing::DirectCorrection::Done)
            Fail("the direct correction failed: " + error);
        WritePpm(out, argv[3]);
    } else if (command == "preview" && (argc == 3 || argc == 4)) {
        Preview(argv[2], argc == 4 ? std::atoi(argv[3]) : 600);
    } else if (command == "kernels" && (argc == 3 || argc == 4)) {
        Kernels(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 5);
    } else {
        Fail(
            "usage: resize IN.ppm OUT.ppm W H FILTER | correct IN.ppm OUT.ppm [B,Or,Og,Ob,t,z] | direct IN.jpg OUT.ppm "
            "[B,Or,Og,Ob,t,z] | preview IN.jpg [MOVES] | kernels IN.ppm [RUNS]");
    }
    return 0;
}
