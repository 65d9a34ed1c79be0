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

namespace {

// Runs `decode(add)` on this thread, where add(y, row, width) hands a row
// over, with `take` draining the batches on a second thread. A consumer that
// throws (out of memory, say) fails the whole: the rest of its rows are
// dropped. Returns decode's result, or `failed` when the consumer failed.
template <class Result, class Decode> Result WithConsumer(const RowBatchFn& take, Result failed, const Decode& decode)
{
    RowPipe pipe;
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
    Result result = failed;
    try {
        result = decode([&](int y, const uint8_t* row, int width) {
            pipe.Add(y, row, width);
            return true;
        });
    } catch (...) {
        // reported as a failure, once the consumer has stopped
    }
    pipe.End();
    consumer.join();
    return consumerFailed ? failed : result;
}

} // namespace

bool StreamJpegRows(const std::string& path, DecodeOptions options, const RowBatchFn& take)
{
    return WithConsumer(take, false, [&](auto add) {
        options.rows = add;
        Bitmap unused; // stays empty: the rows went to the consumer
        return LoadJpegFile(path, unused, options);
    });
}

YccDecodeResult StreamJpegYcc(const std::string& path, const YccStartFn& start, const RowBatchFn& take,
    const platform::Progress& progress, std::string* error)
{
    std::string message;
    const YccDecodeResult result = WithConsumer(take, YccDecodeResult::Failed, [&](auto add) {
        int height = 0;
        const auto begin = [&](const YccStreamInfo& info) {
            height = info.Height;
            return !start || start(info);
        };
        const auto row = [&](int y, const uint8_t* ycc, int width) {
            if (progress && y % 100 == 0 && !progress(y, height))
                return false;
            return add(y, ycc, width);
        };
        return ReadJpegYccRows(path, begin, row, &message);
    });
    if (result != YccDecodeResult::Ok && error)
        *error = message.empty() ? "the rows could not be used" : message;
    return result;
}

} // namespace imaging
