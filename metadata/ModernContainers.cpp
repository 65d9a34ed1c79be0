// The metadata of the camera raws, HEIF, AVIF, WebP and JPEG XL files: each
// container found by the file's first bytes and its TIFF structures read by the
// directory readers, every directory's faults kept to it (ReadConfined).
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/Decompress.h"
#include "imaging/IsoBoxes.h"
#include "imaging/LoadPicture.h"
#include "imaging/ModernFormats.h"
#include "imaging/RawPreview.h"
#include "metadata/ExifReadInternal.h"
#include "metadata/MakerNote.h"

namespace metadata {

namespace {

constexpr int kMaxBoxes = 1024;
constexpr int kMaxChunks = 4096;
// The headers that give a WebP's or a JPEG XL codestream's size lie in its first bytes.
constexpr size_t kSizeHeaderBytes = 64 * 1024;
// An Exif item larger than this is not read.
constexpr size_t kMaxExifItemBytes = 16 << 20;

imaging::ByteSource SourceOver(FileReader& file)
{
    return imaging::ByteSource(
        [&file](uint64_t pos, void* dst, size_t n) { return file.ReadAt(pos, dst, n); }, file.Size());
}

// A raw's picture size: its sensor's, as its directories declare it.
void TakeSensorSize(FileReader& file, TExifData& exif)
{
    const imaging::RawPreviews found = imaging::FindRawPreviews(SourceOver(file));
    if (found.sensorWidth > 0 && found.sensorHeight > 0) {
        exif.Width = found.sensorWidth;
        exif.Height = found.sensorHeight;
    }
}

// The byte order and first directory of the TIFF structure at `base`; false when there is none.
bool TiffHeaderAt(FileReader& file, uint64_t base, bool& littleEndian, uint64_t& directory)
{
    char mark[2];
    if (!file.ReadAt(base, mark, 2) || !file.Contains(base + 4, 4))
        return false;
    if (std::memcmp(mark, "II", 2) == 0)
        littleEndian = true;
    else if (std::memcmp(mark, "MM", 2) == 0)
        littleEndian = false;
    else
        return false;
    directory = base + file.U32(base + 4, littleEndian);
    return true;
}

// Canon CR3: the CMT boxes in the metadata uuid of the moov box.
void ReadCr3(TiffContext& c, TExifData& exif)
{
    FileReader& file = c.file;
    imaging::IsoBox moov, box, note;
    bool haveNote = false;
    exif.Failed = 1;
    // A file cut short keeps the boxes it still holds: each is read as far as it goes.
    if (!imaging::FindIsoBox(file, 0, file.Size(), "moov", moov, kMaxBoxes, true))
        return;
    uint64_t pos = moov.payload;
    for (int n = 0; n < kMaxBoxes && imaging::ReadIsoBox(file, pos, moov.end, box, true); ++n, pos = box.end) {
        uint8_t id[16];
        if (!box.Is("uuid") || !file.ReadAt(box.payload, id, 16)
            || std::memcmp(id, imaging::kCanonMetadataUuid, 16) != 0)
            continue;
        imaging::IsoBox cmt;
        uint64_t at = box.payload + 16;
        for (int k = 0; k < kMaxBoxes && imaging::ReadIsoBox(file, at, box.end, cmt, true); ++k, at = cmt.end) {
            uint64_t directory = 0;
            c.tiffBase = cmt.payload;
            if (!TiffHeaderAt(file, cmt.payload, c.littleEndian, directory))
                continue;
            if (cmt.Is("CMT1")) {
                exif.Failed = 0;
                exif.ContainerKind = std::max(exif.ContainerKind, 4);
                ReadConfined(exif.Main.Damaged, [&] { ReadDirectory(c, exif.Main, directory); });
            } else if (cmt.Is("CMT2")) {
                exif.ContainerKind = 1;
                ReadConfined(exif.Exif.Damaged, [&] { ReadDirectory(c, exif.Exif, directory); });
            } else if (cmt.Is("CMT3")) {
                note = cmt;
                haveNote = true;
            } else if (cmt.Is("CMT4")) {
                ReadConfined(exif.Gps.Damaged, [&] { ReadGpsDirectory(c, exif.Gps, directory); });
            }
        }
        break;
    }
    uint64_t directory = 0;
    exif.MakerNoteKind = c.makerNoteKind;
    if (haveNote && IsDirectoryMakerNote(c.makerNoteKind)
        && TiffHeaderAt(file, note.payload, c.littleEndian, directory))
        ReadConfined(exif.Maker.Damaged, [&] {
            ReadMakerNote(file, c.littleEndian, note.payload, exif.Maker, c.makerNoteKind, directory,
                { note.payload, note.end - note.payload });
        });
    TakeSensorSize(file, exif);
}

// libheif reads the file through the bounded reader.
struct HeifSource {
    FileReader& file;
    int64_t position = 0;
};

int64_t HeifPosition(void* user)
{
    return static_cast<HeifSource*>(user)->position;
}

int HeifRead(void* data, size_t size, void* user)
{
    auto* source = static_cast<HeifSource*>(user);
    if (source->position < 0 || !source->file.ReadAt(static_cast<uint64_t>(source->position), data, size))
        return 1;
    source->position += static_cast<int64_t>(size);
    return 0;
}

int HeifSeek(int64_t position, void* user)
{
    auto* source = static_cast<HeifSource*>(user);
    if (position < 0 || static_cast<uint64_t>(position) > source->file.Size())
        return 1;
    source->position = position;
    return 0;
}

heif_reader_grow_status HeifWait(int64_t size, void* user)
{
    const auto* source = static_cast<HeifSource*>(user);
    return size >= 0 && static_cast<uint64_t>(size) <= source->file.Size() ? heif_reader_grow_status_size_reached
                                                                           : heif_reader_grow_status_size_beyond_eof;
}

struct HeifContext {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    ~HeifContext()
    {
        if (handle)
            heif_image_handle_release(handle);
        if (context)
            heif_context_free(context);
    }
};

// The ICC profile of a HEIF file: a colr box of type "prof" or "rICC" among the item properties.
void FindHeifProfile(FileReader& file, TExifData& exif)
{
    imaging::IsoBox meta, iprp, ipco, box;
    // meta is a full box: four bytes of version and flags before its children.
    if (!imaging::FindIsoBox(file, 0, file.Size(), "meta", meta, kMaxBoxes)
        || !imaging::FindIsoBox(file, meta.payload + 4, meta.end, "iprp", iprp, kMaxBoxes)
        || !imaging::FindIsoBox(file, iprp.payload, iprp.end, "ipco", ipco, kMaxBoxes))
        return;
    uint64_t pos = ipco.payload;
    for (int n = 0; n < kMaxBoxes && imaging::ReadIsoBox(file, pos, ipco.end, box); ++n, pos = box.end) {
        char type[4];
        if (box.Is("colr") && box.end - box.payload > 4 && file.ReadAt(box.payload, type, 4)
            && (std::memcmp(type, "prof", 4) == 0 || std::memcmp(type, "rICC", 4) == 0)
            && box.end - box.payload - 4 <= INT32_MAX && box.payload + 4 <= INT32_MAX) {
            exif.IccOffset = static_cast<int32_t>(box.payload + 4);
            exif.IccLength = static_cast<int32_t>(box.end - box.payload - 4);
            return;
        }
    }
}

// The TIFF structure of an Exif block held in memory (a HEIF item), read
// with its own reader; what it locates lies in the block, not in the file,
// so only its entries are kept.
void ReadExifBlock(const std::vector<uint8_t>& block, uint64_t tiffBase, const std::string& ext,
    imaging::Bitmap& thumbnail, TExifData& exif, bool drawThumbnails)
{
    FileReader reader(block.data(), block.size());
    TiffContext inner { reader, false, tiffBase, {}, 0 };
    PhotoshopLocator ignored;
    const int32_t iccOffset = exif.IccOffset, iccLength = exif.IccLength;
    exif.ContainerKind = 4;
    ReadTiffAt(inner, ext, TiffMark::Standard, thumbnail, ignored, exif, drawThumbnails);
    exif.IccOffset = iccOffset;
    exif.IccLength = iccLength;
}

void ReadHeif(FileReader& file, const std::string& ext, imaging::Bitmap& thumbnail, TExifData& exif, bool draw)
{
    exif.Failed = 1;
    HeifSource source { file };
    const heif_reader reader { 1, HeifPosition, HeifRead, HeifSeek, HeifWait };
    HeifContext heif;
    if (!heif.context || heif_context_read_from_reader(heif.context, &reader, &source, nullptr).code != heif_error_Ok
        || heif_context_get_primary_image_handle(heif.context, &heif.handle).code != heif_error_Ok)
        return;
    FindHeifProfile(file, exif);
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(heif.handle, "Exif", &id, 1) == 1) {
        const size_t size = heif_image_handle_get_metadata_size(heif.handle, id);
        std::vector<uint8_t> block(size);
        // The item starts with the offset of its TIFF header behind these four bytes.
        if (size >= 12 && size <= kMaxExifItemBytes
            && heif_image_handle_get_metadata(heif.handle, id, block.data()).code == heif_error_Ok) {
            const uint64_t skip = (uint64_t(block[0]) << 24) | (block[1] << 16) | (block[2] << 8) | block[3];
            exif.Failed = 0;
            if (skip <= size - 8)
                ReadExifBlock(block, 4 + skip, ext, thumbnail, exif, draw);
        }
    }
    exif.Width = heif_image_handle_get_width(heif.handle);
    exif.Height = heif_image_handle_get_height(heif.handle);
}

uint32_t Le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// The Exif block's TIFF header behind an optional "Exif\0\0".
uint64_t TiffStartOf(FileReader& file, uint64_t payload)
{
    char head[6];
    return file.ReadAt(payload, head, 6) && std::memcmp(head, "Exif\0\0", 6) == 0 ? payload + 6 : payload;
}

// The Exif block whose TIFF header stands at `start` in the file; none (0): no metadata.
void ReadExifBlockAt(TiffContext& c, uint64_t start, const std::string& ext, imaging::Bitmap& thumbnail,
    PhotoshopLocator& locator, TExifData& exif, bool draw)
{
    if (start == 0) {
        exif.Failed = 1;
        return;
    }
    c.tiffBase = start;
    exif.ContainerKind = 4;
    ReadTiffAt(c, ext, TiffMark::Standard, thumbnail, locator, exif, draw);
}

// WebP: the RIFF chunks EXIF (a TIFF structure) and ICCP (the profile).
void ReadWebp(TiffContext& c, const std::string& ext, imaging::Bitmap& thumbnail, PhotoshopLocator& locator,
    TExifData& exif, bool draw)
{
    FileReader& file = c.file;
    const uint64_t end = std::min<uint64_t>(file.Size(), 8 + uint64_t(file.U32(4, true)));
    uint64_t exifStart = 0;
    uint64_t pos = 12;
    for (int n = 0; n < kMaxChunks && pos + 8 <= end; ++n) {
        uint8_t header[8];
        file.ReadExact(pos, header, 8);
        const uint64_t payload = pos + 8, size = Le32(header + 4);
        if (size > end - payload)
            break; // a chunk cut by the end: the ones before it count
        if (std::memcmp(header, "ICCP", 4) == 0 && size > 0 && payload + size <= INT32_MAX) {
            exif.IccOffset = static_cast<int32_t>(payload);
            exif.IccLength = static_cast<int32_t>(size);
        } else if (std::memcmp(header, "EXIF", 4) == 0 && size >= 8) {
            exifStart = TiffStartOf(file, payload);
        }
        pos = payload + size + (size & 1);
    }
    int width = 0, height = 0;
    const std::vector<uint8_t> head = file.ReadRange(0, static_cast<size_t>(std::min<uint64_t>(file.Size(), 64)));
    ReadExifBlockAt(c, exifStart, ext, thumbnail, locator, exif, draw);
    if (imaging::ReadWebpSize(head.data(), head.size(), width, height)) {
        exif.Width = width;
        exif.Height = height;
    }
}

// The payload of an Exif box that a brob box holds compressed (Brotli): the
// offset of the TIFF header behind four bytes, then the block; `tiffBase`
// receives where the header stands in it. Empty when the box stands for
// another box or its block is damaged or too large.
std::vector<uint8_t> BrotliExifBox(FileReader& file, const imaging::IsoBox& box, uint64_t& tiffBase)
{
    std::vector<uint8_t> payload, inner;
    char type[4];
    if (box.end - box.payload < 8 || box.end - box.payload > kMaxExifItemBytes || !file.ReadAt(box.payload, type, 4)
        || std::memcmp(type, "Exif", 4) != 0)
        return inner;
    payload = file.ReadRange(box.payload + 4, static_cast<size_t>(box.end - box.payload - 4));
    if (!imaging::BrotliBounded(payload.data(), payload.size(), kMaxExifItemBytes, inner) || inner.size() < 12)
        return {};
    const uint64_t skip = uint64_t(inner[0]) << 24 | inner[1] << 16 | inner[2] << 8 | inner[3];
    if (skip > inner.size() - 12)
        return {};
    tiffBase = 4 + skip;
    return inner;
}

// JPEG XL: a bare codestream has no metadata; the container holds an Exif box
// (four bytes of TIFF header offset, then the block), or a brob box holding
// one compressed as cjxl writes it, and the codestream in a jxlc box or jxlp
// boxes.
void ReadJxl(TiffContext& c, const std::string& ext, imaging::Bitmap& thumbnail, PhotoshopLocator& locator,
    TExifData& exif, bool draw)
{
    FileReader& file = c.file;
    uint64_t codestream = 0, exifStart = 0, compressedBase = 0;
    std::vector<uint8_t> compressedExif;
    imaging::IsoBox box;
    uint8_t first[2];
    if (file.ReadAt(0, first, 2) && first[0] == 0xFF && first[1] == 0x0A) {
        codestream = 0;
    } else {
        uint64_t pos = 0;
        bool found = false;
        for (int n = 0; n < kMaxBoxes && imaging::ReadIsoBox(file, pos, file.Size(), box); ++n, pos = box.end) {
            if (box.Is("Exif") && box.end - box.payload >= 12 && exifStart == 0) {
                const uint64_t skip = file.U32(box.payload, false);
                if (skip <= box.end - box.payload - 12)
                    exifStart = box.payload + 4 + skip;
            } else if (box.Is("brob") && exifStart == 0 && compressedExif.empty()) {
                compressedExif = BrotliExifBox(file, box, compressedBase);
            } else if (!found && (box.Is("jxlc") || box.Is("jxlp"))) {
                codestream = box.Is("jxlp") ? box.payload + 4 : box.payload;
                found = true;
            }
        }
        if (!found)
            codestream = UINT64_MAX;
    }
    // An Exif box of the file's own comes first; else the one cjxl compresses.
    if (exifStart == 0 && !compressedExif.empty())
        ReadExifBlock(compressedExif, compressedBase, ext, thumbnail, exif, draw);
    else
        ReadExifBlockAt(c, exifStart, ext, thumbnail, locator, exif, draw);
    int width = 0, height = 0;
    if (codestream < file.Size()) {
        const std::vector<uint8_t> head = file.ReadRange(
            codestream, static_cast<size_t>(std::min<uint64_t>(file.Size() - codestream, kSizeHeaderBytes)));
        if (imaging::ReadJxlSize(head.data(), head.size(), width, height)) {
            exif.Width = width;
            exif.Height = height;
        }
    }
}

} // namespace

