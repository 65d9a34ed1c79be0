// Feeds RLE8 and RLE4 streams to the BMP run-length decoder. The input's
// first byte picks the layout, the next four the picture size and the next
// three how often the rest repeats, so that a few input bytes reach streams
// of many megabytes (millions of escapes, columns beyond 32 bits).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/BmpRle.h"

namespace {

constexpr size_t kHeader = 8;
constexpr uint64_t kMaxPixels = 1u << 20;
// Enough for 8.4 million four-byte escapes (a column past 2^31), few enough
// that an input the decoder reads to its end stays quick.
constexpr uint64_t kMaxStreamBytes = 48u << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size <= kHeader)
        return 0;
    const int width = 1 + ((data[1] | (data[2] << 8)) & 0x0FFF);
    const int height = 1 + ((data[3] | (data[4] << 8)) & 0x0FFF);
    if (uint64_t(width) * uint64_t(height) > kMaxPixels)
        return 0;
    const uint64_t stream = size - kHeader;
    const uint64_t repeat
        = std::min<uint64_t>(1 + (data[5] | (data[6] << 8) | (uint64_t(data[7]) << 16)), kMaxStreamBytes / stream);
    imaging::BmpPalette palette {};
    for (int i = 0; i < 256; ++i)
        palette[i] = { uint8_t(i), uint8_t(255 - i), uint8_t(i * 7) };
    imaging::Bitmap bitmap(width, height, 24);
    imaging::DecodeBmpRle(
        { data + kHeader, stream, repeat }, { (data[0] & 1) != 0, (data[0] & 2) != 0 }, palette, bitmap);
    return 0;
}
