// raw_thumbs DIR [RUNS]: the whole thumbnail maker over a folder of camera
// raws (metadata read, the smallest adequate preview decoded and fitted,
// cache-file write on the serving thread), the median of RUNS passes.
// Limit: at least 500 files/s. Exits 1 and prints FAIL when it is broken.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/ThumbnailPass.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: raw_thumbs DIR [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> rates;
    int files = 0, made = 0;
    for (int run = 0; run < runs; ++run) {
        catalogue::TCacheFile cache;
        catalogue::TCatalogue records;
        files = catalogue::BuildCatalogue(records, argv[1], cache, {});
        const auto pass = catalogue::RunThumbnailPass(records, cache, false, catalogue::TThumbnailReaders::Default());
        made = static_cast<int>(
            std::count(pass.sources.begin(), pass.sources.end(), catalogue::TThumbnailSource::Decoded));
        rates.push_back(pass.seconds > 0 ? files / pass.seconds : 0);
    }
    std::sort(rates.begin(), rates.end());
    const double rate = rates[rates.size() / 2];
    std::printf("%d files, %d thumbnails from previews: %.0f files/s (median of %d)\n", files, made, rate, runs);
    if (made != files || rate < 500) {
        std::printf("FAIL: below 500 files/s or files without a thumbnail\n");
        return 1;
    }
    return 0;
}
