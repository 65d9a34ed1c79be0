// WebP pictures through libwebp (the first frame of an animation is not decoded: libwebp refuses it).
#include <webp/decode.h>

#include <memory>

#include "imaging/DecodeLimits.h"
#include "imaging/FileBuffer.h"
#include "imaging/ModernFormats.h"

namespace imaging {

// Reads the features, reports the full size, and refuses a size that the checks reject. It then
// decodes to 24-bit: opaque pictures go straight into the bitmap. Pictures with alpha go through a
// packed RGBA buffer, and PutOverWhite writes each of its pixels as three bytes.
bool LoadWebpMemory(const uint8_t* data, size_t size, Bitmap& out, const DecodeOptions& options)
{
    return GuardedLoad(out, [&] {
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK)
            return false;
        const int width = features.width, height = features.height;
        if (options.info) {
            // Set before the size check, so a refused picture still reports its size.
            options.info->fullWidth = width;
            options.info->fullHeight = height;
        }
        if (width <= 0 || height <= 0 || !BitmapFitsFile(uint64_t(width), uint64_t(height), size)) {
            if (options.info)
                options.info->tooLarge = width > 0 && height > 0;
            return false;
        }
        out.Resize(width, height, 24);
        if (!features.has_alpha) {
            // Straight into the bitmap's rows.
            return WebPDecodeBGRInto(data, size, out.Data(), out.ByteSize(), out.Stride()) != nullptr
                && (FinishDecode(out, options), true);
        }
        // Rows of the RGBA buffer are packed at 4 bytes a pixel, e.g. 4 × 100 = 400 bytes a row
        // for a picture 100 pixels wide.
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        std::unique_ptr<uint8_t[]> rgba(new uint8_t[rowBytes * static_cast<size_t>(height)]);
        if (!WebPDecodeRGBAInto(
                data, size, rgba.get(), rowBytes * static_cast<size_t>(height), static_cast<int>(rowBytes)))
            return false;
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = rgba.get() + rowBytes * static_cast<size_t>(y);
            uint8_t* dst = out.Row(y);
            for (int x = 0; x < width; ++x, src += 4, dst += 3)
                PutOverWhite(dst, src[0], src[1], src[2], src[3]);
        }
        FinishDecode(out, options);
        return true;
    });
}

bool ReadWebpSize(const uint8_t* data, size_t size, int& width, int& height)
{
    // Succeeds only when libwebp reads the header and both dimensions are positive.
    return WebPGetInfo(data, size, &width, &height) != 0 && width > 0 && height > 0;
}

bool LoadWebpFile(const std::string& path, Bitmap& out, const DecodeOptions& options)
{
    return LoadWholeFile(path, out,
        [&](const uint8_t* data, size_t size, Bitmap& bitmap) { return LoadWebpMemory(data, size, bitmap, options); });
}

} // namespace imaging
