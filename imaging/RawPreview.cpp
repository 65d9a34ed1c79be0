/*
 * Finds the JPEG previews a camera raw file embeds and records their place and size.
 * FindRawPreviews picks a walk from the first bytes: the RAF header, the CR3 boxes, or a TIFF
 * structure from byte 0. Finder does the walking. Every candidate stream goes through NoteJpeg,
 * which drops duplicates and keeps a stream only if EmbeddedJpegSize accepts its frame, and every
 * declared size goes through NoteSize, which keeps the one with the largest area. Finder's
 * directory counter and its list of visited directories are shared by all TIFF structures in one
 * file, so their limits hold for the whole file. LargestPreview and SmallestCovering then choose
 * among the results.
 */
#include "imaging/RawPreview.h"

#include <algorithm>
#include <cstring>

#include "imaging/ImageIO.h"
#include "imaging/IsoBoxes.h"

namespace imaging {

namespace {

// Limits that bound the work on damaged or looping files: directories walked per file, entries per
// directory, SubIFD offsets taken from one tag, JPEG segments scanned, boxes read per level, and
// bytes searched for an SOI marker.
constexpr int kMaxDirectories = 64;
constexpr uint32_t kMaxEntries = 1024;
constexpr int kMaxSubDirectories = 16;
constexpr int kMaxJpegSegments = 256;
constexpr int kMaxBoxes = 1024;
constexpr size_t kSoiWindow = 64;

// The id of the CR3 uuid box that holds the preview (PRVW).
constexpr uint8_t kCanonPreviewUuid[16]
    = { 0xea, 0xf4, 0x2b, 0x5e, 0x1c, 0x98, 0x4b, 0x88, 0xb9, 0xfb, 0xb7, 0xdc, 0x40, 0x6e, 0x4d, 0x16 };

// Compares exactly n bytes so a magic with an embedded NUL still matches, and is false when fewer
// than n bytes were read.
bool StartsWith(const uint8_t* head, size_t size, const char* magic, size_t n)
{
    return size >= n && std::memcmp(head, magic, n) == 0;
}

// Holds references to the source and the result, so both must outlive it; its walks add to the
// same RawPreviews.
class Finder {
public:
    Finder(const ByteSource& source, RawPreviews& out)
        : s_(source)
        , out_(out)
    {
    }

    void NoteJpeg(uint64_t offset, uint64_t length)
    {
        // Streams under 4 bytes or reaching past the source are ignored. The same stream may be
        // named twice, e.g. by JPEGInterchangeFormat and by a single strip, so a repeated offset
        // is skipped.
        if (length < 4 || !s_.Contains(offset, length))
            return;
        for (const EmbeddedJpeg& known : out_.previews)
            if (known.offset == offset)
                return;
        EmbeddedJpeg jpeg { offset, length, 0, 0 };
        // Only streams whose frame EmbeddedJpegSize accepts are kept, which leaves out lossless
        // sensor data that looks like JPEG.
        if (EmbeddedJpegSize(s_, offset, length, jpeg.width, jpeg.height))
            out_.previews.push_back(jpeg);
    }

    void NoteSize(uint64_t width, uint64_t height)
    {
        // Sides of zero or over a million are rejected, which also keeps the product within 64
        // bits. A pair replaces the current one only when its area is larger, and both sides come
        // from the same call. For example, 6000×4000 replaces 160×120 because 24,000,000 > 19,200.
        // The first valid pair always wins against the starting 0×0.
        if (width == 0 || height == 0 || width > 1000000 || height > 1000000)
            return;
        if (width * height > uint64_t(out_.sensorWidth) * uint64_t(out_.sensorHeight)) {
            out_.sensorWidth = static_cast<int>(width);
            out_.sensorHeight = static_cast<int>(height);
        }
    }

