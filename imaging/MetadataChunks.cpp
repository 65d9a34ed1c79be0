// The metadata bundle of the chunked containers: PNG and WebP.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/Decompress.h"
#include "imaging/MetadataReaders.h"

namespace imaging::bundle {

namespace {

constexpr int kMaxChunks = 1 << 20;
constexpr char kXmpKey[] = "XML:com.adobe.xmp";
constexpr char kCommentKey[] = "Comment";

// A text chunk's keyword: the bytes before its NUL; `at` moves behind the NUL.
// False when there is no NUL.
bool Keyword(const std::vector<uint8_t>& data, size_t& at, std::string& key)
{
    const auto end = std::find(data.begin(), data.end(), 0);
    if (end == data.end())
        return false;
    key.assign(data.begin(), end);
    at = size_t(end - data.begin()) + 1;
    return true;
}

// The text of a tEXt, zTXt or iTXt chunk whose key is XMP's or the comment's.
void TakeText(const std::string& type, const std::vector<uint8_t>& data, PictureMetadata& out, bool& haveComment)
{
    size_t at = 0;
    std::string key;
    if (!Keyword(data, at, key) || (key != kXmpKey && key != kCommentKey))
        return;
    std::vector<uint8_t> text;
    TextEncoding encoding = TextEncoding::Latin1;
    if (type == "tEXt") {
        text.assign(data.begin() + ptrdiff_t(at), data.end());
    } else if (type == "zTXt") {
        if (at >= data.size() || data[at] != 0
            || !InflateBounded(data.data() + at + 1, data.size() - at - 1, kMaxPieceBytes, text))
            return;
    } else { // iTXt: compression flag and method, language, translated keyword, text
        if (at + 2 > data.size())
            return;
        const bool compressed = data[at] != 0;
        size_t p = at + 2;
        for (int skip = 0; skip < 2; ++skip) {
            const auto end = std::find(data.begin() + ptrdiff_t(p), data.end(), 0);
            if (end == data.end())
                return;
            p = size_t(end - data.begin()) + 1;
        }
        if (!compressed)
            text.assign(data.begin() + ptrdiff_t(p), data.end());
        else if (data[at + 1] != 0 || !InflateBounded(data.data() + p, data.size() - p, kMaxPieceBytes, text))
            return;
        encoding = TextEncoding::Utf8;
    }
    if (key == kXmpKey && out.xmp.empty()) {
        out.xmp.assign(text.begin(), text.end());
    } else if (key == kCommentKey && !haveComment) {
        out.comment.assign(text.begin(), text.end());
        out.commentEncoding = encoding;
        haveComment = true;
    }
}

} // namespace

void ReadPng(const ByteSource& source, PictureMetadata& out)
{
    std::vector<uint8_t> data;
    uint8_t head[8];
    bool haveComment = false;
    uint64_t at = 8;
    for (int n = 0; n < kMaxChunks && source.ReadAt(at, head, 8); ++n) {
        const uint32_t length = BigEndian(head, 4);
        const std::string type(head + 4, head + 8);
        if (type == "IEND")
            break;
        const bool wanted
            = type == "pHYs" || type == "iCCP" || type == "eXIf" || type == "tEXt" || type == "zTXt" || type == "iTXt";
        // A chunk that does not fit the file ends the walk; the ones before it count.
        if (!source.Contains(at + 8, uint64_t(length) + 4))
            break;
        if (wanted && Piece(source, at + 8, length, data)) {
            if (type == "pHYs" && data.size() == 9 && data[8] == 1) {
                out.dotsPerInchX = int(std::nearbyint(BigEndian(&data[0], 4) * 0.0254));
                out.dotsPerInchY = int(std::nearbyint(BigEndian(&data[4], 4) * 0.0254));
            } else if (type == "eXIf" && out.exif.empty()) {
                out.exif = WithoutExifMark(data);
            } else if (type == "iCCP" && out.iccProfile.empty()) {
                size_t p = 0;
                std::string name;
                // The name, the method (0: deflate), then the stream.
                if (Keyword(data, p, name) && p < data.size() && data[p] == 0)
                    InflateBounded(data.data() + p + 1, data.size() - p - 1, kMaxPieceBytes, out.iccProfile);
            } else if (type != "pHYs" && type != "eXIf" && type != "iCCP") {
                TakeText(type, data, out, haveComment);
            }
        }
        at += 12 + uint64_t(length);
    }
}

void ReadWebp(const ByteSource& source, PictureMetadata& out)
{
    uint8_t head[8];
    if (!source.ReadAt(0, head, 8))
        return;
    const uint64_t end = std::min<uint64_t>(source.Size(), 8 + uint64_t(LittleEndian(head + 4, 4)));
    std::vector<uint8_t> data;
    uint64_t at = 12;
    for (int n = 0; n < kMaxChunks && at + 8 <= end && source.ReadAt(at, head, 8); ++n) {
        const uint64_t size = LittleEndian(head + 4, 4);
        if (size > end - at - 8)
            break; // a chunk cut by the end: the ones before it count
        const auto is = [&](const char* four) { return std::memcmp(head, four, 4) == 0; };
        if (is("ICCP") && out.iccProfile.empty())
            Piece(source, at + 8, size, out.iccProfile);
        else if (is("EXIF") && out.exif.empty() && Piece(source, at + 8, size, data))
            out.exif = WithoutExifMark(std::move(data));
        else if (is("XMP ") && out.xmp.empty() && Piece(source, at + 8, size, data))
            out.xmp.assign(data.begin(), data.end());
        at += 8 + size + (size & 1);
    }
}

} // namespace imaging::bundle
