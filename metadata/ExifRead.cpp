/*
 * Reads the metadata of one image file into TExifData. ReadExifData opens a file, or
 * ReadExifDataFromMemory wraps a buffer, and ReadExifDataFrom picks the container by extension and
 * signature. Modern files and PNGs go to their own readers. JPEGs are walked marker by marker for
 * the Exif TIFF base, the ICC profile, the comment and the Photoshop block, and an MRW header
 * gives its TIFF block. ReadTiffAt then checks the byte order, finds IFD0, and ReadDirectories
 * fills every directory, the size and the thumbnail. TiffContext carries the file, the byte order,
 * the TIFF base and the temp values the directory reader collects for ReadDirectories to use.
 */
#include "metadata/ExifRead.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "metadata/ExifReadInternal.h"
#include "metadata/MakerNote.h"
#include "metadata/TextDecode.h"
#include "metadata/Thumbnails.h"
#include "metadata/TiffDirectory.h"

namespace metadata {

namespace {

// Caps the walk only while it looks for Exif. Without Exif searching, the walk goes on until a
// header cannot be read, a frame marker is met or a length is below 2.
constexpr int kMaxWalkBSegments = 100;
// The MRW TIFF base used when the header holds no "\0TTW" block or cannot be read.
constexpr uint64_t kMrwDefaultTiffBase = 48;

bool BytesAre(FileReader& file, uint64_t pos, std::string_view text)
{
    // A text longer than the buffer never matches, and a failed read gives false.
    char buffer[32];
    return text.size() <= sizeof buffer && file.ReadAt(pos, buffer, text.size())
        && std::memcmp(buffer, text.data(), text.size()) == 0;
}

// Up to `length` bytes at `pos` (as many as the file holds), NUL bytes dropped.
std::string SegmentBytes(FileReader& file, uint64_t pos, uint64_t length)
{
    // A position past the end leaves 0 bytes available, so the result is then an empty string.
    const uint64_t available = file.Size() > pos ? file.Size() - pos : 0;
    std::vector<uint8_t> bytes = file.ReadRange(pos, static_cast<size_t>(std::min(length, available)));
    std::string text;
    text.reserve(bytes.size());
    for (uint8_t b : bytes)
        if (b != 0)
            text += static_cast<char>(b);
    return text;
}

} // namespace

// Starts behind SOI. Each segment is a 2-byte marker and a big-endian length that counts itself
// but not the marker, so the next segment lies at p + length - 2.
void WalkMarkers(
    FileReader& file, bool findExif, TExifData& exif, PhotoshopLocator& locator, WalkState& state, uint64_t start)
{
    uint64_t pos = start + 2;
    // With findExif false the loop has no count limit.
    for (int segments = 0; !findExif || segments < kMaxWalkBSegments; ++segments) {
        uint8_t header[4];
        if (!file.ReadAt(pos, header, 4))
            return;
        const uint16_t marker = static_cast<uint16_t>((header[0] << 8) | header[1]);
        const uint16_t length = static_cast<uint16_t>((header[2] << 8) | header[3]);
        const uint64_t p = pos + 4;
        // SOF0 and SOF2: a precision byte, then height and width as big-endian 16-bit values. The
        // walk ends here, so markers behind the frame are never seen.
        if (marker == 0xFFC0 || marker == 0xFFC2) {
            uint8_t frame[5];
            if (file.ReadAt(p, frame, 5)) {
                exif.Height = (frame[1] << 8) | frame[2];
                exif.Width = (frame[3] << 8) | frame[4];
            }
            return;
        }
        // A length below 2 would not move the walk forward.
        if (length < 2)
            return;
        switch (marker) {
        case 0xFFE2:
            // The ICC data follows "ICC_PROFILE", its NUL, the sequence number and the count (14
            // bytes), so a length of 100 gives IccOffset p + 14 and IccLength 84. Each later ICC
            // segment overwrites the earlier one, so the last one seen is recorded.
            if (length >= 16 && BytesAre(file, p, "ICC_PROFILE")) {
                exif.IccOffset = static_cast<int32_t>(p + 14);
                exif.IccLength = length - 16;
            }
            break;
        case 0xFFFE:
            // Each comment segment replaces the previous one, so the last one is kept, with its
            // NUL bytes dropped.
            exif.Comment = DecodeFileText(SegmentBytes(file, p, length - 2u));
            exif.HasComment = -1;
            break;
        case 0xFFE1:
            // The first Exif segment counts, as other readers take it.
            if (findExif && !state.exifFound && BytesAre(file, p, "Exif")) {
                // "Exif" and two NUL bytes take 6 bytes; the TIFF header follows.
                state.tiffBase = p + 6;
                state.exifFound = true;
            }
            break;
        case 0xFFED: {
            // The resources run from behind the signature to the segment's end, never into the next segment.
            const std::string text = SegmentBytes(file, p, std::min<uint64_t>(length - 2u, 32));
            const uint64_t end = p + length - 2;
            // Each signature puts the resources at a fixed distance from the segment data. An
            // unknown signature sets start to end, so the locator keeps whatever it held before.
            const uint64_t start = text.rfind("Photoshop 3.0", 0) == 0 ? p + 13
                : text.rfind("Adobe_Photoshop2.5", 0) == 0             ? p + 27
                                                                       : end;
            if (start < end)
                locator = { 0, static_cast<int32_t>(start), static_cast<int32_t>(end - start) };
            break;
        }
        default:
            break;
        }
        // Jumps over the segment's data to the next marker.
        pos = p + length - 2;
    }
}

namespace {

// Minolta raw: the TIFF block ("\0TTW") and the picture size ("\0PRD") among the header blocks.
void ReadMrwHeader(FileReader& file, TExifData& exif, uint64_t& tiffBase)
{
    // Set first so that every early return leaves the default base.
    tiffBase = kMrwDefaultTiffBase;
    if (!file.Contains(4, 4))
        return;
    // The big-endian value at byte 4 is the length of the header blocks after the first 8 bytes,
    // clamped to the file size. Each block is a 4-byte name, a 4-byte big-endian length and its
    // data.
    const uint64_t end = std::min<uint64_t>(8 + static_cast<uint64_t>(file.U32(4, false)), file.Size());
    uint64_t pos = 8;
    while (pos + 8 <= end) {
        char name[4];
        file.ReadExact(pos, name, 4);
        const uint64_t length = file.U32(pos + 4, false);
        if (std::memcmp(name, "\0TTW", 4) == 0) {
            tiffBase = pos + 8;
            return;
        }
        // The "\0PRD" data holds height at +12 and width at +14, both big-endian 16-bit values.
        if (std::memcmp(name, "\0PRD", 4) == 0 && file.Contains(pos + 8 + 12, 4)) {
            exif.Height = file.U16(pos + 8 + 12, false);
            exif.Width = file.U16(pos + 8 + 14, false);
        }
        // For example, a block at 8 with length 20 moves the scan to 36.
        pos += 8 + length;
    }
}

// After the byte-order mark: the first two successive bytes 42, 0 (either order;
// also "R", "O" for Olympus raw and "U", 0 for Panasonic raw), then the IFD0
// offset. Raises at the end of the file.
uint32_t FindIfd0Offset(FileReader& file, uint64_t pos, bool littleEndian, TiffMark mark)
{
    // Each pair is accepted in either byte order, whatever the file's byte order is.
    const auto isMark = [mark](uint8_t a, uint8_t b) {
        if ((a == 42 && b == 0) || (a == 0 && b == 42))
            return true;
        if (mark == TiffMark::Olympus)
            return (a == 82 && b == 79) || (a == 79 && b == 82);
        return mark == TiffMark::Panasonic && ((a == 0x55 && b == 0) || (a == 0 && b == 0x55));
    };
    uint8_t chunk[4096];
    // Carries the last byte of one chunk into the next, so a mark split over a chunk boundary is
    // still found.
    int previous = -1;
    while (pos < file.Size()) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, file.Size() - pos));
        file.ReadExact(pos, chunk, n);
        for (size_t i = 0; i < n; ++i) {
            if (previous >= 0 && isMark(static_cast<uint8_t>(previous), chunk[i]))
                return file.U32(pos + i + 1, littleEndian);
            previous = chunk[i];
        }
        pos += n;
    }
    throw ExifReadError("no TIFF header mark");
}

