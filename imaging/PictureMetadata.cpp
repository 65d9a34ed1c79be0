/*
 * Gathers a picture file's metadata without decoding its pixels. ReadFrom resets the result,
 * identifies the format from the first bytes and hands the source to a per-format reader; ReadJpeg
 * walks JPEG segments itself. The Piece and byte-order helpers bound every read by the source and
 * a size cap. If the file gives no usable resolution, ReadFrom falls back to the Exif data's.
 * Resource blocks are filtered by KeptPhotoshopResources, which also extracts the IPTC records.
 */
#include "imaging/PictureMetadata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "imaging/ExifForSave.h"
#include "imaging/LoadPicture.h"
#include "imaging/MetadataReaders.h"
#include "platform/PathName.h"
#include "platform/TextCodec.h"

namespace imaging {

namespace bundle {

// Checks the cap and the source bounds before resizing, so an oversized length allocates nothing;
// out is empty whenever the result is false.
bool Piece(const ByteSource& source, uint64_t pos, uint64_t length, std::vector<uint8_t>& out)
{
    out.clear();
    if (length > kMaxPieceBytes || !source.Contains(pos, length))
        return false;
    out.resize(size_t(length));
    if (!source.ReadAt(pos, out.data(), size_t(length))) {
        out.clear();
        return false;
    }
    return true;
}

// Takes up to four bytes, first most significant; for example {0x01, 0x2C} with size 2 gives 300.
uint32_t BigEndian(const uint8_t* p, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = v << 8 | p[i];
    return v;
}

// Same as BigEndian but the first byte is least significant: {0x2C, 0x01} gives 300.
uint32_t LittleEndian(const uint8_t* p, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// The size is passed explicitly so embedded NULs, as in "Exif\0\0", are compared too.
bool StartsWith(const std::vector<uint8_t>& data, const char* text, size_t size)
{
    return data.size() >= size && std::memcmp(data.data(), text, size) == 0;
}

std::vector<uint8_t> WithoutExifMark(std::vector<uint8_t> block)
{
    if (StartsWith(block, "Exif\0\0", 6))
        block.erase(block.begin(), block.begin() + 6);
    return block;
}

namespace {

constexpr char kXmpMark[] = "http://ns.adobe.com/xap/1.0/"; // and its NUL
constexpr int kMaxSegments = 10000;

// A JPEG's ICC profile: the pieces count from 1 without a gap, each saying
// the same total, or the profile is not whole.
std::vector<uint8_t> JoinedProfile(const std::map<int, std::vector<uint8_t>>& pieces, int total)
{
    std::vector<uint8_t> profile;
    int expected = 1;
    // The map yields pieces in ascending number, so {1,2,3} with total 3 joins, while {1,3} fails
    // at 3 because 2 was expected; a total of -1 marks damage found while reading.
    for (const auto& [number, piece] : pieces) {
        if (number != expected++ || total < 0)
            return {};
        profile.insert(profile.end(), piece.begin(), piece.end());
    }
    // Also rejects a profile whose last pieces are missing, such as {1,2} with total 3.
    if (expected - 1 != total)
        return {};
    return profile;
}

} // namespace

void ReadJpeg(const ByteSource& source, uint64_t start, bool whole, PictureMetadata& out)
{
    std::map<int, std::vector<uint8_t>> pieces;
    int profileTotal = 0;
    std::vector<uint8_t> resources, data;
    bool haveComment = false;
    uint8_t head[4];
    // start is where the SOI marker sits, so the first segment begins two bytes later.
    uint64_t at = start + 2;
    // The walk stops at the first position not holding 0xFF, at a failed read, or after
    // kMaxSegments steps, so runs of fill bytes cannot loop without end.
    for (int n = 0; n < kMaxSegments && source.ReadAt(at, head, 4) && head[0] == 0xFF; ++n) {
        const uint8_t code = head[1];
        if (code == 0xFF) { // a fill byte
            ++at;
            continue;
        }
        // The stored length counts its own two bytes, which is why the payload is length - 2 bytes
        // read from at + 4.
        const uint32_t length = BigEndian(head + 2, 2);
        // Start-of-scan and end-of-image end the walk, because the entropy-coded data after them
        // is not segments.
        if (code == 0xDA || code == 0xD9 || length < 2 || !Piece(source, at + 4, length - 2, data))
            break;
        // A units byte of 0 gives only an aspect ratio, so no resolution is set; 2 means per
        // centimetre, and 118 per cm becomes 299.72 and rounds to 300.
        if (code == 0xE0 && whole && StartsWith(data, "JFIF\0", 5) && data.size() >= 12 && data[7] != 0) {
            const double factor = data[7] == 2 ? 2.54 : 1.0; // dots per centimetre or per inch
            out.dotsPerInchX = int(std::nearbyint(BigEndian(&data[8], 2) * factor));
            out.dotsPerInchY = int(std::nearbyint(BigEndian(&data[10], 2) * factor));
        } else if (code == 0xE1 && out.exif.empty() && StartsWith(data, "Exif\0\0", 6)) {
            out.exif.assign(data.begin() + 6, data.end());
        } else if (code == 0xE1 && out.xmp.empty() && StartsWith(data, kXmpMark, sizeof kXmpMark)) {
            out.xmp.assign(data.begin() + sizeof kXmpMark, data.end());
        } else if (code == 0xE2 && whole && StartsWith(data, "ICC_PROFILE\0", 12) && data.size() > 14) {
            // Once set to -1 it stays -1, since a byte never equals -1; JoinedProfile then returns
            // an empty profile.
            if (pieces.count(data[12]) || (profileTotal != 0 && profileTotal != data[13]))
                profileTotal = -1; // a number twice, or two totals: damaged
            else
                profileTotal = data[13];
            pieces[data[12]].assign(data.begin() + 14, data.end());
        } else if (code == 0xED && StartsWith(data, "Photoshop 3.0\0", 14)) {
            // Photoshop splits large resources over several segments.
            resources.insert(resources.end(), data.begin() + 14, data.end());
        } else if (code == 0xFE && whole && !haveComment) {
            out.comment.assign(data.begin(), data.end());
            out.commentEncoding = TextEncoding::Undeclared;
            haveComment = true;
        }
        // Skips the two marker bytes plus the length, which already covers the length field.
        at += 2 + length;
    }
    // With whole false only Exif, XMP and resource blocks are taken; resolution, ICC profile and
    // comment stay empty.
    if (whole)
        out.iccProfile = JoinedProfile(pieces, profileTotal);
    if (!resources.empty())
        out.photoshop = KeptPhotoshopResources(resources, &out.iptc);
}

} // namespace bundle

namespace {

int PerMetreToInch(uint32_t perMetre)
{
    return int(std::nearbyint(perMetre * 0.0254));
}

bool ReadFrom(const ByteSource& source, const std::string& name, PictureMetadata& out)
{
    using namespace bundle;
    // Resetting first means a failed or partial read never leaves values from an earlier picture.
    out = PictureMetadata();
    uint8_t head[kSniffBytes] = {};
    const size_t headSize = size_t(std::min<uint64_t>(sizeof head, source.Size()));
    // Fewer than eight readable bytes is treated as unreadable.
    if (!source.Opened() || headSize < 8 || !source.ReadAt(0, head, headSize))
        return false;
    PictureFormat format = SniffPictureFormat(head, headSize);
    if (format == PictureFormat::Tiff && IsRawExtension(platform::LowerExtensionOf(name)))
        format = PictureFormat::Raw;
    // A TIFF structure begins with the byte-order mark "II" or "MM"; raw files without it go to
    // ReadOtherRaw.
    const bool tiffLike = head[0] == head[1] && (head[0] == 'I' || head[0] == 'M');
    switch (format) {
    case PictureFormat::Jpeg:
        ReadJpeg(source, 0, true, out);
        break;
    case PictureFormat::Png:
        ReadPng(source, out);
        break;
    case PictureFormat::Tiff:
        ReadTiff(source, false, out);
        break;
    case PictureFormat::Bmp:
        // The BMP info header holds 32-bit little-endian pixels-per-metre values at offset 38;
        // 11811 per metre gives 299.9994 and rounds to 300.
        if (source.ReadAt(38, head, 8)) {
            out.dotsPerInchX = PerMetreToInch(LittleEndian(&head[0], 4));
            out.dotsPerInchY = PerMetreToInch(LittleEndian(&head[4], 4));
        }
        // BMP and PCX return here and skip the Exif fallback below.
        return true;
    case PictureFormat::Pcx:
        // PCX keeps its horizontal and vertical dots per inch as 16-bit little-endian values at
        // offset 12.
        if (source.ReadAt(12, head, 4)) {
            out.dotsPerInchX = int(LittleEndian(&head[0], 2));
            out.dotsPerInchY = int(LittleEndian(&head[2], 2));
        }
        return true;
    case PictureFormat::Raw:
        if (tiffLike)
            ReadTiff(source, true, out);
        else
            ReadOtherRaw(source, out);
        break;
    case PictureFormat::Heif:
    case PictureFormat::Avif:
        ReadHeif(source, out);
        break;
    case PictureFormat::WebP:
        ReadWebp(source, out);
        break;
    case PictureFormat::Jxl:
        ReadJxl(source, out);
        break;
    case PictureFormat::Unknown:
        return false;
    }
    // A file without a resolution of its own has its Exif data's.
    if (out.dotsPerInchX <= 0 || out.dotsPerInchY <= 0) {
        // Both axes are zeroed, so a half-set resolution never survives when Exif has none.
        out.dotsPerInchX = out.dotsPerInchY = 0;
        ExifResolution(out.exif, out.dotsPerInchX, out.dotsPerInchY);
    }
    return true;
}

// Resources that a saved copy would contradict: the thumbnails (0x0409,
// 0x040C), the resolution (0x03ED), and the copies of the Exif (0x0422,
// 0x0423) and XMP (0x0424) data, which travel on their own.
bool Contradicted(uint16_t id)
{
    return id == 0x0409 || id == 0x040C || id == 0x03ED || id == 0x0422 || id == 0x0423 || id == 0x0424;
}

} // namespace

std::vector<uint8_t> KeptPhotoshopResources(const std::vector<uint8_t>& resources, std::vector<uint8_t>* iptc)
{
    std::vector<uint8_t> kept;
    size_t at = 0;
    // "8BIM", the id, a Pascal name padded to even, the size, the data padded to even.
    while (at + 12 <= resources.size() && std::memcmp(&resources[at], "8BIM", 4) == 0) {
        const uint16_t id = uint16_t(bundle::BigEndian(&resources[at + 4], 2));
        const size_t name = resources[at + 6];
        // The length byte plus the name is padded to even: an empty name takes 2 bytes, a
        // 3-character one 4, a 4-character one 6.
        const size_t sizeAt = at + 6 + ((name + 2) & ~size_t(1));
        if (sizeAt + 4 > resources.size())
            break;
        const size_t size = bundle::BigEndian(&resources[sizeAt], 4);
        const size_t dataAt = sizeAt + 4;
        // Compared against the bytes remaining so that dataAt + size cannot overflow.
        if (size > resources.size() - dataAt)
            break;
        // The clamp drops only the pad byte, because the check above already guarantees the data
        // fits.
        const size_t end = std::min(resources.size(), dataAt + size + (size & 1));
        // Only the data is copied, without pad; a later 0x0404 block replaces an earlier one.
        if (id == 0x0404 && iptc)
            iptc->assign(resources.begin() + ptrdiff_t(dataAt), resources.begin() + ptrdiff_t(dataAt + size));
        if (!Contradicted(id)) {
            kept.insert(kept.end(), resources.begin() + ptrdiff_t(at), resources.begin() + ptrdiff_t(end));
            // Keeps each kept block even-sized, so blocks that follow stay aligned.
            if (end - dataAt < size + (size & 1))
                kept.push_back(0); // the pad byte the file left out
        }
        at = end;
    }
    return kept;
}

std::vector<uint8_t> PhotoshopResourcesOfIptc(const std::vector<uint8_t>& iptc)
{
    // Signature, id 0x0404, then an empty name as a zero length byte plus its pad byte.
    std::vector<uint8_t> block = { '8', 'B', 'I', 'M', 0x04, 0x04, 0, 0 };
    // The size goes out as four big-endian bytes; 5 records' bytes give 00 00 00 05, followed by
    // the data and one pad zero.
    for (int shift = 24; shift >= 0; shift -= 8)
        block.push_back(uint8_t(iptc.size() >> shift));
    block.insert(block.end(), iptc.begin(), iptc.end());
    if (iptc.size() & 1)
        block.push_back(0);
    return block;
}

ProfileModel ProfileModelOf(const std::vector<uint8_t>& profile)
{
    // An ICC header is 128 bytes, and its colour space signature sits at offset 16.
    if (profile.size() < 128)
        return ProfileModel::None;
    const auto space = [&](const char* four) { return std::memcmp(&profile[16], four, 4) == 0; };
    if (space("RGB "))
        return ProfileModel::Rgb;
    if (space("GRAY"))
        return ProfileModel::Grey;
    if (space("CMYK"))
        return ProfileModel::Cmyk;
    return ProfileModel::Other;
}

std::string PictureMetadata::CommentText() const
{
    switch (commentEncoding) {
    case TextEncoding::Utf8:
        return platform::MakeValidUtf8(comment);
    case TextEncoding::Latin1: {
        std::string text;
        // Each Latin-1 byte is its own code point, so 0xE9 becomes U+00E9 in two UTF-8 bytes.
        for (const char c : comment)
            platform::AppendUtf8(text, char32_t(static_cast<unsigned char>(c)));
        return text;
    }
    case TextEncoding::Undeclared:
        break;
    }
    // Undeclared, and any value no case matches, is decoded by guessing the encoding.
    return platform::DecodeUndeclaredText(comment);
}

bool ReadPictureMetadata(const std::string& path, PictureMetadata& out)
{
    const ByteSource source(path);
    return ReadFrom(source, path, out);
}

bool ReadPictureMetadataFromMemory(const uint8_t* data, size_t size, const std::string& name, PictureMetadata& out)
{
    const ByteSource source(data, size);
    // name is used only for its extension, to tell a TIFF-structured raw.
    return ReadFrom(source, name, out);
}

} // namespace imaging
