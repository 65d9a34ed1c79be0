#include "imaging/DecodeLimits.h"

#include <algorithm>

namespace imaging {

namespace {

constexpr uint64_t kAlwaysFillablePixels = uint64_t(16) << 20;
// libjpeg's own buffers: enough for the coefficients of a 20-megapixel
// progressive photo whatever its file, and 128 bytes per file byte beyond.
constexpr uint64_t kFreeJpegMemory = uint64_t(64) << 20;
constexpr uint64_t kJpegMemoryPerFileByte = 128;
constexpr uint64_t kMaxJpegMemory = uint64_t(2) << 30;

} // namespace

bool BitmapFitsFile(uint64_t width, uint64_t height, uint64_t fileBytes)
{
    const uint64_t bytes = width * height * 3;
    return bytes <= kFreeBitmapBytes || bytes / kBitmapBytesPerFileByte <= fileBytes;
}

bool JpegDataCanFill(uint64_t width, uint64_t height, uint64_t fileBytes)
{
    if (width * height <= kAlwaysFillablePixels)
        return true;
    const uint64_t blocks = ((width + 7) / 8) * ((height + 7) / 8);
    return blocks / 8 <= fileBytes;
}

long JpegMemoryLimit(uint64_t fileBytes)
{
    const uint64_t proportional
        = fileBytes > kMaxJpegMemory / kJpegMemoryPerFileByte ? kMaxJpegMemory : fileBytes * kJpegMemoryPerFileByte;
    return static_cast<long>(std::clamp(proportional, kFreeJpegMemory, kMaxJpegMemory));
}

} // namespace imaging
