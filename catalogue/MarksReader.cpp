/*
 * Reads each record's culling marks from its sidecars or its own XMP, either on the calling thread
 * or on TMarksReader's worker. The file is read outside the catalogue lock, and the result is
 * written back under the lock. A snapshot of MarksEdits, taken before the read, drops the reading
 * if the user marked the photo in the meantime. The worker's stop flag is checked between files.
 */
#include "catalogue/MarksReader.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "catalogue/CatalogueView.h"

namespace catalogue {

namespace {

// The file name is copied so that the file can be read without touching the record outside the
// lock.
struct Pending {
    TImageCache* record;
    std::string fileName;
};

// The records still to read, shown items first (under the lock).
std::vector<Pending> RecordsToRead(TCatalogue& catalogue, bool again)
{
    std::vector<Pending> pending;
    ForEachRecord(catalogue, [&](TImageCache& record) {
        if (again || !record.MarksRead)
            pending.push_back({ &record, record.FileName });
    });
    return pending;
}

void ReadAll(TCatalogue& catalogue, const TMarksReaderOptions& options, const std::atomic<bool>* stop)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<Pending> pending = RecordsToRead(catalogue, options.again);
    Clock::time_point lastTold = Clock::now();
    for (const Pending& p : pending) {
        if (stop && stop->load())
            return;
        // A mark the user gives while the files are read wins over what they said before it.
        const auto keep = [&] { return options.keep && options.keep(p.fileName); };
        uint32_t edits = 0;
        {
            std::lock_guard lock(catalogue.Mutex());
            if (keep())
                continue;
            // The edit count before the read. If it differs afterwards, the user's newer mark
            // stays in place.
            edits = p.record->MarksEdits;
        }
        const metadata::MarksReading reading
            = metadata::ReadMarks(p.fileName, metadata::FindSidecars(p.fileName), options.ownXmp);
        {
            std::lock_guard lock(catalogue.Mutex());
            if (p.record->MarksEdits == edits && !keep()) {
                p.record->Marks = reading.marks;
                p.record->MarksRead = true;
            }
        }
        // Callbacks are spaced at least 50 ms apart. A stopped pass never reports finished.
        if (options.changed && Clock::now() - lastTold >= std::chrono::milliseconds(50)) {
            options.changed(false);
            lastTold = Clock::now();
        }
    }
    if (options.changed && !(stop && stop->load()))
        options.changed(true);
}

} // namespace

void ReadCatalogueMarks(TCatalogue& catalogue, const TMarksReaderOptions& options)
{
    ReadAll(catalogue, options, nullptr);
}

// thread_ is declared last, so every member the lambda uses is built before the worker starts.
TMarksReader::TMarksReader(TCatalogue& catalogue, TMarksReaderOptions options)
    : catalogue_(catalogue)
    , options_(std::move(options))
    , thread_([this] {
        ReadAll(catalogue_, options_, &stop_);
        // This is also set when a stop ended the pass early.
        finished_ = true;
    })
{
}

TMarksReader::~TMarksReader()
{
    // The worker sees the flag before its next file, so this waits for at most one file's read.
    stop_ = true;
    thread_.join();
}

} // namespace catalogue
