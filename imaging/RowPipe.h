#pragma once
// Decoded rows handed from the decoding thread to a second thread that works
// on them while the decoder produces the later ones. Rows travel in batches of
// copies: the decoder fills one batch while the consumer works on the other,
// and both are small enough to stay in the cache. The consumer never touches
// the decoder's memory, so a decode that fails midway cannot pull rows away
// from under it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "imaging/ImageIO.h"
#include "imaging/JpegYcc.h"

namespace imaging {

// Called on the consumer thread for each batch: `rows` rows of `width`
// blue-green-red pixels, the first of them row `firstRow`, packed without padding.
using RowBatchFn = std::function<void(int firstRow, int rows, int width, const uint8_t* bgr)>;

class RowPipe {
public:
    // Decoder side: adds row y (rows come in order).
    void Add(int y, const uint8_t* bgr, int width);
    // Hands over what is left and tells the consumer that no more rows come.
    void End();
    // Consumer side: takes batches until End().
    void Drain(const RowBatchFn& take);

private:
    struct Batch {
        std::vector<uint8_t> bytes;
        int firstRow = 0, rows = 0, width = 0;
    };
    void Hand();

    std::mutex mutex_;
    std::condition_variable filled_, free_;
    Batch pending_, filling_;
    bool full_ = false;
    bool ended_ = false;
};

// Decodes a JPEG file at full size with its rows going to `take` on a second
// thread as they are decoded; nothing of the whole picture is kept. The result
// is LoadJpegFile's, false as well when `take` threw; `take` has had every
// decoded row when this returns. options.rows is replaced.
bool StreamJpegRows(const std::string& path, DecodeOptions options, const RowBatchFn& take);

// The same for the file's Y, Cb, Cr samples (ReadJpegYccRows): `start` runs
// before the decode, and `take` gets batches of Y, Cb, Cr rows on a second
// thread. `progress` runs on the calling thread every 100 rows; it and
// `start` may stop the decode. Ok only when every row went through `take`
// and it threw nothing.
YccDecodeResult StreamJpegYcc(const std::string& path, const YccStartFn& start, const RowBatchFn& take,
    const platform::Progress& progress = {}, std::string* error = nullptr);

} // namespace imaging
