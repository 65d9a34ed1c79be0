#include "imaging/RowPipe.h"

#include <thread>

namespace imaging {

namespace {
constexpr size_t kBatchBytes = 512u << 10;
} // namespace

void RowPipe::Add(int y, const uint8_t* bgr, int width)
{
    if (filling_.rows > 0 && (width != filling_.width || y != filling_.firstRow + filling_.rows))
        Hand();
    if (filling_.rows == 0) {
        filling_.firstRow = y;
        filling_.width = width;
    }
    filling_.bytes.insert(filling_.bytes.end(), bgr, bgr + size_t(width) * 3);
    ++filling_.rows;
    if (filling_.bytes.size() >= kBatchBytes)
        Hand();
}

void RowPipe::Hand()
{
    {
        std::unique_lock lock(mutex_);
        free_.wait(lock, [&] { return !full_; });
        std::swap(pending_, filling_);
        full_ = true;
    }
    filled_.notify_one();
    filling_.bytes.clear();
    filling_.rows = 0;
}

void RowPipe::End()
{
    if (filling_.rows > 0)
        Hand();
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    filled_.notify_one();
}

void RowPipe::Drain(const RowBatchFn& take)
{
    Batch batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            filled_.wait(lock, [&] { return full_ || ended_; });
            if (!full_)
                return;
            std::swap(batch, pending_);
            full_ = false;
        }
        free_.notify_one();
        take(batch.firstRow, batch.rows, batch.width, batch.bytes.data());
    }
}

bool StreamJpegRows(const std::string& path, DecodeOptions options, const RowBatchFn& take)
{
    RowPipe pipe;
    // A consumer that throws (out of memory, say) fails the decode; the rest of the rows are dropped.
    bool consumerFailed = false;
    std::thread consumer([&] {
        pipe.Drain([&](int first, int rows, int width, const uint8_t* bgr) {
            if (consumerFailed)
                return;
            try {
                take(first, rows, width, bgr);
            } catch (...) {
                consumerFailed = true;
            }
        });
    });
    options.rows = [&](int y, const uint8_t* bgr, int width) {
        pipe.Add(y, bgr, width);
        return true;
    };
    Bitmap unused; // stays empty: the rows went to the consumer
    bool ok = false;
    try {
        ok = LoadJpegFile(path, unused, options);
    } catch (...) {
        // reported as a failed load, once the consumer has stopped
    }
    pipe.End();
    consumer.join();
    return ok && !consumerFailed;
}

} // namespace imaging