// A sidecar thumbnail beside the file: the lower-case extension is tried before the upper-case
// one, and an empty string means neither exists. The error_code keeps filesystem errors from
// throwing.
std::string CompanionThumbnailFile(const std::string& fileName)
{
    std::filesystem::path path(fileName);
    for (const char* ext : { ".thm", ".THM" }) {
        std::filesystem::path candidate = path;
        candidate.replace_extension(ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return std::string();
}

// The value of the 4-byte link behind a directory's entry table; 0 (and the
// directory marked damaged) when the table runs out of the file.
int32_t NextDirectoryLink(TiffContext& c, uint64_t linkPos, int32_t& damaged)
{
    // The link lies right after the directory's entry table.
    if (c.file.Contains(linkPos, 4))
        return static_cast<int32_t>(c.file.U32(linkPos, c.littleEndian));
    damaged = 1;
    return 0;
}

// The Photoshop resources and IPTC records of the TIFF tags: a JPEG's own
// APP13 block, when it has one, is what Photoshop wrote and wins over them.
void NoteTiffLocator(PhotoshopLocator& locator, int32_t source, uint64_t offset, uint64_t length)
{
    // An APP13 location (Source 0 with a non-zero offset) is kept. Otherwise each call overwrites,
    // so tag 34377 (noted later in ReadDirectories) wins over tag 33723.
    if (locator.Source == 0 && locator.Offset != 0)
        return;
    locator = { source, static_cast<int32_t>(offset), static_cast<int32_t>(length) };
}

// IFD0, GPS, Photoshop resources, Exif with its maker note, IFD1 and the
// thumbnail. Each directory's faults stay in it (see ReadConfined): a cut
// table or a pointer out of the file marks that directory damaged, and every
// other directory, the size and the thumbnail are still read.
void ReadDirectories(TiffContext& c, const std::string& ext, uint32_t ifd0Offset, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, bool drawThumbnails)
{
    FileReader& file = c.file;
    uint64_t linkPos = 0;
    // linkPos is only filled when IFD0 was read to its end, so the next link is read only when
    // ifd0Read is true.
    const bool ifd0Read
        = ReadConfined(exif.Main.Damaged, [&] { linkPos = ReadDirectory(c, exif.Main, c.tiffBase + ifd0Offset); });
    if (c.temp.IptcLength > 0)
        NoteTiffLocator(locator, 2, c.temp.IptcOffset, c.temp.IptcLength);
    // A profile already found in a JPEG APP2 segment takes precedence over the one named by the
    // TIFF tags.
    if (exif.IccOffset == 0 && c.temp.TiffIccLength > 0) {
        exif.IccOffset = static_cast<int32_t>(c.temp.TiffIccOffset);
        exif.IccLength = static_cast<int32_t>(c.temp.TiffIccLength);
    }
    // A Count of -1 means IFD0's entry count was unreadable, so no next link is read.
    if (exif.Main.Count == -1)
        exif.ContainerKind = 99;
    else if (ifd0Read)
        exif.Main.NextOffset = NextDirectoryLink(c, linkPos, exif.Main.Damaged);
    // This TIFF/EP kind is overwritten with 1 or 2 below when the file also has an Exif directory.
    if (exif.Main.Version == "EP1.0.0.0")
        exif.ContainerKind = 10;
    if (exif.Main.GpsOffset != 0) {
        // Offsets count from the TIFF base. The uint32_t cast keeps a stored negative value from
        // being subtracted from the base.
        const uint64_t gpsPos = c.tiffBase + static_cast<uint32_t>(exif.Main.GpsOffset);
        // At least the 2-byte entry count must lie in the file; otherwise the GPS directory is
        // marked damaged without reading it.
        if (!file.Contains(gpsPos, 2))
            exif.Gps.Damaged = 1;
        else
            ReadConfined(exif.Gps.Damaged, [&] { ReadGpsDirectory(c, exif.Gps, gpsPos); });
    }
    // For TIFF-like extensions the size comes from the values the directory reader noted in temp.
    const bool tiffLike = ExtensionIsOneOf(ext, { ".tiff", ".tif", ".nsk", ".orf" });
    if (tiffLike) {
        exif.Width = static_cast<int32_t>(c.temp.Width);
        exif.Height = static_cast<int32_t>(c.temp.Height);
    }
    if (c.temp.PhotoshopLength > 0) {
        NoteTiffLocator(locator, 1, c.temp.PhotoshopOffset, c.temp.PhotoshopLength);
        uint64_t jpegPos = 0, jpegLength = 0;
        // The Photoshop thumbnail is drawn only when thumbnails are wanted and one is found in the
        // resources.
        if (drawThumbnails
            && FindPhotoshopThumbnail(file, c.temp.PhotoshopOffset, c.temp.PhotoshopLength, jpegPos, jpegLength)
            && DrawJpegThumbnailAt(file, jpegPos, jpegLength, thumbnail))
            exif.HasThumbnail = -1;
    }
    if (exif.Main.ExifOffset != 0) {
        const uint64_t exifPos = c.tiffBase + static_cast<uint32_t>(exif.Main.ExifOffset);
        ReadConfined(exif.Exif.Damaged, [&] { ReadDirectory(c, exif.Exif, exifPos); });
        const bool haveTempSize = c.temp.Width != 0 && c.temp.Height != 0;
        // The size noted in temp replaces any earlier size only when both of its values are
        // non-zero.
        if (ExtensionIsOneOf(ext, { ".tiff", ".tif", ".mrw", ".orf" })) {
            exif.ContainerKind = 2;
            if (haveTempSize) {
                exif.Width = static_cast<int32_t>(c.temp.Width);
                exif.Height = static_cast<int32_t>(c.temp.Height);
            }
        } else {
            exif.ContainerKind = 1;
            // A JPEG keeps its frame size from the marker walk and takes the directory size only
            // when the walk found none.
            if (exif.Width == 0 && exif.Height == 0 && haveTempSize) {
                exif.Width = static_cast<int32_t>(c.temp.Width);
                exif.Height = static_cast<int32_t>(c.temp.Height);
            }
        }
        exif.MakerNoteKind = c.makerNoteKind;
        // Kind 10 is parsed from the MakerNote text. The other kinds need a directory-type note
        // and its offset, and kind 12 is always read little-endian.
        if (c.makerNoteKind == 10)
            ReadToshibaNote(exif.Exif.MakerText, exif.Maker);
        else if (exif.Exif.MakerOffset != 0 && IsDirectoryMakerNote(c.makerNoteKind))
            ReadMakerNote(file, c.makerNoteKind == 12 ? true : c.littleEndian, c.tiffBase, exif.Maker, c.makerNoteKind,
                c.tiffBase + static_cast<uint32_t>(exif.Exif.MakerOffset), { c.makerNoteStart, c.makerNoteLength });
    }
    if (exif.Main.NextOffset != 0) {
        // IFD1 is read into a scratch result so that the main directories stay untouched; only its
        // thumbnail place and damage are copied out.
        TSubIFDResult scratch;
        ReadThumbnailDirectory(c, scratch, c.tiffBase + static_cast<uint32_t>(exif.Main.NextOffset));
        exif.ThumbnailDamaged = scratch.Damaged;
        exif.ThumbnailOffset = scratch.ThumbOffset;
        exif.ThumbnailLength = scratch.ThumbLength;
        // Drawing needs an Exif version or a noted NewSubfileType of 1.
        if (drawThumbnails && (!exif.Exif.Version.empty() || c.temp.NewSubfileType == 1)) {
            // A JPEG thumbnail needs both an offset and a length. Without a length, an RGB strip
            // image (Photometric 2) is drawn from the strip instead.
            if (scratch.ThumbLength != 0 && scratch.ThumbOffset != 0)
                exif.HasThumbnail = DrawJpegThumbnailAt(file, c.tiffBase + static_cast<uint32_t>(scratch.ThumbOffset),
                                        static_cast<uint32_t>(scratch.ThumbLength), thumbnail)
                    ? -1
                    : 0;
            else if (scratch.ThumbLength == 0 && c.temp.Photometric == 2)
                exif.HasThumbnail = DrawRgbThumbnail(file, c.tiffBase + c.temp.StripOffset, c.temp.StripByteCount,
                                        c.temp.Width, c.temp.Height, thumbnail)
                    ? -1
                    : 0;
        }
    }
}

} // namespace

// The byte order is read at the TIFF base, and the IFD0 mark is searched for from the two bytes
// behind it.
bool ReadTiffAt(TiffContext& c, const std::string& ext, TiffMark mark, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, bool drawThumbnails)
{
    char byteOrder[2];
    c.file.ReadExact(c.tiffBase, byteOrder, 2);
    if (std::memcmp(byteOrder, "II", 2) == 0)
        c.littleEndian = true;
    else if (std::memcmp(byteOrder, "MM", 2) == 0)
        c.littleEndian = false;
    else {
        // Not a TIFF structure after all (a JPEG named .tif, say): nothing usable.
        exif.Failed = 1;
        exif.ContainerKind = 0;
        return false;
    }
    const uint32_t ifd0Offset = FindIfd0Offset(c.file, c.tiffBase + 2, c.littleEndian, mark);
    ReadDirectories(c, ext, ifd0Offset, thumbnail, locator, exif, drawThumbnails);
    return true;
}

// A file with "JFIF" at byte 10 is not walked, so it finds no Exif and is marked failed.
bool ReadJpegExif(TiffContext& c, uint64_t start, const std::string& ext, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, bool drawThumbnails)
{
    char jfif[4];
    c.file.ReadExact(start + 10, jfif, 4);
    WalkState state;
    if (std::memcmp(jfif, "JFIF", 4) != 0)
        WalkMarkers(c.file, true, exif, locator, state, start);
    if (!state.exifFound) {
        exif.Failed = 1;
        return false;
    }
    c.tiffBase = state.tiffBase;
    return ReadTiffAt(c, ext, TiffMark::Standard, thumbnail, locator, exif, drawThumbnails);
}

void ReadExifDataFrom(FileReader& file, const std::string& fileName, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, const ReadOptions& options)
{
    // The base of 12 fits an Exif APP1 right behind SOI: marker at 2, length at 4, "Exif" and two
    // NUL bytes from 6, TIFF header at 12.
    TiffContext c { file, false, 12, {}, 0 };
    const std::string ext = platform::LowerExtensionOf(fileName);
    // Recognition reads up to byte 14; nothing shorter holds metadata.
    if (file.Size() < 14) {
        exif.Failed = 1;
        return;
    }

    // Modern formats are chosen by extension alone, and PNG by the file's content.
    if (IsModernExtension(ext)) {
        ReadModernFile(c, fileName, thumbnail, locator, exif, options);
        return;
    }
    if (IsPngFile(file)) {
        ReadPngExif(c, ext, thumbnail, locator, exif, options.drawThumbnails);
        return;
    }
    char signature[4];
    // "Exif" at byte 6 means an APP1 Exif segment right after SOI. The walk then only gathers the
    // size, profile, comment and Photoshop block, and the TIFF base stays 12.
    file.ReadExact(6, signature, 4);
    if (std::memcmp(signature, "Exif", 4) == 0) {
        WalkState state;
        WalkMarkers(file, false, exif, locator, state);
    } else if (ext == ".mrw") {
        // Without "MRM" at byte 1 the base stays 12 and ReadTiffAt tries the file there.
        if (BytesAre(file, 1, "MRM")) {
            ReadMrwHeader(file, exif, c.tiffBase);
            exif.ContainerKind = 4;
        }
    } else if (ExtensionIsOneOf(ext, { ".tiff", ".tif", ".orf", ".nsk", ".nef" })) {
        c.tiffBase = 0;
        exif.ContainerKind = 4;
    } else {
        // Any other file is treated as a JPEG whose Exif segment may lie further on.
        ReadJpegExif(c, 0, ext, thumbnail, locator, exif, options.drawThumbnails);
        return;
    }
    if (!ReadTiffAt(c, ext, TiffMark::Standard, thumbnail, locator, exif, options.drawThumbnails))
        return;

    // An MRW file with no drawn thumbnail falls back to a sidecar .thm file.
    if (options.drawThumbnails && exif.HasThumbnail == 0 && ext == ".mrw") {
        const std::string companion = CompanionThumbnailFile(fileName);
        if (!companion.empty())
            exif.HasThumbnail = LoadJpegThumbnail(companion, thumbnail, {}) ? -1 : 0;
    }
}

void ReadExifData(const std::string& fileName, imaging::Bitmap& thumbnail, PhotoshopLocator& locator, TExifData& exif)
{
    // Reset first so that nothing from a previous read stays in the result.
    exif = TExifData {};
    exif.FileName = fileName;
    FileReader file(fileName);
    if (!file.Opened()) {
        exif.Failed = 1;
        return;
    }
    ReadExifDataFrom(file, fileName, thumbnail, locator, exif);
}

void ReadExifDataFromMemory(const std::string& fileName, const uint8_t* data, size_t size, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif)
{
    exif = TExifData {};
    exif.FileName = fileName;
    // A memory reader has no open step, so no open check is made here.
    FileReader file(data, size);
    ReadExifDataFrom(file, fileName, thumbnail, locator, exif);
}

} // namespace metadata
