// Raw YCbCr decoding through the libjpeg API. As in the BGR decoder, every
// C++ object is created before setjmp, so libjpeg's longjmp skips no destructor.

#include "imaging/JpegYcc.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "imaging/DecodeLimits.h"
#include "imaging/FileBuffer.h"

namespace imaging {

namespace {

struct YccErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

void OnYccError(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<YccErrorManager*>(cinfo->err);
    cinfo->err->format_message(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

void OnYccMessage(j_common_ptr, int)
{
    // warnings of damaged data are not fatal: the picture decodes as far as it can
}

struct YccState {
    YccRowSink sink;
    std::string message;
    std::vector<uint8_t> row; // one decoded row
    int rowStep = 1;
    bool bgr = false;
};

YccDecodeResult Decode(const uint8_t* data, size_t size, YccState& state)
{
    if (!data || size < 4 || size > static_cast<size_t>(~0UL)) {
        state.message = "not a JPEG file";
        return YccDecodeResult::Failed;
    }
    jpeg_decompress_struct cinfo {};
    YccErrorManager error {};
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnYccError;
    error.base.emit_message = OnYccMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        state.message = error.message;
        return YccDecodeResult::Failed;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JpegMemoryLimit(size);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        state.message = "no JPEG header";
        return YccDecodeResult::Failed;
    }
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&cinfo);
        state.message = "CMYK JPEG files have no YCbCr samples";
        return YccDecodeResult::Unsupported;
    }
    // An RGB-coded file (Adobe transform 0) is converted to YCbCr by libjpeg,
    // which is what a YCbCr reader of the file would see.
    const bool expandGrey = grey && !state.bgr; // grey as YCbCr gets neutral chroma here
    cinfo.out_color_space = state.bgr ? JCS_EXT_BGR : grey ? JCS_GRAYSCALE : JCS_YCbCr;
    jpeg_calc_output_dimensions(&cinfo);
    const uint64_t pixels = uint64_t(cinfo.output_width) * cinfo.output_height;
    if (pixels == 0 || pixels > kMaxPixels || !JpegDataCanFill(cinfo.output_width, cinfo.output_height, size)) {
        jpeg_destroy_decompress(&cinfo);
        state.message = "picture size not supported";
        return YccDecodeResult::Failed;
    }
    const int step = std::max(1, state.rowStep);
    const size_t rowBytes = size_t(cinfo.output_width) * 3;
    bool begun = false;
    try {
        state.row.resize(rowBytes);
        begun = state.sink.begin(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    } catch (...) {
        state.message = "out of memory";
    }
    if (!begun) {
        jpeg_destroy_decompress(&cinfo);
        if (state.message.empty())
            state.message = "stopped";
        return YccDecodeResult::Failed;
    }
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        const unsigned scanline = cinfo.output_scanline;
        if (scanline % unsigned(step) != 0) {
            const unsigned skip = std::min(unsigned(step) - scanline % unsigned(step), cinfo.output_height - scanline);
            if (jpeg_skip_scanlines(&cinfo, skip) == 0)
                break;
            continue;
        }
        uint8_t* target = state.row.data();
        JSAMPROW row = target;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break; // cannot happen with a memory source, but never spin
        if (expandGrey)
            for (unsigned x = cinfo.output_width; x-- > 0;) {
                target[3 * x] = target[x];
                target[3 * x + 1] = 128;
                target[3 * x + 2] = 128;
            }
        bool taken = false;
        try {
            taken = state.sink.row(static_cast<int>(scanline), target);
        } catch (...) {
            state.message = "stopped";
        }
        if (!taken) {
            jpeg_abort_decompress(&cinfo);
            jpeg_destroy_decompress(&cinfo);
            if (state.message.empty())
                state.message = "stopped";
            return YccDecodeResult::Failed;
        }
    }
    // Skipping to the end leaves nothing for finish to read; abort is enough.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return YccDecodeResult::Ok;
}

// A sink that keeps every `step`-th row in `out`, within the memory a file of `fileBytes` may cost.
YccRowSink PictureSink(YccPicture& out, int step, uint64_t fileBytes)
{
    return { [&out, step, fileBytes](int width, int height) {
                const size_t rowsHeld = (size_t(height) + step - 1) / step;
                if (!BitmapFitsFile(uint64_t(width), rowsHeld, fileBytes))
                    return false;
                out.Pixels.resize(rowsHeld * width * 3);
                out.Width = width;
                out.Height = height;
                out.RowStep = step;
                return true;
            },
        [&out, step](int y, const uint8_t* ycc) {
            const size_t rowBytes = size_t(out.Width) * 3;
            std::memcpy(out.Pixels.data() + rowBytes * (y / step), ycc, rowBytes);
            return true;
        } };
}

YccDecodeResult Finish(YccDecodeResult result, const YccState& state, YccPicture& out, std::string* error)
{
    if (result != YccDecodeResult::Ok) {
        out = {};
        if (error)
            *error = state.message;
    }
    return result;
}

} // namespace

YccDecodeResult DecodeJpegYccMemory(const uint8_t* data, size_t size, YccPicture& out, std::string* error)
{
    out = {};
    YccState state { PictureSink(out, 1, size), {}, {}, 1, false };
    return Finish(Decode(data, size, state), state, out, error);
}

YccDecodeResult DecodeJpegRows(const std::string& path, YccPicture& out, int rowStep, bool bgr, std::string* error)
{
    out = {};
    const int step = std::max(1, rowStep);
    FileBuffer file;
    YccState state { {}, {}, {}, step, bgr };
    if (!ReadWholeFile(path, file)) {
        state.message = "cannot read the file";
        return Finish(YccDecodeResult::Failed, state, out, error);
    }
    state.sink = PictureSink(out, step, file.size);
    return Finish(Decode(file.data.get(), file.size, state), state, out, error);
}

YccDecodeResult DecodeJpegYcc(const std::string& path, YccPicture& out, std::string* error)
{
    return DecodeJpegRows(path, out, 1, false, error);
}

YccDecodeResult StreamJpegYcc(const std::string& path, const YccRowSink& sink, std::string* error)
{
    YccPicture unused;
    YccState state { sink, {}, {}, 1, false };
    FileBuffer file;
    if (!ReadWholeFile(path, file)) {
        state.message = "cannot read the file";
        return Finish(YccDecodeResult::Failed, state, unused, error);
    }
    return Finish(Decode(file.data.get(), file.size, state), state, unused, error);
}

} // namespace imaging
