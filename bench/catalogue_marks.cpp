// Listing a folder whose photos have XMP sidecars, against the same folder
// without them. Usage: catalogue_marks PLAIN_DIR SIDECAR_DIR [RUNS]
// (bench/catalogue_marks.sh makes both folders of 2,000 photos and runs this).
//
// Times, interleaved run by run, as processor time of this thread (so a busy
// machine's waits for a core do not count):
//   list        BuildCatalogue sorted by name: what the views wait for
//   marks       ReadCatalogueMarks over the listed records: the worker's pass
//               that reads every photo's marks (sidecar, else the photo's own XMP)
// and prints the medians, their spread and the ratios SIDECAR / PLAIN.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTime.h"
#include "catalogue/Catalogue.h"
#include "catalogue/MarksReader.h"

namespace {

struct Figures {
    std::vector<double> list, marks;
};

void RunOnce(const std::string& dir, Figures& figures, int& count, int& rated)
{
    catalogue::TCatalogue catalogue;
    double start = bench::ThreadMs();
    count = catalogue::BuildCatalogue(catalogue, dir, nullptr, {});
    figures.list.push_back(bench::ThreadMs() - start);
    start = bench::ThreadMs();
    catalogue::ReadCatalogueMarks(catalogue);
    figures.marks.push_back(bench::ThreadMs() - start);
    rated = 0;
    for (int i = 0; i < catalogue.Count(); ++i)
        rated += catalogue.At(i).Marks.rating != 0 ? 1 : 0;
}

void Print(const char* what, const std::vector<double>& plain, const std::vector<double>& sidecar)
{
    const auto spread = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::to_string(v.front()).substr(0, 6) + "–" + std::to_string(v.back()).substr(0, 6);
    };
    const double a = bench::Median(plain), b = bench::Median(sidecar);
    std::printf("%-6s plain %8.2f ms (%s)   sidecars %8.2f ms (%s)   ratio %.2f\n", what, a, spread(plain).c_str(), b,
        spread(sidecar).c_str(), a > 0 ? b / a : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: catalogue_marks PLAIN_DIR SIDECAR_DIR [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
    Figures plain, sidecar;
    int plainCount = 0, sidecarCount = 0, plainRated = 0, sidecarRated = 0;
    // A first pass of each warms the caches and is not counted.
    Figures warm;
    RunOnce(argv[1], warm, plainCount, plainRated);
    RunOnce(argv[2], warm, sidecarCount, sidecarRated);
    for (int r = 0; r < runs; ++r) {
        RunOnce(argv[1], plain, plainCount, plainRated);
        RunOnce(argv[2], sidecar, sidecarCount, sidecarRated);
    }
    std::printf("photos: plain %d (%d rated)   with sidecars %d (%d rated)   runs %d\n", plainCount, plainRated,
        sidecarCount, sidecarRated, runs);
    Print("list", plain.list, sidecar.list);
    Print("marks", plain.marks, sidecar.marks);
    const double listRatio = bench::Median(sidecar.list) / std::max(1e-9, bench::Median(plain.list));
    return bench::Held(listRatio <= 1.3, "listing with sidecars at most 1.3 times the listing without") ? 0 : 1;
}
