// JPEG through libjpeg: baseline, 4:2:0, the given quality, a JFIF header
// with the resolution in dots per inch, then the Exif segment and the ICC
// profile's APP2 segments. Compressed bytes go to the sink a megabyte at a
// time. libjpeg's errors come back by longjmp to the method that called it;
// no object with a destructor lives in those frames.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/SaveEncoders.h"

namespace imaging {

namespace {

constexpr size_t kOutputBytes = 1 << 20;
constexpr size_t kMaxSegmentData = 65533; // a segment's length field counts itself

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

class JpegEncoder;

struct Destination {
    jpeg_destination_mgr pub;
    JpegEncoder* owner;
};

class JpegEncoder final : public RowEncoder {
public:
    explicit JpegEncoder(const EncodeSpec& spec)
        : spec_(spec)
        , buffer_(kOutputBytes)
    {
        c_.err = jpeg_std_error(&errorJump_.pub);
        errorJump_.pub.error_exit = JumpOnError;
        errorJump_.pub.output_message = Quiet;
        destination_ = { { nullptr, 0, StartOutput, FullBuffer, EndOutput }, this };
    }
    ~JpegEncoder() override
    {
        if (created_)
            jpeg_destroy_compress(&c_);
    }

    bool Begin(SaveSink& sink) override
    {
        sink_ = &sink;
        if (!spec_.exif.empty() && spec_.exif.size() + 6 > kMaxSegmentData) {
            error_ = "Exif データが大きすぎて JPEG ファイルに入りません。";
            return false;
        }
        exifSegment_.assign({ 'E', 'x', 'i', 'f', 0, 0 });
        exifSegment_.insert(exifSegment_.end(), spec_.exif.begin(), spec_.exif.end());
        if (setjmp(errorJump_.jump))
            return Failed();
        jpeg_create_compress(&c_);
        created_ = true;
        c_.dest = &destination_.pub;
        c_.image_width = JDIMENSION(spec_.width);
        c_.image_height = JDIMENSION(spec_.height);
        c_.input_components = spec_.bytesPerPixel;
        c_.in_color_space = spec_.bytesPerPixel == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
        jpeg_set_defaults(&c_);
        jpeg_set_quality(&c_, spec_.jpegQuality, TRUE);
        c_.density_unit = 1; // dots per inch
        c_.X_density = UINT16(spec_.dotsPerInch);
        c_.Y_density = UINT16(spec_.dotsPerInch);
        jpeg_start_compress(&c_, TRUE);
        if (!spec_.exif.empty())
            jpeg_write_marker(&c_, JPEG_APP0 + 1, exifSegment_.data(), unsigned(exifSegment_.size()));
        if (!spec_.iccProfile.empty())
            jpeg_write_icc_profile(&c_, spec_.iccProfile.data(), unsigned(spec_.iccProfile.size()));
        return true;
    }

    bool Rows(SaveSink&, const uint8_t* rows, int count, size_t stride) override
    {
        pointers_.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            pointers_[size_t(i)] = const_cast<JSAMPROW>(rows + stride * size_t(i)); // read, never written
        if (setjmp(errorJump_.jump))
            return Failed();
        for (JDIMENSION done = 0; done < JDIMENSION(count);)
            done += jpeg_write_scanlines(&c_, pointers_.data() + done, JDIMENSION(count) - done);
        return true;
    }

    bool End(SaveSink&) override
    {
        if (setjmp(errorJump_.jump))
            return Failed();
        jpeg_finish_compress(&c_);
        return !sinkFailed_;
    }

private:
    bool Failed()
    {
        // A write that failed is the sink's to explain; anything else is the encoder's.
        if (!sinkFailed_)
            error_ = "JPEG に変換できませんでした。";
        return false;
    }
    static JpegEncoder* Of(j_compress_ptr c) { return reinterpret_cast<Destination*>(c->dest)->owner; }
    static void StartOutput(j_compress_ptr c)
    {
        JpegEncoder* self = Of(c);
        self->destination_.pub.next_output_byte = self->buffer_.data();
        self->destination_.pub.free_in_buffer = self->buffer_.size();
    }
    static void Deliver(j_compress_ptr c, size_t size)
    {
        JpegEncoder* self = Of(c);
        if (!self->sink_->Put(self->buffer_.data(), size)) {
            self->sinkFailed_ = true;
            c->err->msg_code = JERR_FILE_WRITE;
            c->err->error_exit(reinterpret_cast<j_common_ptr>(c));
        }
    }
    static boolean FullBuffer(j_compress_ptr c)
    {
        Deliver(c, Of(c)->buffer_.size());
        StartOutput(c);
        return TRUE;
    }
    static void EndOutput(j_compress_ptr c)
    {
        JpegEncoder* self = Of(c);
        Deliver(c, self->buffer_.size() - self->destination_.pub.free_in_buffer);
    }

    EncodeSpec spec_;
    jpeg_compress_struct c_ {};
    ErrorJump errorJump_ {};
    Destination destination_ {};
    bool created_ = false;
    bool sinkFailed_ = false;
    SaveSink* sink_ = nullptr;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> exifSegment_;
    std::vector<JSAMPROW> pointers_;
};

} // namespace

std::unique_ptr<RowEncoder> MakeJpegEncoder(const EncodeSpec& spec)
{
    return std::make_unique<JpegEncoder>(spec);
}

} // namespace imaging
