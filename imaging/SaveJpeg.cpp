// JPEG through libjpeg: baseline, 4:2:0, the given quality, a JFIF header
// with the resolution in dots per inch, then the Exif segment and the ICC
// profile's APP2 segments. Rows fed a few at a time go through one compressor
// whose bytes reach the sink a megabyte at a time. A whole picture of at
// least 256 rows is compressed in two halves at once: the top half on the
// caller's thread straight into the file, the bottom half on a helper thread
// into memory, both with a restart marker after every row of blocks; the
// top half's frame header is given the whole height, and the bottom half's
// coded data, which starts afresh as any data after a restart marker does,
// follows it behind the next marker in turn. libjpeg's errors come back by
// longjmp to the method that called it; no object with a destructor lives in
// those frames.

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/SaveEncoders.h"

namespace imaging {

namespace {

constexpr size_t kOutputBytes = 1 << 20;
constexpr size_t kMaxSegmentData = 65533; // a segment's length field counts itself
constexpr int kRowsPerBatch = 64;
// The top half ends on a multiple of eight rows of 16-pixel blocks, so its
// last restart marker is the seventh and the bottom half's own numbering
// (from the first) goes on from it unchanged.
constexpr int kHalfStep = 8 * 16;
constexpr uint8_t kSOF0 = 0xC0, kSOS = 0xDA, kEOI = 0xD9, kRST7 = 0xD7;

struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void JumpOnError(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(c->err)->jump, 1);
}

void Quiet(j_common_ptr)
{
}

// Where a marker segment of the given code starts in a JPEG stream's headers
// (from SOI on); npos when it is not there.
size_t FindSegment(const uint8_t* data, size_t size, uint8_t code)
{
    for (size_t at = 2; at + 4 <= size && data[at] == 0xFF;) {
        if (data[at + 1] == code)
            return at;
        if (data[at + 1] == kSOS)
            break;
        at += 2 + size_t(data[at + 2] << 8 | data[at + 3]);
    }
    return std::string::npos;
}

// One libjpeg compressor over `height` rows, its bytes handed to `output`.
class JpegPart;

struct Destination {
    jpeg_destination_mgr pub;
    JpegPart* owner;
};

class JpegPart {
public:
    // False from `output` fails the part.
    using Output = std::function<bool(std::vector<uint8_t>& bytes, size_t size, bool last)>;

    JpegPart(const EncodeSpec& spec, int height, bool headers, bool restartEveryRow, Output output)
        : spec_(spec)
        , height_(height)
        , headers_(headers)
        , restart_(restartEveryRow)
        , output_(std::move(output))
        // The first handful holds every header, so the frame header can be found in it.
        , buffer_(kOutputBytes + (headers ? spec.exif.size() + spec.iccProfile.size() * 2 : 0))
    {
        c_.err = jpeg_std_error(&errorJump_.pub);
        errorJump_.pub.error_exit = JumpOnError;
        errorJump_.pub.output_message = Quiet;
        destination_ = { { nullptr, 0, StartOutput, FullBuffer, EndOutput }, this };
    }
    ~JpegPart()
    {
        if (created_)
            jpeg_destroy_compress(&c_);
    }
    JpegPart(const JpegPart&) = delete;
    JpegPart& operator=(const JpegPart&) = delete;

    bool Start()
    {
        exifSegment_.assign({ 'E', 'x', 'i', 'f', 0, 0 });
        exifSegment_.insert(exifSegment_.end(), spec_.exif.begin(), spec_.exif.end());
        if (setjmp(errorJump_.jump))
            return false;
        jpeg_create_compress(&c_);
        created_ = true;
        c_.dest = &destination_.pub;
        c_.image_width = JDIMENSION(spec_.width);
        c_.image_height = JDIMENSION(height_);
        c_.input_components = spec_.bytesPerPixel;
        c_.in_color_space = spec_.bytesPerPixel == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
        jpeg_set_defaults(&c_);
        jpeg_set_quality(&c_, spec_.jpegQuality, TRUE);
        c_.density_unit = 1; // dots per inch
        c_.X_density = UINT16(spec_.dotsPerInch);
        c_.Y_density = UINT16(spec_.dotsPerInch);
        if (restart_)
            c_.restart_in_rows = 1;
        jpeg_start_compress(&c_, TRUE);
        if (headers_ && !spec_.exif.empty())
            jpeg_write_marker(&c_, JPEG_APP0 + 1, exifSegment_.data(), unsigned(exifSegment_.size()));
        if (headers_ && !spec_.iccProfile.empty())
            jpeg_write_icc_profile(&c_, spec_.iccProfile.data(), unsigned(spec_.iccProfile.size()));
        return true;
    }