    // The TIFF structure whose header stands at `base`; `main` takes the orientation of its first directory.
    void WalkTiff(uint64_t base, bool main)
    {
        uint8_t head[4];
        if (!s_.ReadAt(base, head, 4))
            return;
        bool le;
        if (head[0] == 'I' && head[1] == 'I')
            le = true;
        else if (head[0] == 'M' && head[1] == 'M')
            le = false;
        else
            return;
        bool ok = true;
        const uint16_t mark = s_.U16(base + 2, le, ok);
        // 42, Panasonic's 0x55, and Olympus' "RO" / "RS".
        if (mark != 42 && mark != 0x55 && mark != 0x4F52 && mark != 0x5352)
            return;
        const uint32_t first = s_.U32(base + 4, le, ok);
        // A failed read in either header read leaves ok false, and the walk stops here.
        if (!ok)
            return;
        uint64_t next = first;
        // Follows the chain of next-directory offsets, all relative to base. Only the first
        // directory counts as main. The chain ends at offset 0, at the file's directory cap, or
        // when WalkDirectory returns 0 for a directory already seen.
        for (bool isMain = main; next != 0 && directories_ < kMaxDirectories; isMain = false)
            next = WalkDirectory(base, le, base + next, isMain, mark == 0x55);
    }

    // The Canon CR3 boxes: the metadata uuid (CMT1..CMT4 TIFF structures, THMB),
    // the first track's picture (the full-size JPEG) and the preview uuid (PRVW).
    void WalkCr3()
    {
        IsoBox box;
        uint64_t pos = 0;
        // Only top-level boxes are read here, from the start of the file to its end; the next box
        // starts where the previous one ends.
        for (int n = 0; n < kMaxBoxes && ReadIsoBox(s_, pos, s_.Size(), box); ++n, pos = box.end) {
            if (box.Is("moov"))
                WalkCr3Movie(box);
            else if (box.Is("uuid") && UuidIs(box, kCanonPreviewUuid)) {
                // The PRVW box follows the uuid and eight bytes of its own.
                IsoBox prvw;
                // The start after the uuid and eight more bytes is tried first, then the start
                // right after the uuid.
                if (FindIsoBox(s_, box.payload + 24, box.end, "PRVW", prvw, 8)
                    || FindIsoBox(s_, box.payload + 16, box.end, "PRVW", prvw, 8))
                    NoteJpegIn(prvw);
            }
        }
    }

