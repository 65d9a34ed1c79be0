/*
 * Stores and loads a record's full histogram as level and hue blocks in the cache file, and
 * recalculates them in a batch for the checked records. HistState 10 marks stored blocks, and a
 * nonzero HistState means HistOffset already names a place to overwrite. The batch holds the
 * catalogue lock only while reading or updating a record, decoding each picture unlocked.
 */
#include "catalogue/StoredHistogram.h"

#include <vector>

#include "analysis/HistogramFile.h"

namespace catalogue {

bool StoreHistogramBlocks(TCacheFile& cache, TImageCache& record, const analysis::TVX_Histogram& histogram)
{
    std::vector<uint8_t> levels(kLevelBlockSize), hues(kHueBlockSize);
    histogram.SaveLevelCounts(levels.data());
    histogram.SaveHueCounts(hues.data());
    // Rewriting in place keeps the file from growing on every recalculation.
    if (record.HistState != 0) {
        if (!cache.WriteHistogram(record.HistOffset, levels.data(), hues.data()))
            return false;
    } else {
        const int32_t offset = cache.AppendHistogram(levels.data(), hues.data());
        // A negative offset means the append failed. The record keeps its old state and offset.
        if (offset < 0)
            return false;
        record.HistOffset = offset;
    }
    // This is reached only after the blocks were written, so a failed write never marks them
    // stored.
    record.HistState = 10;
    return true;
}

bool LoadStoredHistogram(const TCacheFile& cache, const TImageCache& record, analysis::TVX_Histogram& histogram)
{
    if (record.HistState != 10)
        return false;
    std::vector<uint8_t> levels(kLevelBlockSize), hues(kHueBlockSize);
    if (!cache.ReadHistogram(record.HistOffset, levels.data(), hues.data()))
        return false;
    histogram.LoadLevelCounts(levels.data());
    histogram.LoadHueCounts(hues.data());
    return true;
}

THistogramBatchResult RecalcCheckedHistograms(
    TCatalogue& catalogue, TCacheFile& cache, const THistogramBatchHooks& hooks)
{
    THistogramBatchResult result;
    analysis::TVX_Histogram histogram;
    // Without a Running hook the batch never counts as cancelled.
    auto running = [&] { return !hooks.Running || hooks.Running(); };
    int count = 0;
    {
        std::lock_guard lock(catalogue.Mutex());
        // Records added after this count are not visited.
        count = catalogue.Count();
    }
    for (int i = 0; i < count; ++i) {
        // The record is read and written under the lock; the picture is decoded without it,
        // so the thumbnail maker and the views do not wait for a whole decode.
        std::string fileName;
        {
            std::lock_guard lock(catalogue.Mutex());
            if (i >= catalogue.Count())
                break; // the folder changed under the batch
            const TImageCache& record = catalogue.At(i);
            if (!record.Checked || !running())
                continue;
            fileName = record.FileName;
        }
        const analysis::THistogramFileResult loaded
            = analysis::ComputeFileHistogram(fileName, histogram, hooks.Progress);
        // After a cancel, the loop continues instead of breaking, walking the remaining records
        // without decoding them.
        if (!running())
            continue;
        std::lock_guard lock(catalogue.Mutex());
        // Both the index and the file name must still agree; if not, the batch ends, keeping its
        // counts so far.
        if (i >= catalogue.Count() || catalogue.At(i).FileName != fileName)
            break; // the folder changed under the batch
        // A failed load or store counts as one failure, and the record keeps what it had.
        if (!loaded.Ok || !StoreHistogramBlocks(cache, catalogue.At(i), histogram)) {
            ++result.Failed;
            continue;
        }
        ++result.Stored;
        if (hooks.Stored)
            hooks.Stored(i);
    }
    return result;
}

} // namespace catalogue
