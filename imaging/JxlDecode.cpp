// JPEG XL pictures through libjxl, on its thread pool (the file's orientation is applied by the decoder).
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <utility>

#include "imaging/DecodeLimits.h"
#include "imaging/FileBuffer.h"
#include "imaging/ModernFormats.h"

namespace imaging {

namespace {

// Owns the decoder and its thread pool for one load, so every early return in the loading lambda
// frees both; either pointer is null when its creation fails, which LoadJxlMemory checks before
// use.
struct JxlParts {
    JxlDecoder* decoder = JxlDecoderCreate(nullptr);
    void* runner = JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    ~JxlParts()
    {
        if (decoder)
            JxlDecoderDestroy(decoder);
        if (runner)
            JxlThreadParallelRunnerDestroy(runner);
    }
};

// What PutPixels writes into: a 24-bit bitmap, and 3 or 4 bytes per pixel as requested from the
// decoder.
struct RowTarget {
    Bitmap* bitmap;
    int channels;
};

// Called by the decoder's threads with runs of pixels of distinct places.
void PutPixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels)
{
    const auto* target = static_cast<RowTarget*>(opaque);
    const auto* src = static_cast<const uint8_t*>(pixels);
    // Each destination pixel takes 3 bytes, so pixel x starts at byte x * 3 of row y.
    uint8_t* dst = target->bitmap->Row(static_cast<int>(y)) + x * 3;
    // With alpha, each run is passed through PutOverWhite with its alpha byte instead of being
    // copied.
    if (target->channels == 4)
        for (size_t i = 0; i < count; ++i, src += 4, dst += 3)
            PutOverWhite(dst, src[0], src[1], src[2], src[3]);
    else
        for (size_t i = 0; i < count; ++i, src += 3, dst += 3) {
            // The decoder delivers red, green, blue and the bitmap holds blue, green, red: source
            // (10, 20, 30) becomes (30, 20, 10).
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
}

} // namespace

bool LoadJxlMemory(const uint8_t* data, size_t size, Bitmap& out, const DecodeOptions& options)
{
    return GuardedLoad(out, [&] {
        JxlParts jxl;
        // Any setup failure returns false; JxlParts still destroys whatever was created.
        if (!jxl.decoder || !jxl.runner
            || JxlDecoderSetParallelRunner(jxl.decoder, JxlThreadParallelRunner, jxl.runner) != JXL_DEC_SUCCESS
            || JxlDecoderSubscribeEvents(jxl.decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS
            || JxlDecoderSetInput(jxl.decoder, data, size) != JXL_DEC_SUCCESS)
            return false;
        // Closing the input marks the buffer as the whole file, so a truncated file ends in an
        // error status at the final else instead of waiting for more data.
        JxlDecoderCloseInput(jxl.decoder);
        // The channel count starts at 3 and is replaced when the basic info arrives, before the
        // decoder asks for an output buffer.
        RowTarget target { &out, 3 };
        for (;;) {
            const JxlDecoderStatus status = JxlDecoderProcessInput(jxl.decoder);
            if (status == JXL_DEC_BASIC_INFO) {
                JxlBasicInfo info;
                if (JxlDecoderGetBasicInfo(jxl.decoder, &info) != JXL_DEC_SUCCESS)
                    return false;
                // The sizes are the stored picture's; the decoder turns it as the file says.
                if (info.orientation >= JXL_ORIENT_TRANSPOSE)
                    std::swap(info.xsize, info.ysize);
                if (options.info) {
                    options.info->fullWidth = static_cast<int>(info.xsize);
                    options.info->fullHeight = static_cast<int>(info.ysize);
                }
                // Sizes are refused before Resize allocates anything; the 64-bit product keeps
                // 100000 by 100000 (1e10 pixels) from overflowing.
                if (info.xsize == 0 || info.ysize == 0 || uint64_t(info.xsize) * info.ysize > kMaxPixels
                    || !BitmapFitsFile(info.xsize, info.ysize, size)) {
                    if (options.info)
                        options.info->tooLarge = true;
                    return false;
                }
                target.channels = info.alpha_bits > 0 ? 4 : 3;
                out.Resize(static_cast<int>(info.xsize), static_cast<int>(info.ysize), 24);
            } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
                const JxlPixelFormat format { static_cast<uint32_t>(target.channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN,
                    0 };
                // An empty bitmap means no usable basic info came first, so there is nothing for
                // PutPixels to write into.
                if (out.Empty()
                    || JxlDecoderSetImageOutCallback(jxl.decoder, &format, PutPixels, &target) != JXL_DEC_SUCCESS)
                    return false;
            } else if (status == JXL_DEC_FULL_IMAGE) {
                break; // the first frame of an animation is the picture
            } else {
                return false; // an error, more input needed from a whole file, or the end without a picture
            }
        }
        FinishDecode(out, options);
        return true;
    });
}

// Reads only the basic info and never closes the input, so a buffer too short to hold it fails
// rather than guessing a size.
bool ReadJxlSize(const uint8_t* data, size_t size, int& width, int& height)
{
    JxlDecoder* decoder = JxlDecoderCreate(nullptr);
    if (!decoder)
        return false;
    JxlBasicInfo info;
    const bool ok = JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO) == JXL_DEC_SUCCESS
        && JxlDecoderSetInput(decoder, data, size) == JXL_DEC_SUCCESS
        && JxlDecoderProcessInput(decoder) == JXL_DEC_BASIC_INFO
        && JxlDecoderGetBasicInfo(decoder, &info) == JXL_DEC_SUCCESS;
    JxlDecoderDestroy(decoder);
    if (!ok)
        return false;
    // Orientations from transpose upward turn the picture sideways: 4000 by 3000 stored comes out
    // as 3000 wide and 4000 high, matching what LoadJxlMemory reports.
    const bool sideways = info.orientation >= JXL_ORIENT_TRANSPOSE;
    width = static_cast<int>(sideways ? info.ysize : info.xsize);
    height = static_cast<int>(sideways ? info.xsize : info.ysize);
    return width > 0 && height > 0;
}

// Reads the whole file into memory, then decodes it with LoadJxlMemory.
bool LoadJxlFile(const std::string& path, Bitmap& out, const DecodeOptions& options)
{
    return LoadWholeFile(path, out,
        [&](const uint8_t* data, size_t size, Bitmap& bitmap) { return LoadJxlMemory(data, size, bitmap, options); });
}

} // namespace imaging
