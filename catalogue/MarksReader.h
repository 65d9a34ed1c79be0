#pragma once
// Reading the culling marks of a listed folder: for every record (the items
// shown first, then the pairs' raws and the hidden items) the marks from its
// sidecars or its own XMP packet (metadata/Sidecars.h). The listing itself
// reads no XMP, so a folder full of sidecars lists as fast as one without;
// the marks follow on a worker thread, a few hundred files a second.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "catalogue/ImageCache.h"
#include "metadata/Sidecars.h"

namespace catalogue {

struct TMarksReaderOptions {
    // Read again the records whose marks were read already (a refresh).
    bool again = false;
    // A photo whose new marks are being written: its record keeps the marks it shows.
    std::function<bool(const std::string& photo)> keep;
    // Worker thread: some records took their marks (at most every 50 ms, and
    // at the end with finished true).
    std::function<void(bool finished)> changed;
    metadata::OwnXmpReader ownXmp = metadata::ReadOwnXmp;
};

// Reads every record's marks on the calling thread (the tool, the benchmarks).
void ReadCatalogueMarks(TCatalogue& catalogue, const TMarksReaderOptions& options = {});

class TMarksReader {
public:
    // Starts the worker at once. The catalogue's records must outlive it:
    // stop it before the folder is listed again.
    TMarksReader(TCatalogue& catalogue, TMarksReaderOptions options);
    // Stops the worker and waits for it.
    ~TMarksReader();
    TMarksReader(const TMarksReader&) = delete;
    TMarksReader& operator=(const TMarksReader&) = delete;

    void Terminate() { stop_ = true; }
    bool Finished() const { return finished_.load(); }

private:
    TCatalogue& catalogue_;
    TMarksReaderOptions options_;
    std::atomic<bool> stop_ { false };
    std::atomic<bool> finished_ { false };
    std::thread thread_;
};

} // namespace catalogue
