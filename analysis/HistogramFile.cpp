#include "analysis/HistogramFile.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/HistogramCounter.h"
#include "imaging/LoadPicture.h"

namespace analysis {

namespace {

// Decoded rows go to the counting thread in batches of copies: the decoder
// fills one batch while the counter works on the previous one, and both stay
// small enough to live in the cache.
class RowHandOver {
public:
    // Decoder side: adds one row, handing the batch over when it is full.
    void Add(const uint8_t* bgr, int width)
    {
        const size_t rowBytes = size_t(width) * 3;
        if (width != width_ && !spare_.empty())
            Hand();
        width_ = width;
        spare_.insert(spare_.end(), bgr, bgr + rowBytes);
        if (spare_.size() >= kBatchBytes)
            Hand();
    }
    // Hands over what is left and tells the counter that no more rows come.
    void End()
    {
        if (!spare_.empty())
            Hand();
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        filled_.notify_one();
    }
    // Counter side: counts batches until the decoder has ended.
    void CountAll(HistogramCounter& counter)
    {
        std::vector<uint8_t> batch;
        for (;;) {
            int width = 0;
            {
                std::unique_lock lock(mutex_);
                filled_.wait(lock, [&] { return full_ || ended_; });
                if (!full_)
                    return;
                batch.swap(pending_);
                width = pendingWidth_;
                full_ = false;
            }
            free_.notify_one();
            const size_t rowBytes = size_t(width) * 3;
            for (size_t at = 0; rowBytes > 0 && at + rowBytes <= batch.size(); at += rowBytes)
                counter.AddRow(batch.data() + at, width);
            batch.clear();
        }
    }

private:
    static constexpr size_t kBatchBytes = 512u << 10;

    void Hand()
    {
        {
            std::unique_lock lock(mutex_);
            free_.wait(lock, [&] { return !full_; });
            pending_.swap(spare_);
            pendingWidth_ = width_;
            full_ = true;
        }
        filled_.notify_one();
        spare_.clear();
    }

    std::mutex mutex_;
    std::condition_variable filled_, free_;
    std::vector<uint8_t> pending_, spare_;
    int width_ = 0, pendingWidth_ = 0;
    bool full_ = false;
    bool ended_ = false;
};

} // namespace

bool LoadWholePicture(
    const std::string& path, imaging::Bitmap& picture, const imaging::ProgressFn& progress, std::string* error)
{
    imaging::PictureLoadOptions options;
    options.progress = progress;
    return imaging::LoadPicture(path, picture, options, error) && picture.BitsPerPixel() == 24;
}

THistogramFileResult ComputeFileHistogram(
    const std::string& path, TVX_Histogram& histogram, const imaging::ProgressFn& progress)
{
    THistogramFileResult result;
    HistogramCounter counter;
    if (imaging::SniffPictureFile(path) == imaging::PictureFormat::Jpeg) {
        // The rows are counted as they come and never kept: no memory for the whole picture.
        RowHandOver handOver;
        std::thread counting([&] { handOver.CountAll(counter); });
        imaging::DecodeInfo info;
        imaging::DecodeOptions options;
        options.progress = progress;
        options.info = &info;
        int rows = 0;
        options.rows = [&](int, const uint8_t* bgr, int width) {
            handOver.Add(bgr, width);
            result.Width = width;
            ++rows;
            return true;
        };
        imaging::Bitmap unused; // stays empty: the rows went to the counter
        // CMYK files decode to 24 bits here as well.
        result.Ok = imaging::LoadJpegFile(path, unused, options) && rows > 0;
        result.Height = rows;
        handOver.End();
        counting.join();
    } else {
        imaging::Bitmap picture;
        result.Ok = LoadWholePicture(path, picture, progress, &result.Error) && !picture.Empty()
            && picture.BitsPerPixel() == 24;
        if (result.Ok) {
            counter.AddRows(picture, 0, picture.Height());
            result.Width = picture.Width();
            result.Height = picture.Height();
        }
    }
    if (!result.Ok) {
        result.Width = result.Height = 0;
        if (result.Error.empty())
            result.Error = "画像を読み込めません";
        return result;
    }
    counter.Finish(histogram);
    return result;
}

} // namespace analysis
