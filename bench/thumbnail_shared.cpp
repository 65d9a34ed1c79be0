// Times the thumbnail maker as the viewer runs it (every core, the desktop's
// shared thumbnail cache) over a folder of photos without embedded
// thumbnails, on a first visit (decoded and stored) and again (taken from
// the cache), and over a folder of photos with Exif thumbnails; one
// `vipsthumbnail -s 256` process over the same photos is the reference, and
// the maker as it was (one worker, no shared cache) is timed once for both
// folders. Each pass is the whole maker without the listing: metadata read,
// thumbnail, cache-file write on the serving thread, every progress message.
//   thumbnail_shared PHOTOS_DIR EXIF_DIR CACHE_ROOT [RUNS] [--again]
// CACHE_ROOT is emptied before every first visit. With --again only the
// passes over the filled cache run (for profiling).
// Limits: the first visit at most 0.6 × vipsthumbnail; again at least 3,000
// files/s; the Exif folder at least 2,600 files/s. Exits 1 and prints FAIL
// when one is broken.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchTime.h"
#include "catalogue/Catalogue.h"
#include "catalogue/SharedThumbnails.h"
#include "catalogue/ThumbnailPass.h"

extern char** environ;

namespace {

// Processor seconds of this process (every thread), or of a waited-for child.
double Seconds(const rusage& u)
{
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double ProcessCpu()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return Seconds(u);
}

struct PassFigures {
    int files = 0;
    int embedded = 0, decoded = 0, cached = 0;
    double seconds = 0;
    double cpu = 0; // processor seconds, all threads
    double Rate() const { return seconds > 0 ? files / seconds : 0; }
};

PassFigures MakerPass(const std::string& folder, const catalogue::TThumbnailPassSetup& setup)
{
    catalogue::TCacheFile cache;
    catalogue::TCatalogue records;
    PassFigures f;
    f.files = catalogue::BuildCatalogue(records, folder, cache, {});
    const double cpu = ProcessCpu();
    const auto pass
        = catalogue::RunThumbnailPass(records, cache, false, catalogue::TThumbnailReaders::Default(), setup);
    f.seconds = pass.seconds;
    f.cpu = ProcessCpu() - cpu;
    for (auto s : pass.sources) {
        f.embedded += s == catalogue::TThumbnailSource::Embedded;
        f.decoded += s == catalogue::TThumbnailSource::Decoded;
        f.cached += s == catalogue::TThumbnailSource::Cached;
    }
    return f;
}

// One vipsthumbnail process over every file, thumbnails into a scratch folder;
// wall seconds, and its processor seconds in *cpu.
double VipsPass(const std::vector<std::string>& files, const std::string& out, double* cpu = nullptr)
{
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::string pattern = out + "/%s.jpg";
    std::vector<const char*> argv { "vipsthumbnail", "-s", "256", "-o", pattern.c_str() };
    for (const std::string& f : files)
        argv.push_back(f.c_str());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) {
        std::fprintf(stderr, "cannot start vipsthumbnail (Debian package libvips-tools)\n");
        std::exit(2);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (cpu)
        *cpu = Seconds(usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vipsthumbnail failed\n");
        std::exit(2);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: thumbnail_shared PHOTOS_DIR EXIF_DIR CACHE_ROOT [RUNS] [--again]\n");
        return 2;
    }
    const std::string photos = argv[1], exif = argv[2], root = argv[3];
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    std::vector<std::string> files; // vipsthumbnail's arguments
    for (const auto& entry : std::filesystem::directory_iterator(photos))
        files.push_back(entry.path().string());
    const std::string vipsOut = root + ".vips-out";

    catalogue::TThumbnailPassSetup shared;
    shared.workers = catalogue::DefaultWorkers();
    shared.shared = std::make_shared<const catalogue::TSharedThumbnails>(root);
    const catalogue::TThumbnailPassSetup before; // one worker, no shared cache
    if (argc > 5 && std::string(argv[5]) == "--again") {
        std::vector<double> rates;
        PassFigures a;
        for (int r = 0; r < runs; ++r) {
            a = MakerPass(photos, shared);
            rates.push_back(a.Rate());
        }
        std::printf("again: %d files (%d from the shared cache), %.0f files/s (%.3f ms processor time a file)\n",
            a.files, a.cached, bench::Median(rates), a.cpu * 1000 / std::max(a.files, 1));
        return 0;
    }

    // Warm-up: every file read once, so all runs read from the page cache.
    VipsPass(files, vipsOut);
    MakerPass(exif, shared);
    std::vector<double> first, vips, ratio, cpuRatio, again, exifRate;
    PassFigures f, a, e;
    double vipsCpu = 0;
    for (int r = 0; r < runs; ++r) {
        std::filesystem::remove_all(root);
        f = MakerPass(photos, shared);
        first.push_back(f.seconds);
        vips.push_back(VipsPass(files, vipsOut, &vipsCpu));
        ratio.push_back(f.seconds / vips.back());
        cpuRatio.push_back(f.cpu / vipsCpu);
        a = MakerPass(photos, shared);
        again.push_back(a.Rate());
        e = MakerPass(exif, shared);
        exifRate.push_back(e.Rate());
    }
    std::filesystem::remove_all(vipsOut);
    const PassFigures oldPhotos = MakerPass(photos, before);
    const PassFigures oldExif = MakerPass(exif, before);

    std::printf("%d workers, %d runs (medians)\n", shared.workers, runs);
    std::printf("first visit: %d files (%d decoded), %.2f s; vipsthumbnail -s 256: %.2f s; ratio %.2f "
                "(processor time %.2f s against %.2f s, ratio %.2f)\n",
        f.files, f.decoded, bench::Median(first), bench::Median(vips), bench::Median(ratio), f.cpu, vipsCpu,
        bench::Median(cpuRatio));
    std::printf("again: %d files (%d from the shared cache), %.0f files/s (%.3f ms processor time a file)\n", a.files,
        a.cached, bench::Median(again), a.cpu * 1000 / std::max(a.files, 1));
    std::printf("Exif thumbnails: %d files (%d embedded), %.0f files/s (%.3f ms processor time a file)\n", e.files,
        e.embedded, bench::Median(exifRate), e.cpu * 1000 / std::max(e.files, 1));
    std::printf("one worker without the shared cache: photos %.2f s (ratio %.2f to vipsthumbnail), Exif %.0f files/s\n",
        oldPhotos.seconds, oldPhotos.seconds / bench::Median(vips), oldExif.Rate());
    // Each limit is checked and reported, whatever the others gave.
    bool ok = bench::Held(bench::Median(ratio) <= 0.6, "the first visit takes more than 0.6 x vipsthumbnail");
    ok &= bench::Held(bench::Median(again) >= 3000, "fewer than 3,000 files/s from the shared cache");
    ok &= bench::Held(bench::Median(exifRate) >= 2600, "fewer than 2,600 files/s with Exif thumbnails");
    return ok ? 0 : 1;
}
