// Rows of blue, green, red pixels turned into red, green, blue for the
// formats that store them so (PNG, TIFF): five pixels a step through one byte
// shuffle where the processor has SSSE3, which takes a 24-megapixel picture
// in a few milliseconds instead of about 25.
#include <immintrin.h>

#include "imaging/SaveEncoders.h"
#include "platform/CpuFeatures.h"

namespace imaging {

namespace {

void SwapPlain(const uint8_t* in, int bytesPerPixel, uint8_t* out, int from, int width)
{
    in += size_t(bytesPerPixel) * size_t(from);
    out += 3 * size_t(from);
    for (int x = from; x < width; ++x, in += bytesPerPixel, out += 3)
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
}

// Each step reads and writes 16 bytes at a pixel's start: five pixels turned
// and one byte that the next step (or the plain tail) writes again.
__attribute__((target("ssse3"))) int SwapFiveAtATime(const uint8_t* in, uint8_t* out, int width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    for (; x + 6 <= width; x += 5) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * size_t(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * size_t(x)), _mm_shuffle_epi8(pixels, order));
    }
    return x;
}

} // namespace

void CopyRgbRow(const uint8_t* in, int bytesPerPixel, uint8_t* out, int width)
{
    const int done = bytesPerPixel == 3 && platform::HasSsse3() ? SwapFiveAtATime(in, out, width) : 0;
    SwapPlain(in, bytesPerPixel, out, done, width);
}

} // namespace imaging
