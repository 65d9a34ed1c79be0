/*
 * Test fixtures for the thumbnail maker: running a full pass over a temporary folder and building
 * JPEG files in memory. Run must come first, because it lists the folder into a fresh cache file,
 * runs the pass and fills the name-to-index map that Record, Source and Thumb look up. PlainJpeg
 * encodes a gradient picture with a bright corner, and ExifJpeg wraps it in an APP1 segment
 * holding a small little-endian TIFF whose IFD0 may carry an orientation and whose IFD1 may point
 * to an embedded JPEG thumbnail.
 */
#include "ThumbnailMakerFixture.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "imaging/JpegEncode.h"

namespace testcatalogue {

void PassFolder::Run(
    bool noUseRolate, catalogue::TThumbnailReaders readers, const catalogue::TThumbnailPassSetup& setup)
{
    // A new cache file each run keeps offsets from an earlier run from mixing with this one.
    cache = std::make_unique<catalogue::TCacheFile>();
    index.clear();
    const int n = catalogue::BuildCatalogue(records, dir.Folder(), *cache, {});
    pass = catalogue::RunThumbnailPass(records, *cache, noUseRolate, std::move(readers), setup);
    for (int i = 0; i < n; ++i)
        index[records.At(i).FileName.substr(dir.Folder().size())] = i;
}

imaging::Bitmap PassFolder::Thumb(const std::string& name) const
{
    imaging::Bitmap b;
    const int32_t offset = Record(name).ThumbOffset;
    // Offset -1 means the record has no thumbnail, so an empty bitmap is returned. A failed read
    // is reported without stopping the test.
    if (offset != -1 && !cache->ReadThumbnail(offset, b))
        ADD_FAILURE() << "cannot read the thumbnail of " << name;
    return b;
}

std::vector<uint8_t> PlainJpeg(int width, int height, int quality)
{
    imaging::Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The top-left eighth in each direction has all three bytes at 255. Elsewhere byte 2
            // rises with x, byte 1 rises with y, and byte 0 stays at 64.
            const bool corner = x < width / 8 && y < height / 8;
            uint8_t* p = picture.Row(y) + x * 3;
            // std::max keeps the divisor at least 1, so a picture one pixel wide or high does not
            // divide by zero.
            p[2] = corner ? 255 : static_cast<uint8_t>(x * 255 / std::max(width - 1, 1));
            p[1] = corner ? 255 : static_cast<uint8_t>(y * 255 / std::max(height - 1, 1));
            p[0] = corner ? 255 : 64;
        }
    std::vector<uint8_t> out;
    if (!imaging::EncodeJpeg(picture, quality, out))
        throw std::runtime_error("cannot encode the test JPEG");
    return out;
}

namespace {

// TIFF data here is little-endian ("II"), so the low byte goes first. Put32 writes the low half
// first as well.
void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x);
    Put16(v, x >> 16);
}

// Writes one 12-byte IFD entry. A single SHORT value goes in the first two bytes of the 4-byte
// value field, with zero padding after it.
void Entry(std::vector<uint8_t>& v, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    Put16(v, tag);
    Put16(v, type);
    Put32(v, count);
    if (type == 3 && count == 1) {
        Put16(v, value);
        Put16(v, 0);
    } else {
        Put32(v, value);
    }
}

} // namespace

std::vector<uint8_t> ExifJpeg(int width, int height, int thumbWidth, int thumbHeight, int orientation)
{
    const std::vector<uint8_t> picture = PlainJpeg(width, height);
    // A thumbWidth of 0 or less means no thumbnail and no IFD1.
    const std::vector<uint8_t> thumb = thumbWidth > 0 ? PlainJpeg(thumbWidth, thumbHeight, 75) : std::vector<uint8_t>();
    // Little-endian TIFF: header, IFD0 (orientation, Exif pointer), the Exif
    // directory (empty), IFD1 (thumbnail offset and length), the thumbnail.
    std::vector<uint8_t> tiff = { 'I', 'I', 42, 0 };
    Put32(tiff, 8);
    // IFD0 always holds the Exif pointer, and holds the orientation as well only when it is
    // nonzero.
    const uint16_t ifd0Count = orientation ? 2 : 1;
    // An IFD takes 2 bytes for its count, 12 per entry and 4 for the next-IFD offset. With an
    // orientation: IFD0 is 30 bytes, Exif sits at 38, IFD1 at 56, and the thumbnail at 86, all
    // counted from the TIFF header.
    const uint32_t ifd0Size = 2 + 12u * ifd0Count + 4;
    const uint32_t exifPos = 8 + ifd0Size;
    const uint32_t exifSize = 2 + 12 + 4; // one entry: ExifVersion
    const uint32_t ifd1Pos = exifPos + exifSize;
    const uint32_t ifd1Size = 2 + 12 * 2 + 4;
    const uint32_t thumbPos = ifd1Pos + ifd1Size;
    Put16(tiff, ifd0Count);
    if (orientation)
        Entry(tiff, 0x0112, 3, 1, static_cast<uint32_t>(orientation));
    Entry(tiff, 0x8769, 4, 1, exifPos);
    // The next-IFD link of IFD0 points to IFD1, or is 0 when there is no thumbnail.
    Put32(tiff, thumb.empty() ? 0 : ifd1Pos);
    Put16(tiff, 1);
    Entry(tiff, 0x9000, 7, 4, 0x30323230); // "0220"
    Put32(tiff, 0);
    if (!thumb.empty()) {
        Put16(tiff, 2);
        // The two standard IFD1 tags give the embedded JPEG's offset and its byte length.
        Entry(tiff, 0x0201, 4, 1, thumbPos);
        Entry(tiff, 0x0202, 4, 1, static_cast<uint32_t>(thumb.size()));
        Put32(tiff, 0);
        tiff.insert(tiff.end(), thumb.begin(), thumb.end());
    }
    std::vector<uint8_t> app1 = { 'E', 'x', 'i', 'f', 0, 0 };
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // A JPEG segment length counts its own two length bytes but not the marker.
    const size_t length = app1.size() + 2;
    std::vector<uint8_t> out
        = { 0xFF, 0xD8, 0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length) };
    out.insert(out.end(), app1.begin(), app1.end());
    // Skipping the picture's own two SOI bytes leaves a single SOI, with the APP1 segment right
    // after it.
    out.insert(out.end(), picture.begin() + 2, picture.end());
    return out;
}

} // namespace testcatalogue
