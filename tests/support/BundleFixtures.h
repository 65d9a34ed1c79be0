#pragma once
// Source files of every kind the program reads, each carrying one set of
// metadata (Exif with GPS and a thumbnail, an ICC profile, an XMP packet, IPTC
// records, a comment, a resolution), so a test can check what a reader finds
// and what a save keeps.

#include <cstdint>
#include <string>
#include <vector>

namespace bundletest {

using Bytes = std::vector<uint8_t>;

struct Bundle {
    Bytes exif; // a TIFF structure: Make, Model, Orientation 6, 300 dpi, Exif and GPS directories, a thumbnail
    Bytes icc; // a wide-gamut RGB display profile
    std::string xmp; // Rating 4, one keyword, tiff:Orientation 6 and the picture's size
    Bytes iptc; // Keywords "Voviro", Caption "Caption of the test"
    std::string comment; // "Test comment"
    int dpi = 300;
};

// The set every source carries; the Exif data and XMP packet say width × height.
Bundle StandardBundle(int width, int height);
// The IPTC records of a keyword and a caption.
Bytes IptcRecords(const std::string& keyword, const std::string& caption);

// The kinds of source, each a real picture of width × height (a raw: its
// preview), with what its container can hold of the bundle.
enum class Kind { Jpeg, Tiff, Png, Heif, Avif, WebP, Jxl, JxlCompressed, Raw };
const char* ExtensionOf(Kind kind); // ".jpg", ".tif", ..., ".cr2"
const char* NameOf(Kind kind);
Bytes Source(Kind kind, int width, int height, const Bundle& bundle);

// PNG chunks put behind IHDR of a PNG file (the CRC computed).
Bytes PngChunk(const char* type, const Bytes& data);
// A PNG file of width × height gray-blue pixels with these chunks behind IHDR.
Bytes PngWithChunks(int width, int height, const std::vector<Bytes>& chunks);

} // namespace bundletest
