// The Exif data of a PNG file: its eXIf chunk holds a TIFF structure, read
// where it stands like any other container's; the picture size comes from
// the header chunk.
#include <cstring>

#include "metadata/ExifReadInternal.h"

namespace metadata {

namespace {

constexpr uint8_t kPngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
constexpr int kMaxChunks = 1 << 20;

} // namespace

bool IsPngFile(FileReader& file)
{
    uint8_t head[8];
    return file.ReadAt(0, head, 8) && std::memcmp(head, kPngSignature, 8) == 0;
}

void ReadPngExif(TiffContext& c, const std::string& ext, imaging::Bitmap& thumbnail, PhotoshopLocator& locator,
    TExifData& exif, bool drawThumbnails)
{
    FileReader& file = c.file;
    uint64_t exifStart = 0;
    int32_t width = 0, height = 0;
    uint8_t head[8];
    uint64_t at = 8;
    for (int n = 0; n < kMaxChunks && file.ReadAt(at, head, 8); ++n) {
        const uint64_t length = (uint32_t(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        if (!file.Contains(at + 8, length + 4) || std::memcmp(head + 4, "IEND", 4) == 0)
            break;
        if (std::memcmp(head + 4, "IHDR", 4) == 0 && length >= 8) {
            width = static_cast<int32_t>(file.U32(at + 8, false));
            height = static_cast<int32_t>(file.U32(at + 12, false));
        } else if (std::memcmp(head + 4, "eXIf", 4) == 0 && exifStart == 0 && length >= 8) {
            char mark[6];
            // Some writers put the JPEG segment's "Exif\0\0" in front of the structure.
            exifStart = file.ReadAt(at + 8, mark, 6) && std::memcmp(mark, "Exif\0\0", 6) == 0 ? at + 14 : at + 8;
        }
        at += 12 + length;
    }
    if (exifStart == 0) {
        exif.Failed = 1;
        return;
    }
    c.tiffBase = exifStart;
    exif.ContainerKind = 4;
    ReadTiffAt(c, ext, TiffMark::Standard, thumbnail, locator, exif, drawThumbnails);
    // A PNG picture is shown as it is stored: its Exif orientation is only shown as a value.
    exif.Main.RotationHint = 0;
    if (width > 0 && height > 0) {
        exif.Width = width;
        exif.Height = height;
    }
}

} // namespace metadata