    // Fujifilm: the JPEG's offset and length stand big-endian at 84 and 88;
    // its Exif block gives the orientation and sizes.
    void WalkRaf()
    {
        bool ok = true;
        // The false argument reads big-endian; a failed read of either word abandons the file.
        const uint32_t offset = s_.U32(84, false, ok);
        const uint32_t length = s_.U32(88, false, ok);
        if (!ok)
            return;
        NoteJpeg(offset, length);
        uint64_t tiffBase = 0;
        // The Exif search runs even when NoteJpeg rejected the stream, so the orientation and
        // sizes can still come from it.
        if (FindJpegExif(offset, length, tiffBase))
            WalkTiff(tiffBase, true);
    }

private:
    // Returns the next directory's offset relative to base, or 0 to stop the chain.
    uint64_t WalkDirectory(uint64_t base, bool le, uint64_t pos, bool isMain, bool panasonic)
    {
        // A directory reached a second time, through a loop or a shared pointer, is not walked
        // again.
        if (std::find(seen_.begin(), seen_.end(), pos) != seen_.end())
            return 0;
        seen_.push_back(pos);
        ++directories_;
        bool ok = true;
        const uint16_t count = s_.U16(pos, le, ok);
        if (!ok || count > kMaxEntries)
            return 0;
        // Values are collected for the whole directory and noted after the loop, so the width and
        // height of one directory stay paired.
        uint64_t width = 0, height = 0, exifWidth = 0, exifHeight = 0;
        uint32_t compression = 0, stripOffset = 0, stripLength = 0, strips = 0, jifOffset = 0, jifLength = 0;
        std::vector<uint32_t> subDirectories;
        for (uint32_t i = 0; i < count; ++i) {
            // Each entry is 12 bytes after the 2-byte count: tag, type, value count, then the
            // value itself or an offset to it.
            const uint64_t entry = pos + 2 + 12 * uint64_t(i);
            const uint16_t tag = s_.U16(entry, le, ok);
            const uint16_t type = s_.U16(entry + 2, le, ok);
            const uint32_t n = s_.U32(entry + 4, le, ok);
            if (!ok)
                return 0;
            // SHORT (type 3) values are 2 bytes and all others 4. Values fit inline at entry+8
            // when count×size ≤ 4, otherwise they are read at base plus the stored offset. For
            // example, two SHORTs are inline at entry+8 and entry+10, while three LONGs are read
            // from the offset. A failed read yields 0.
            const auto value = [&](uint32_t index) -> uint32_t {
                const uint64_t size = type == 3 ? 2 : 4;
                bool valueOk = true;
                const uint64_t field = uint64_t(n) * size <= 4 ? entry + 8 : base + s_.U32(entry + 8, le, valueOk);
                const uint32_t v
                    = size == 2 ? s_.U16(field + index * size, le, valueOk) : s_.U32(field + index * size, le, valueOk);
                return valueOk ? v : 0;
            };
            // The maker note is UNDEFINED bytes at base plus its offset; n is its length.
            if (tag == 0x927C && type == 7) { // the maker note: Olympus keeps its preview there
                NoteOlympusPreview(base, le, base + s_.U32(entry + 8, le, ok), n);
                continue;
            }
            // Only SHORT, LONG and IFD-typed entries are read, plus Panasonic's UNDEFINED
            // JpgFromRaw.
            if (type != 3 && type != 4 && type != 13 && !(tag == 0x2E && type == 7))
                continue;
            switch (tag) {
            case 2: // Panasonic SensorWidth, SensorHeight
            case 3:
                // Panasonic sensor sizes count only in its main directory, taking the larger of
                // any earlier value.
                if (panasonic && isMain)
                    (tag == 2 ? width : height) = std::max<uint64_t>(tag == 2 ? width : height, value(0));
                break;
            case 0x2E: // Panasonic JpgFromRaw: the JPEG is the value
                if (panasonic)
                    NoteJpeg(base + s_.U32(entry + 8, le, ok), n);
                break;
            case 256:
                width = std::max<uint64_t>(width, value(0));
                break;
            case 257:
                height = std::max<uint64_t>(height, value(0));
                break;
            case 259:
                compression = value(0);
                break;
            case 273:
                // Only the first strip's offset is kept, along with the strip count, so a
                // multi-strip image is not taken as one stream.
                stripOffset = value(0);
                strips = n;
                break;
            case 274:
                // Values outside 1..8 leave the orientation as it was.
                if (isMain && value(0) >= 1 && value(0) <= 8)
                    out_.orientation = static_cast<int>(value(0));
                break;
            case 279:
                stripLength = value(0);
                break;
            case 330:
                // At most kMaxSubDirectories SubIFD offsets are taken from one entry.
                for (uint32_t k = 0; k < n && k < kMaxSubDirectories; ++k)
                    subDirectories.push_back(value(k));
                break;
            case 513:
                jifOffset = value(0);
                break;
            case 514:
                jifLength = value(0);
                break;
            case 34665:
                // The Exif IFD pointer is walked like a SubIFD.
                subDirectories.push_back(value(0));
                break;
            case 0xA002:
                exifWidth = value(0);
                break;
            case 0xA003:
                exifHeight = value(0);
                break;
            default:
                break;
            }
        }
        NoteSize(width, height);
        NoteSize(exifWidth, exifHeight);
        // The JPEGInterchangeFormat offset is relative to the TIFF header.
        if (jifOffset != 0 && jifLength != 0)
            NoteJpeg(base + jifOffset, jifLength);
        // JPEG compression (6 or 7) stored in exactly one strip is a whole stream. If it is
        // lossless sensor data, NoteJpeg discards it when its frame is checked.
        if ((compression == 6 || compression == 7) && strips == 1 && stripLength != 0)
            NoteJpeg(base + stripOffset, stripLength);
        // Subdirectories are walked only after this directory's own values are noted, never as
        // main. Their next pointers are not followed, and the file-wide cap is checked before each
        // one.
        for (uint32_t sub : subDirectories)
            if (sub != 0 && directories_ < kMaxDirectories)
                WalkDirectory(base, le, base + sub, false, panasonic);
        // The next-directory offset follows the last entry.
        const uint32_t next = s_.U32(pos + 2 + 12 * uint64_t(count), le, ok);
        return ok ? next : 0;
    }