    bool Rows(const uint8_t* rows, int count, size_t stride)
    {
        pointers_.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            pointers_[size_t(i)] = const_cast<JSAMPROW>(rows + stride * size_t(i)); // read, never written
        if (setjmp(errorJump_.jump))
            return false;
        for (JDIMENSION done = 0; done < JDIMENSION(count);)
            done += jpeg_write_scanlines(&c_, pointers_.data() + done, JDIMENSION(count) - done);
        return true;
    }

    bool Finish()
    {
        if (setjmp(errorJump_.jump))
            return false;
        jpeg_finish_compress(&c_);
        return true;
    }

    // The output refused the bytes (a write failed), as against a fault of the encoder.
    bool OutputFailed() const { return outputFailed_; }

private:
    static JpegPart* Of(j_compress_ptr c) { return reinterpret_cast<Destination*>(c->dest)->owner; }
    static void StartOutput(j_compress_ptr c)
    {
        JpegPart* self = Of(c);
        self->destination_.pub.next_output_byte = self->buffer_.data();
        self->destination_.pub.free_in_buffer = self->buffer_.size();
    }
    static void Deliver(j_compress_ptr c, size_t size, bool last)
    {
        JpegPart* self = Of(c);
        if (!self->output_(self->buffer_, size, last)) {
            self->outputFailed_ = true;
            c->err->msg_code = JERR_FILE_WRITE;
            c->err->error_exit(reinterpret_cast<j_common_ptr>(c));
        }
    }
    static boolean FullBuffer(j_compress_ptr c)
    {
        Deliver(c, Of(c)->buffer_.size(), false);
        StartOutput(c);
        return TRUE;
    }
    static void EndOutput(j_compress_ptr c)
    {
        JpegPart* self = Of(c);
        Deliver(c, self->buffer_.size() - self->destination_.pub.free_in_buffer, true);
    }

    EncodeSpec spec_;
    int height_;
    bool headers_, restart_;
    Output output_;
    jpeg_compress_struct c_ {};
    ErrorJump errorJump_ {};
    Destination destination_ {};
    bool created_ = false;
    bool outputFailed_ = false;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> exifSegment_;
    std::vector<JSAMPROW> pointers_;
};

class JpegEncoder final : public RowEncoder {
public:
    explicit JpegEncoder(const EncodeSpec& spec)
        : spec_(spec)
    {
    }

    bool Begin(SaveSink& sink) override
    {
        sink_ = &sink;
        if (!spec_.exif.empty() && spec_.exif.size() + 6 > kMaxSegmentData) {
            error_ = "Exif データが大きすぎて JPEG ファイルに入りません。";
            return false;
        }
        return true; // the compressor starts with the first rows
    }

    bool Rows(SaveSink&, const uint8_t* rows, int count, size_t stride) override
    {
        if (!whole_) {
            whole_ = std::make_unique<JpegPart>(spec_, spec_.height, true, false,
                [this](std::vector<uint8_t>& bytes, size_t size, bool) { return sink_->Put(bytes.data(), size); });
            if (!whole_->Start())
                return Failed(*whole_);
        }
        return whole_->Rows(rows, count, stride) || Failed(*whole_);
    }

    bool Picture(SaveSink& sink, const uint8_t* top, int rows, size_t stride, const RowsDone& done) override
    {
        const int half = (rows / 2 + kHalfStep - 1) / kHalfStep * kHalfStep;
        if (spec_.threads < 2 || rows != spec_.height || half >= rows)
            return RowEncoder::Picture(sink, top, rows, stride, done);
        return InHalves(top, stride, half, done);
    }

