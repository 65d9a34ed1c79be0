// The metadata bundle of TIFF files and camera raws.
#include <cmath>
#include <cstring>

#include "imaging/ExifFromTiff.h"
#include "imaging/MetadataReaders.h"

namespace imaging::bundle {

namespace {

// Tags read from the first directory; entries with other tags are passed over.
enum : uint16_t {
    kXResolution = 282,
    kYResolution = 283,
    kResolutionUnit = 296,
    kXmp = 700,
    kIptc = 33723,
    kPhotoshop = 34377,
    kProfile = 34675,
};

constexpr uint32_t kMaxEntries = 4096;

} // namespace

void ReadTiff(const ByteSource& source, bool raw, PictureMetadata& out)
{
    // Exif comes from a walk of its own, through Piece so each read is bounded; the rest of this
    // function reads only the first directory.
    out.exif = ExifBlockFromTiff([&source](uint64_t offset, size_t size, std::vector<uint8_t>& bytes) {
        return Piece(source, offset, size, bytes);
    });
    uint8_t head[8];
    if (!source.ReadAt(0, head, 8))
        return;
    // 'I' means little-endian, anything else is taken as big-endian; every number below goes
    // through `number`.
    const bool little = head[0] == 'I';
    const auto number
        = [little](const uint8_t* p, int size) { return little ? LittleEndian(p, size) : BigEndian(p, size); };
    const uint32_t directory = number(&head[4], 4);
    std::vector<uint8_t> entries, value;
    if (!source.ReadAt(directory, head, 2))
        return;
    const uint32_t count = number(head, 2);
    // At 12 bytes an entry, kMaxEntries bounds the table at 49152 bytes; the product is taken in
    // 64 bits.
    if (count > kMaxEntries || !Piece(source, uint64_t(directory) + 2, uint64_t(count) * 12, entries))
        return;
    double x = 0, y = 0;
    uint32_t unit = 2;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = &entries[size_t(i) * 12];
        const uint32_t tag = number(e, 2), type = number(e + 2, 2), n = number(e + 4, 4);
        const uint64_t size = uint64_t(n) * TiffTypeSize(type);
        // A zero size (a count of 0, or a type for which TiffTypeSize gives 0) skips the entry.
        if (size == 0)
            continue;
        // A value of up to four bytes stands in the entry itself.
        const bool inside = size <= 4;
        if (inside)
            value.assign(e + 8, e + 8 + size);
        else if (!Piece(source, number(e + 8, 4), size, value))
            continue;
        // For a raw, only the XMP, IPTC and Photoshop tags are kept.
        if (raw && tag != kXmp && tag != kIptc && tag != kPhotoshop)
            continue; // a raw's first directory describes its thumbnail or preview
        // A rational is a numerator followed by a denominator; for example 300/1 gives 300, and a
        // zero denominator gives 0, which the range check below rejects.
        if ((tag == kXResolution || tag == kYResolution) && type == 5) {
            const uint32_t denominator = number(&value[4], 4);
            (tag == kXResolution ? x : y) = denominator ? double(number(&value[0], 4)) / denominator : 0;
        } else if (tag == kResolutionUnit && type == 3) {
            // A SHORT stands in the first two bytes of the entry's value field.
            unit = number(e + 8, 2);
        } else if (tag == kProfile) {
            out.iccProfile = value;
        } else if (tag == kXmp) {
            out.xmp.assign(value.begin(), value.end());
        } else if (tag == kIptc) {
            // Written as LONG by some programs: the bytes are the records all the same.
            out.iptc = value;
        } else if (tag == kPhotoshop) {
            std::vector<uint8_t> iptc;
            out.photoshop = KeptPhotoshopResources(value, &iptc);
            // The IPTC tag wins whatever order the entries come in: it overwrites, while this only
            // fills an empty one.
            if (out.iptc.empty())
                out.iptc = std::move(iptc);
        }
    }
    // Unit 3 is centimetres, for example 118.11 × 2.54 ≈ 300; unit 2, also used when the tag is
    // absent, is inches; any other unit gives factor 0 and no resolution.
    const double factor = unit == 3 ? 2.54 : unit == 2 ? 1 : 0;
    // Both values must lie in 1..65535; otherwise the dots per inch are left as they were.
    if (x * factor >= 1 && y * factor >= 1 && x * factor <= 65535 && y * factor <= 65535) {
        out.dotsPerInchX = int(std::nearbyint(x * factor));
        out.dotsPerInchY = int(std::nearbyint(y * factor));
    }
}

void ReadOtherRaw(const ByteSource& source, PictureMetadata& out)
{
    uint8_t head[88];
    // A file shorter than the 88-byte header yields nothing.
    if (!source.ReadAt(0, head, sizeof head))
        return;
    // A Fujifilm RAF: the JPEG its header points to carries the Exif data.
    if (std::memcmp(head, "FUJIFILMCCD-RAW", 15) == 0)
        ReadJpeg(source, BigEndian(head + 84, 4), false, out);
}

} // namespace imaging::bundle