    // An Olympus maker note: "OLYMPUS\0" + byte order + version with offsets
    // from the note's start, or the older "OLYMP\0" with offsets from the TIFF
    // header. Its CameraSettings directory (0x2020) names the preview by
    // PreviewImageStart (0x101) and PreviewImageLength (0x102).
    void NoteOlympusPreview(uint64_t tiffBase, bool tiffLe, uint64_t note, uint32_t length)
    {
        uint8_t head[16];
        // At least 16 bytes of note are needed to tell the header kinds apart.
        if (length < 16 || !s_.ReadAt(note, head, 16))
            return;
        uint64_t base = note, directory = 0;
        bool le = tiffLe;
        if (std::memcmp(head, "OLYMPUS\0", 8) == 0) {
            le = head[8] == 'I';
            directory = note + 12;
        } else if (std::memcmp(head, "OM SYSTEM\0", 10) == 0) {
            le = head[12] == 'I';
            directory = note + 16;
        } else if (std::memcmp(head, "OLYMP\0", 6) == 0) {
            base = tiffBase;
            directory = note + 8;
        } else {
            return;
        }
        // The 0x2020 entry's value is the CameraSettings directory's offset from base. A result of
        // 0 means it is absent or unreadable.
        const uint64_t settings = FindDirectoryEntry(le, directory, 0x2020);
        if (settings == 0)
            return;
        const uint64_t start = FindDirectoryEntry(le, base + settings, 0x101);
        const uint64_t size = FindDirectoryEntry(le, base + settings, 0x102);
        // A zero start or length counts as absent.
        if (start != 0 && size != 0)
            NoteJpeg(base + start, size);
    }

    // The first value (as a number) of a tag in the directory at `pos`; 0 when absent.
    uint64_t FindDirectoryEntry(bool le, uint64_t pos, uint16_t wanted)
    {
        bool ok = true;
        const uint16_t count = s_.U16(pos, le, ok);
        // The scan ends at the first failed read or after kMaxEntries entries. Only the inline
        // value slot is read, 16 bits for SHORT and 32 otherwise, so a stored 0 cannot be told
        // from a missing tag.
        for (uint32_t i = 0; ok && i < count && i < kMaxEntries; ++i) {
            const uint64_t entry = pos + 2 + 12 * uint64_t(i);
            if (s_.U16(entry, le, ok) == wanted && ok)
                return s_.U16(entry + 2, le, ok) == 3 ? s_.U16(entry + 8, le, ok) : s_.U32(entry + 8, le, ok);
        }
        return 0;
    }

    bool UuidIs(const IsoBox& box, const uint8_t* id) const
    {
        uint8_t uuid[16];
        // False when the 16 bytes cannot be read.
        return s_.ReadAt(box.payload, uuid, 16) && std::memcmp(uuid, id, 16) == 0;
    }

    // A JPEG that starts within the first bytes of a box's payload and runs to its end.
    void NoteJpegIn(const IsoBox& box)
    {
        // The search window is the smaller of kSoiWindow and the payload size, so a short box is
        // never read past its end.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kSoiWindow, box.end - box.payload));
        const std::vector<uint8_t> head = s_.Range(box.payload, n);
        for (size_t i = 0; i + 3 <= head.size(); ++i)
            if (head[i] == 0xFF && head[i + 1] == 0xD8 && head[i + 2] == 0xFF) {
                NoteJpeg(box.payload + i, box.end - box.payload - i);
                return;
            }
    }

    void WalkCr3Movie(const IsoBox& movie)
    {
        IsoBox box;
        bool trackSeen = false;
        uint64_t pos = movie.payload;
        for (int n = 0; n < kMaxBoxes && ReadIsoBox(s_, pos, movie.end, box); ++n, pos = box.end) {
            if (box.Is("uuid") && UuidIs(box, kCanonMetadataUuid)) {
                IsoBox inner;
                // The inner boxes start after the 16-byte uuid. CMT1 is walked as main, which
                // gives the orientation; CMT2 only adds sizes. Other inner boxes are ignored.
                uint64_t at = box.payload + 16;
                for (int k = 0; k < kMaxBoxes && ReadIsoBox(s_, at, box.end, inner); ++k, at = inner.end) {
                    if (inner.Is("CMT1"))
                        WalkTiff(inner.payload, true);
                    else if (inner.Is("CMT2"))
                        WalkTiff(inner.payload, false);
                    else if (inner.Is("THMB"))
                        NoteJpegIn(inner);
                }
            } else if (box.Is("trak") && !trackSeen) {
                // Only the first trak is looked at.
                trackSeen = true;
                NoteFirstSample(box);
            }
        }
    }

