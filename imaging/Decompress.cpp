/*
 * Both decoders fill `out` in steps of at most kStep bytes and never offer more than one byte past
 * `limit`, so a stream that reaches limit + 1 bytes is caught as an overflow. Any failure
 * (overflow, damage or an early end) clears `out` before returning false.
 */
#include "imaging/Decompress.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

namespace imaging {

namespace {

// Output grows by this much at a time, so a bound is never allocated up front.
constexpr size_t kStep = 64 * 1024;

} // namespace

bool InflateBounded(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out)
{
    out.clear();
    // avail_in is a uInt, so a longer input could not be handed over whole.
    if (size > UINT_MAX)
        return false;
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(data); // zlib's interface is not const; it only reads
    z.avail_in = uInt(size);
    int result = Z_OK;
    while (result == Z_OK) {
        const size_t done = out.size();
        const size_t room = std::min(kStep, limit + 1 - done); // one byte more tells an overflow
        out.resize(done + room);
        z.next_out = out.data() + done;
        z.avail_out = uInt(room);
        result = inflate(&z, Z_NO_FLUSH);
        // Shrinks to what inflate wrote. With limit 100 the first step offers 101 bytes, and a
        // stream that fills them fails.
        out.resize(done + room - z.avail_out);
        // Z_BUF_ERROR with no input left means the stream ended early; the loop stops short of
        // Z_STREAM_END, so the call fails.
        if (out.size() > limit || (result == Z_BUF_ERROR && z.avail_in == 0))
            break;
        if (result == Z_BUF_ERROR)
            result = Z_OK; // the output was full: give it more room
    }
    inflateEnd(&z);
    const bool ok = result == Z_STREAM_END && out.size() <= limit;
    if (!ok)
        out.clear();
    return ok;
}

bool BrotliBounded(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out)
{
    out.clear();
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return false;
    const uint8_t* next = data;
    size_t available = size;
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // All input is given at once, so NEEDS_MORE_INPUT also ends the loop and a cut stream fails
    // below.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT && out.size() <= limit) {
        const size_t done = out.size();
        const size_t room = std::min(kStep, limit + 1 - done);
        out.resize(done + room);
        uint8_t* to = out.data() + done;
        size_t free = room;
        result = BrotliDecoderDecompressStream(state, &available, &next, &free, &to, nullptr);
        out.resize(done + room - free);
    }
    BrotliDecoderDestroyInstance(state);
    const bool ok = result == BROTLI_DECODER_RESULT_SUCCESS && out.size() <= limit;
    if (!ok)
        out.clear();
    return ok;
}

} // namespace imaging
