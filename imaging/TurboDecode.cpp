/*
 * Decodes a whole JPEG file at full size with TurboJPEG. DecodeJpegWithIjl reads the file and
 * hands the bytes to Decode. Decode reads the header, refuses pictures too large for their data,
 * and sends progressive files to the libjpeg loader. Other files are decompressed straight into
 * the bitmap's rows. Four-channel files come out as four bytes per pixel, which
 * PremultiplyRgbaToBgra then reorders and premultiplies row by row.
 */
#include "imaging/TurboDecode.h"

#include <turbojpeg.h>

#include "imaging/DecodeLimits.h"
#include "imaging/FileBuffer.h"
#include "imaging/ImageIO.h"

namespace imaging {

namespace {

// Owns one TurboJPEG decompressor for the length of a decode. Copying is deleted so only one
// destructor frees it. A failed init leaves a null handle, which Decode checks before any use.
class TurboHandle {
public:
    TurboHandle()
        : handle_(tjInitDecompress())
    {
    }
    ~TurboHandle()
    {
        if (handle_)
            tjDestroy(handle_);
    }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
    tjhandle Get() const { return handle_; }

private:
    tjhandle handle_;
};

bool Decode(const uint8_t* data, size_t size, Bitmap& bitmap, DecodeInfo* info)
{
    TurboHandle turbo;
    // The size must fit in the unsigned long that the TurboJPEG calls take.
    if (!turbo.Get() || size == 0 || size > static_cast<size_t>(~0UL))
        return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(
            turbo.Get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling, &colourspace)
        != 0)
        return false;
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPixels)
        return false;
    if (!JpegDataCanFill(width, height, size) || !BitmapFitsFile(width, height, size)) {
        if (info)
            info->tooLarge = true;
        return false;
    }
    // TurboJPEG cannot bound libjpeg's memory, which a progressive file fills with
    // its coefficients: those go through the libjpeg decoder, which does.
    int frameWidth = 0, frameHeight = 0;
    bool progressive = false;
    // If the frame header can't be read, the file still goes to TurboJPEG below.
    if (ReadJpegSizeMemory(data, size, frameWidth, frameHeight, &progressive) && progressive) {
        DecodeOptions options;
        options.info = info;
        return LoadJpegMemory(data, size, bitmap, options);
    }
    const bool fourChannels = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    bitmap.Resize(width, height, fourChannels ? 32 : 24);
    const int result = tjDecompress2(turbo.Get(), data, static_cast<unsigned long>(size), bitmap.Data(), width,
        bitmap.Stride(), height, fourChannels ? TJPF_CMYK : TJPF_BGR, 0);
    // A warning (damaged or truncated data) still leaves the decoded part in
    // the bitmap; only an error loses the picture.
    if (result != 0 && tjGetErrorCode(turbo.Get()) != TJERR_WARNING)
        return false;
    if (fourChannels)
        for (int y = 0; y < height; ++y)
            PremultiplyRgbaToBgra(bitmap.Row(y), width);
    return true;
}

} // namespace

void PremultiplyRgbaToBgra(uint8_t* pixels, int width)
{
    for (int x = 0; x < width; ++x, pixels += 4) {
        const unsigned alpha = pixels[3];
        const unsigned red = pixels[0];
        // Bytes 0 and 2 swap while being scaled. With alpha 255, colour 200 gives (200 × 255 + 1)
        // >> 8 = 199, so full alpha takes one off every colour value from 2 up; 0 and 1 stay.
        pixels[0] = static_cast<uint8_t>((pixels[2] * alpha + 1) >> 8);
        pixels[1] = static_cast<uint8_t>((pixels[1] * alpha + 1) >> 8);
        pixels[2] = static_cast<uint8_t>((red * alpha + 1) >> 8);
    }
}

bool DecodeJpegWithIjl(Bitmap& bitmap, const std::string& fileName, DecodeInfo* info)
{
    // Cleared first so that a tooLarge flag from an earlier call never remains after a refusal.
    if (info)
        *info = {};
    return LoadWholeFile(fileName, bitmap,
        [info](const uint8_t* data, size_t size, Bitmap& out) { return Decode(data, size, out, info); });
}

} // namespace imaging