    // The first sample of a track: its size from stsz, its place from co64 (or stco).
    void NoteFirstSample(const IsoBox& track)
    {
        IsoBox mdia, minf, stbl, stsz, chunks;
        if (!FindIsoBox(s_, track.payload, track.end, "mdia", mdia, 64)
            || !FindIsoBox(s_, mdia.payload, mdia.end, "minf", minf, 64)
            || !FindIsoBox(s_, minf.payload, minf.end, "stbl", stbl, 64)
            || !FindIsoBox(s_, stbl.payload, stbl.end, "stsz", stsz, 64))
            return;
        bool ok = true;
        // In stsz, the fixed sample size follows the 4 bytes of version and flags. When that size
        // is 0, the table applies: if its count at +8 is positive, the first entry at +12 is used.
        uint64_t size = s_.U32(stsz.payload + 4, false, ok);
        if (size == 0 && s_.U32(stsz.payload + 8, false, ok) > 0)
            size = s_.U32(stsz.payload + 12, false, ok);
        uint64_t offset = 0;
        // co64 is preferred over stco. Each holds an entry count at +4 and the first chunk offset
        // at +8, 64-bit or 32-bit, read big-endian.
        if (FindIsoBox(s_, stbl.payload, stbl.end, "co64", chunks, 64) && s_.U32(chunks.payload + 4, false, ok) > 0)
            offset = s_.U64(chunks.payload + 8, ok);
        else if (FindIsoBox(s_, stbl.payload, stbl.end, "stco", chunks, 64)
            && s_.U32(chunks.payload + 4, false, ok) > 0)
            offset = s_.U32(chunks.payload + 8, false, ok);
        // No chunk table, or a zero offset, means no preview.
        if (ok && offset != 0)
            NoteJpeg(offset, size);
    }

    // The TIFF base of a JPEG's Exif APP1 segment.
    bool FindJpegExif(uint64_t offset, uint64_t length, uint64_t& tiffBase) const
    {
        // The stream is clamped to the bytes left in the source; the inner min keeps the
        // subtraction from wrapping when offset lies past the end. For example, size 1000, offset
        // 900 and length 500 give an end of 1000.
        const uint64_t end = offset + std::min<uint64_t>(length, s_.Size() - std::min(offset, s_.Size()));
        // Scanning starts right after the two SOI bytes.
        uint64_t pos = offset + 2;
        for (int n = 0; n < kMaxJpegSegments && pos + 4 <= end; ++n) {
            uint8_t h[10];
            if (!s_.ReadAt(pos, h, 4) || h[0] != 0xFF)
                return false;
            // The big-endian segment length counts its own two bytes, so the next marker is at pos
            // + 2 + segment.
            const uint16_t segment = static_cast<uint16_t>((h[2] << 8) | h[3]);
            // The search stops at the start of scan, at the end of image, or at an impossible
            // length.
            if (h[1] == 0xDA || h[1] == 0xD9 || segment < 2)
                return false;
            if (h[1] == 0xE1 && segment >= 8 && s_.ReadAt(pos + 4, h, 6) && std::memcmp(h, "Exif\0\0", 6) == 0) {
                // The TIFF header follows the 2 marker bytes, 2 length bytes and the 6-byte Exif
                // header.
                tiffBase = pos + 10;
                return true;
            }
            pos += 2 + segment;
        }
        return false;
    }

