#pragma once
// Whole-block decompression with a bound on what comes out: the zlib streams
// of PNG chunks (iCCP, iTXt, zTXt) and the Brotli boxes of JPEG XL files
// (brob). A stream that would grow past the bound, is damaged or ends early
// gives nothing, so a few bytes of a file never claim much memory.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// A zlib stream (RFC 1950) into `out`; false (out empty) when it is damaged,
// cut short or would be larger than `limit` bytes.
bool InflateBounded(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out);

// A Brotli stream (RFC 7932), the same way.
bool BrotliBounded(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out);

} // namespace imaging