bool IsModernExtension(const std::string& ext)
{
    switch (imaging::PictureFormatOfExtension(ext)) {
    case imaging::PictureFormat::Raw:
    case imaging::PictureFormat::Heif:
    case imaging::PictureFormat::Avif:
    case imaging::PictureFormat::WebP:
    case imaging::PictureFormat::Jxl:
        return true;
    default:
        return false;
    }
}

namespace {

void ReadByContent(TiffContext& c, const std::string& fileName, imaging::Bitmap& thumbnail, PhotoshopLocator& locator,
    TExifData& exif, const ReadOptions& options, bool& turnedByDecoder)
{
    FileReader& file = c.file;
    const std::string ext = platform::LowerExtensionOf(fileName);
    const bool draw = options.drawThumbnails;
    uint8_t head[imaging::kSniffBytes] = {};
    const size_t headSize = static_cast<size_t>(std::min<uint64_t>(sizeof head, file.Size()));
    file.ReadExact(0, head, headSize);
    const auto starts = [&](const char* magic, size_t n) { return headSize >= n && std::memcmp(head, magic, n) == 0; };
    switch (imaging::SniffPictureFormat(head, headSize)) {
    case imaging::PictureFormat::Jpeg:
        turnedByDecoder = false;
        ReadJpegExif(c, 0, ext, thumbnail, locator, exif, draw);
        return;
    case imaging::PictureFormat::Tiff:
        c.tiffBase = 0;
        exif.ContainerKind = 4;
        if (ReadTiffAt(c, ext, TiffMark::Standard, thumbnail, locator, exif, draw) && imaging::IsRawExtension(ext))
            TakeSensorSize(file, exif);
        return;
    case imaging::PictureFormat::Raw:
        if (starts("FUJIFILMCCD-RAW", 15)) {
            // The JPEG behind the header carries the Exif block.
            if (ReadJpegExif(c, file.U32(84, false), ext, thumbnail, locator, exif, draw))
                TakeSensorSize(file, exif);
        } else if (starts("IIRO", 4) || starts("IIRS", 4) || starts("MMOR", 4) || starts("IIU\0", 4)) {
            c.tiffBase = 0;
            exif.ContainerKind = 4;
            const TiffMark mark = head[2] == 'U' ? TiffMark::Panasonic : TiffMark::Olympus;
            if (ReadTiffAt(c, ext, mark, thumbnail, locator, exif, draw))
                TakeSensorSize(file, exif);
        } else {
            ReadCr3(c, exif);
        }
        return;
    case imaging::PictureFormat::Heif:
    case imaging::PictureFormat::Avif:
        ReadHeif(file, ext, thumbnail, exif, draw);
        return;
    case imaging::PictureFormat::WebP:
        ReadWebp(c, ext, thumbnail, locator, exif, draw);
        return;
    case imaging::PictureFormat::Jxl:
        ReadJxl(c, ext, thumbnail, locator, exif, draw);
        return;
    default:
        exif.Failed = 1;
        return;
    }
}

} // namespace

void ReadModernFile(TiffContext& c, const std::string& fileName, imaging::Bitmap& thumbnail, PhotoshopLocator& locator,
    TExifData& exif, const ReadOptions& options)
{
    bool turnedByDecoder = true;
    ReadByContent(c, fileName, thumbnail, locator, exif, options, turnedByDecoder);
    // A raw's preview, a HEIF or a JPEG XL comes from the loader turned as the
    // file says: no quarter turn is left for the viewer to make.
    if (turnedByDecoder)
        exif.Main.RotationHint = 0;
}

} // namespace metadata