    bool End(SaveSink&) override { return !whole_ || whole_->Finish() || Failed(*whole_); }

private:
    bool Failed(const JpegPart& part)
    {
        // A write that failed is the sink's to explain; anything else is the encoder's.
        if (!part.OutputFailed())
            error_ = "JPEG に変換できませんでした。";
        return false;
    }

    bool InHalves(const uint8_t* top, size_t stride, int half, const RowsDone& done)
    {
        // The top half into the file: its frame header says the whole height,
        // and its end-of-image marker is held back.
        bool headerPatched = false;
        uint8_t held[2] = {};
        size_t heldCount = 0;
        JpegPart upper(spec_, half, true, true, [&](std::vector<uint8_t>& bytes, size_t size, bool last) {
            if (!headerPatched) {
                const size_t frame = FindSegment(bytes.data(), size, kSOF0);
                if (frame == std::string::npos || frame + 7 > size)
                    return false;
                bytes[frame + 5] = uint8_t(spec_.height >> 8);
                bytes[frame + 6] = uint8_t(spec_.height);
                headerPatched = true;
            }
            // Everything but the last two bytes seen so far goes on.
            if (size >= 2) {
                if (!sink_->Put(held, heldCount) || !sink_->Put(bytes.data(), size - 2))
                    return false;
                held[0] = bytes[size - 2];
                held[1] = bytes[size - 1];
                heldCount = 2;
            } else if (size == 1) {
                if (heldCount == 2 && !sink_->Put(held, 1))
                    return false;
                held[0] = heldCount == 2 ? held[1] : held[0];
                held[heldCount == 2 ? 1 : heldCount] = bytes[0];
                heldCount = std::min<size_t>(2, heldCount + 1);
            }
            return !last || (heldCount == 2 && held[0] == 0xFF && held[1] == kEOI);
        });

        // The bottom half into memory on a helper thread.
        std::vector<uint8_t> lower;
        std::atomic<int> lowerRows { 0 };
        std::atomic<bool> stop { false };
        bool lowerOk = false;
        {
            std::jthread helper([&] {
                JpegPart part(
                    spec_, spec_.height - half, false, true, [&](std::vector<uint8_t>& bytes, size_t size, bool) {
                        lower.insert(lower.end(), bytes.begin(), bytes.begin() + ptrdiff_t(size));
                        return !stop.load();
                    });
                lowerOk = part.Start();
                for (int y = half; lowerOk && y < spec_.height && !stop.load(); y += kRowsPerBatch) {
                    const int count = std::min(kRowsPerBatch, spec_.height - y);
                    lowerOk = part.Rows(top + stride * size_t(y), count, stride);
                    lowerRows += count;
                }
                lowerOk = lowerOk && !stop.load() && part.Finish();
            });
            bool upperOk = upper.Start(), stopped = false;
            for (int y = 0; upperOk && y < half; y += kRowsPerBatch) {
                const int count = std::min(kRowsPerBatch, half - y);
                upperOk = upper.Rows(top + stride * size_t(y), count, stride);
                if (upperOk && !done(y + count + lowerRows.load()))
                    upperOk = false, stopped = true;
            }
            upperOk = upperOk && upper.Finish();
            if (!upperOk) {
                stop = true;
                if (!stopped && !upper.OutputFailed())
                    error_ = "JPEG に変換できませんでした。";
                return false;
            }
        }
        // The bottom half's coded data: from behind its scan header to its end-of-image marker.
        const size_t scan = FindSegment(lower.data(), lower.size(), kSOS);
        if (!lowerOk || scan == std::string::npos || lower.size() < scan + 6 || lower[lower.size() - 1] != kEOI) {
            error_ = "JPEG に変換できませんでした。";
            return false;
        }
        const size_t data = scan + 2 + size_t(lower[scan + 2] << 8 | lower[scan + 3]);
        const uint8_t restart[2] = { 0xFF, kRST7 };
        return sink_->Put(restart, 2) && sink_->Put(lower.data() + data, lower.size() - data) && done(spec_.height);
    }

    EncodeSpec spec_;
    SaveSink* sink_ = nullptr;
    std::unique_ptr<JpegPart> whole_;
};

} // namespace

std::unique_ptr<RowEncoder> MakeJpegEncoder(const EncodeSpec& spec)
{
    return std::make_unique<JpegEncoder>(spec);
}

} // namespace imaging
