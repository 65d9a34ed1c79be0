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
    YccPicture& out;
    std::string message;
    std::vector<uint8_t> greyRow;
    int rowStep = 1;
    bool bgr = false;
    // When set, rows go to `row` one by one instead of into `out`.
    const YccStartFn* start = nullptr;
    const YccRowFn* row = nullptr;
    std::vector<uint8_t> rowBuffer;
};

// A caller's callback that throws stops the decode like one that returns false.
template <class Fn, class... Args> bool CallerGoesOn(const Fn& fn, Args&&... args)
{
    try {
        return fn(std::forward<Args>(args)...);
    } catch (...) {
        return false;
    }
}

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
    // Beyond this libjpeg fails cleanly instead of taking memory for coefficients the file cannot hold.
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
    if (pixels == 0 || pixels > kMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        state.message = "picture size not supported";
        return YccDecodeResult::Failed;
    }
    const int step = std::max(1, state.rowStep);
    const uint64_t rowsHeld = state.row ? 1 : (uint64_t(cinfo.output_height) + step - 1) / step;
    // A picture its data cannot fill, or rows out of proportion to the file, are refused before any is held.
    if (!JpegDataCanFill(cinfo.output_width, cinfo.output_height, size)
        || !BitmapFitsFile(cinfo.output_width, rowsHeld, size)) {
        jpeg_destroy_decompress(&cinfo);
        state.message = "picture too large for its data";
        return YccDecodeResult::Failed;
    }
    const YccStreamInfo info { static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
        cinfo.jpeg_color_space == JCS_YCbCr };
    if (state.start && !CallerGoesOn(*state.start, info)) {
        jpeg_destroy_decompress(&cinfo);
        state.message = "stopped";
        return YccDecodeResult::Failed;
    }
    YccPicture& out = state.out;
    try {
        (state.row ? state.rowBuffer : out.Pixels).resize(rowsHeld * cinfo.output_width * 3);
        if (expandGrey)
            state.greyRow.resize(cinfo.output_width);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&cinfo);
        state.message = "out of memory";
        return YccDecodeResult::Failed;
    }
    out.Width = static_cast<int>(cinfo.output_width);
    out.Height = static_cast<int>(cinfo.output_height);
    out.RowStep = step;
    jpeg_start_decompress(&cinfo);
    const size_t rowBytes = size_t(cinfo.output_width) * 3;
    while (cinfo.output_scanline < cinfo.output_height) {
        const unsigned scanline = cinfo.output_scanline;
        if (scanline % unsigned(step) != 0) {
            const unsigned skip = std::min(unsigned(step) - scanline % unsigned(step), cinfo.output_height - scanline);
            if (jpeg_skip_scanlines(&cinfo, skip) == 0)
                break;
            continue;
        }
        uint8_t* target
            = state.row ? state.rowBuffer.data() : out.Pixels.data() + rowBytes * (scanline / unsigned(step));
        JSAMPROW row = expandGrey ? state.greyRow.data() : target;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break; // cannot happen with a memory source, but never spin
        if (expandGrey)
            for (unsigned x = 0; x < cinfo.output_width; ++x) {
                target[3 * x] = state.greyRow[x];
                target[3 * x + 1] = 128;
                target[3 * x + 2] = 128;
            }
        if (state.row && !CallerGoesOn(*state.row, static_cast<int>(scanline), target, out.Width)) {
            jpeg_abort_decompress(&cinfo);
            jpeg_destroy_decompress(&cinfo);
            state.message = "stopped";
            return YccDecodeResult::Failed;
        }
    }
    // Skipping to the end leaves nothing for finish to read; abort is enough.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return YccDecodeResult::Ok;
}

YccDecodeResult Finish(YccDecodeResult result, YccState& state, std::string* error)
{
    if (result != YccDecodeResult::Ok) {
        state.out = {};
        if (error)
            *error = state.message;
    }
    return result;
}

} // namespace

YccDecodeResult DecodeJpegYccMemory(const uint8_t* data, size_t size, YccPicture& out, std::string* error)
{
    YccState state { out, {}, {}, 1, false, nullptr, nullptr, {} };
    return Finish(Decode(data, size, state), state, error);
}

YccDecodeResult DecodeJpegRows(const std::string& path, YccPicture& out, int rowStep, bool bgr, std::string* error)
{
    YccState state { out, {}, {}, rowStep, bgr, nullptr, nullptr, {} };
    FileBuffer file;
    if (!ReadWholeFile(path, file)) {
        state.message = "cannot read the file";
        return Finish(YccDecodeResult::Failed, state, error);
    }
    return Finish(Decode(file.data.get(), file.size, state), state, error);
}

YccDecodeResult DecodeJpegYcc(const std::string& path, YccPicture& out, std::string* error)
{
    return DecodeJpegRows(path, out, 1, false, error);
}

YccDecodeResult ReadJpegYccRows(
    const std::string& path, const YccStartFn& start, const YccRowFn& row, std::string* error)
{
    YccPicture unused; // holds only the size: the rows go to `row`
    YccState state { unused, {}, {}, 1, false, start ? &start : nullptr, &row, {} };
    FileBuffer file;
    if (!ReadWholeFile(path, file)) {
        state.message = "cannot read the file";
        return Finish(YccDecodeResult::Failed, state, error);
    }
    return Finish(Decode(file.data.get(), file.size, state), state, error);
}

} // namespace imaging