    const ByteSource& s_;
    RawPreviews& out_;
    // Counts every directory walked by this Finder, across all TIFF structures in the file.
    int directories_ = 0;
    // Absolute positions of the directories already walked.
    std::vector<uint64_t> seen_;
};

} // namespace

bool IsRawSignature(const uint8_t* head, size_t size)
{
    // These are the same signatures FindRawPreviews dispatches on, plus the Olympus and Panasonic
    // TIFF marks. The CR3 brand comes after the 4-byte box size.
    return StartsWith(head, size, "FUJIFILMCCD-RAW", 15) || StartsWith(head, size, "IIRO", 4)
        || StartsWith(head, size, "IIRS", 4) || StartsWith(head, size, "MMOR", 4) || StartsWith(head, size, "IIU\0", 4)
        || (size >= 12 && std::memcmp(head + 4, "ftypcrx ", 8) == 0);
}

bool EmbeddedJpegSize(const ByteSource& source, uint64_t offset, uint64_t length, int& width, int& height)
{
    uint8_t h[9];
    // The stream must begin with SOI.
    if (!source.ReadAt(offset, h, 2) || h[0] != 0xFF || h[1] != 0xD8)
        return false;
    const uint64_t end = offset + std::min<uint64_t>(length, source.Size() - std::min(offset, source.Size()));
    uint64_t pos = offset + 2;
    for (int n = 0; n < kMaxJpegSegments && pos + 4 <= end; ++n) {
        if (!source.ReadAt(pos, h, 4) || h[0] != 0xFF)
            return false;
        // A 0xFF after a 0xFF is padding and moves the scan one byte forward.
        if (h[1] == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        const uint8_t marker = h[1];
        const uint16_t segment = static_cast<uint16_t>((h[2] << 8) | h[3]);
        // SOF0, SOF1 and SOF2 give, after the length, the precision, a 16-bit height, a 16-bit
        // width and the component count, all big-endian.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (segment < 8 || !source.ReadAt(pos + 4, h, 6))
                return false;
            height = (h[1] << 8) | h[2];
            width = (h[3] << 8) | h[4];
            // The frame is accepted only with 8-bit precision, one or three components, and
            // nonzero sides.
            return h[0] == 8 && (h[5] == 1 || h[5] == 3) && width > 0 && height > 0;
        }
        // Other frames (lossless, arithmetic, hierarchical), a scan or the end before a frame: no preview.
        if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDA
            || marker == 0xD9 || segment < 2)
            return false;
        pos += 2 + uint64_t(segment);
    }
    return false;
}

RawPreviews FindRawPreviews(const ByteSource& source)
{
    RawPreviews found;
    uint8_t head[16] = {};
    // Files shorter than 16 bytes are read as far as they go; the zeroed buffer keeps the rest
    // defined. A failed read returns an empty result.
    if (!source.ReadAt(0, head, std::min<uint64_t>(sizeof head, source.Size())))
        return found;
    const size_t size = static_cast<size_t>(std::min<uint64_t>(sizeof head, source.Size()));
    Finder finder(source, found);
    // Anything else is walked as TIFF from byte 0, which stops at once without an II or MM mark.
    if (StartsWith(head, size, "FUJIFILMCCD-RAW", 15))
        finder.WalkRaf();
    else if (size >= 12 && std::memcmp(head + 4, "ftypcrx ", 8) == 0)
        finder.WalkCr3();
    else
        finder.WalkTiff(0, true);
    // The largest preview's size replaces the sensor size only if it has the larger area, for
    // example when no directory declared a size.
    if (const EmbeddedJpeg* largest = LargestPreview(found))
        finder.NoteSize(static_cast<uint64_t>(largest->width), static_cast<uint64_t>(largest->height));
    return found;
}

const EmbeddedJpeg* LargestPreview(const RawPreviews& found)
{
    const EmbeddedJpeg* best = nullptr;
    for (const EmbeddedJpeg& p : found.previews)
        if (!best || int64_t(p.width) * p.height > int64_t(best->width) * best->height)
            best = &p;
    return best;
}

const EmbeddedJpeg* SmallestCovering(const RawPreviews& found, int boxWidth, int boxHeight)
{
    const EmbeddedJpeg* best = nullptr;
    for (const EmbeddedJpeg& p : found.previews) {
        const Rect fit = FitRect(p.width, p.height, boxWidth, boxHeight);
        // A preview qualifies only if it is at least as large as its own fit into the box, so it
        // is never shown enlarged. Among those the fewest pixels wins, with ties going to the
        // earlier one.
        if (p.width < fit.Width() || p.height < fit.Height())
            continue;
        if (!best || int64_t(p.width) * p.height < int64_t(best->width) * best->height)
            best = &p;
    }
    return best ? best : LargestPreview(found);
}

} // namespace imaging
