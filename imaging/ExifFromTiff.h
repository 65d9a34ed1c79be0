#pragma once
// The Exif data of a TIFF file (or a raw file built like one) as the block an
// Exif segment carries, so a picture saved from it keeps what the camera
// recorded. A TIFF file keeps its Exif data in its own first directory and
// the directories it points to, between the pixels; the block gathers the
// descriptive entries of that directory, the Exif directory (with the
// interoperability directory and the maker's note) and the GPS directory,
// with every value moved behind its directory.

#include <cstdint>
#include <functional>
#include <vector>

namespace imaging {

// Reads `size` bytes at `offset` of the file into `out`; false past its end
// or on an error.
using ReadFileBytes = std::function<bool(uint64_t offset, size_t size, std::vector<uint8_t>& out)>;

// The largest block an Exif segment holds (a JPEG segment's 65,533 bytes
// less the "Exif\0\0" mark).
inline constexpr size_t kMaxExifBlockBytes = 65527;

// Bytes of one value of a TIFF field type (BYTE, ASCII, SHORT, LONG,
// RATIONAL and their signed, UNDEFINED, FLOAT, DOUBLE and IFD kin); 0 for
// another type.
size_t TiffTypeSize(uint32_t type);

// The block, in the file's byte order; empty when the file's first directory
// points to neither an Exif nor a GPS directory or cannot be read. A maker's
// note that would make the block too large for its segment is left out, and
// so is anything else that does not fit; entries whose values cannot be read
// are dropped.
std::vector<uint8_t> ExifBlockFromTiff(const ReadFileBytes& read);

} // namespace imaging
