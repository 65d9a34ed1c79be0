#include "jpegtools/OtherMetadataAfterTurn.h"

#include <cstring>
#include <string_view>

#include "jpegtools/JpegSegments.h"

namespace jpegtools {

namespace {

constexpr std::string_view kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kOrientationName = "tiff:Orientation";
constexpr size_t kJfxxHeader = 6; // "JFXX", 0, extension code

bool IsSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Sets every tiff:Orientation of an XMP packet to 1, as an attribute
// (tiff:Orientation="6") or as an element (<tiff:Orientation>6</...>). Only a
// single digit is replaced, so the packet keeps its length.
void ResetXmpOrientation(uint8_t* xmp, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(xmp), size);
    for (size_t at = text.find(kOrientationName); at != std::string_view::npos;
         at = text.find(kOrientationName, at + 1)) {
        size_t p = at + kOrientationName.size();
        while (p < size && IsSpace(xmp[p]))
            ++p;
        if (p >= size)
            return;
        uint8_t close = 0;
        if (xmp[p] == '=') {
            ++p;
            while (p < size && IsSpace(xmp[p]))
                ++p;
            if (p >= size || (xmp[p] != '"' && xmp[p] != '\''))
                continue;
            close = xmp[p++];
        } else if (xmp[p] == '>') {
            ++p;
            close = '<';
        } else {
            continue;
        }
        while (p < size && IsSpace(xmp[p]))
            ++p;
        size_t q = p;
        while (q < size && xmp[q] >= '0' && xmp[q] <= '9')
            ++q;
        size_t r = q;
        while (r < size && IsSpace(xmp[r]))
            ++r;
        if (q == p + 1 && r < size && xmp[r] == close)
            xmp[p] = '1';
    }
}

// The new content of a JFXX segment (behind its length field) with its
// thumbnail turned; empty when it cannot be turned.
std::vector<uint8_t> TurnedJfxx(const uint8_t* payload, size_t size, const Turn& turn)
{
    if (size < kJfxxHeader + 1)
        return {};
    const uint8_t code = payload[5];
    std::vector<uint8_t> out(payload, payload + kJfxxHeader);
    const uint8_t* data = payload + kJfxxHeader;
    const size_t n = size - kJfxxHeader;
    if (code == 0x10) { // a JPEG stream
        TurnedJpeg turned;
        std::string error;
        if (!TurnJpegStream(data, n, turn, false, turned, error))
            return {};
        out.insert(out.end(), turned.bytes.begin(), turned.bytes.end());
        return out;
    }
    // 0x11: one byte a pixel behind a 256-colour palette; 0x13: three bytes a pixel.
    const size_t before = code == 0x11 ? 2 + 768 : 2;
    const int bytesPerPixel = code == 0x11 ? 1 : 3;
    if ((code != 0x11 && code != 0x13) || n < before)
        return {};
    const int w = data[0], h = data[1];
    if (n < before + static_cast<size_t>(w) * h * bytesPerPixel)
        return {};
    const std::vector<uint8_t> pixels = TurnPixels(data + before, w, h, bytesPerPixel, turn);
    out.push_back(static_cast<uint8_t>(turn.SwapsSides() ? h : w));
    out.push_back(static_cast<uint8_t>(turn.SwapsSides() ? w : h));
    out.insert(out.end(), data + 2, data + before);
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.insert(out.end(), data + before + pixels.size(), data + n);
    return out;
}

} // namespace

std::vector<uint8_t> TurnPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel, const Turn& turn)
{
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * bpp);
    const int outWidth = turn.SwapsSides() ? height : width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int mx = turn.mirrored ? width - 1 - x : x;
            int tx = mx, ty = y;
            if (turn.code == 1) {
                tx = height - 1 - y;
                ty = mx;
            } else if (turn.code == 2) {
                tx = width - 1 - mx;
                ty = height - 1 - y;
            } else if (turn.code == 3) {
                tx = y;
                ty = width - 1 - mx;
            }
            std::memcpy(out.data() + (static_cast<size_t>(ty) * outWidth + tx) * bpp,
                pixels + (static_cast<size_t>(y) * width + x) * bpp, bpp);
        }
    return out;
}

void AlignOtherMetadataWithTurn(std::vector<uint8_t>& jpeg, const Turn& turn)
{
    std::vector<JpegSegment> jfxx;
    {
        metadata::FileReader reader(jpeg.data(), jpeg.size());
        for (const JpegSegment& s : WalkSegments(reader).segments) {
            const size_t n = s.length - 2u;
            if (s.code == kAPP1 && n > kXmpId.size()
                && std::memcmp(jpeg.data() + s.dataOffset, kXmpId.data(), kXmpId.size()) == 0)
                ResetXmpOrientation(jpeg.data() + s.dataOffset + kXmpId.size(), n - kXmpId.size());
            else if (s.code == kAPP0 && n >= kJfxxHeader && std::memcmp(jpeg.data() + s.dataOffset, "JFXX\0", 5) == 0)
                jfxx.push_back(s);
        }
    }
    // From the last to the first, so a segment that changes size moves none still to come.
    for (auto s = jfxx.rbegin(); s != jfxx.rend(); ++s) {
        const std::vector<uint8_t> content = TurnedJfxx(jpeg.data() + s->dataOffset, s->length - 2u, turn);
        if (content.empty() || content.size() + 2 > 0xFFFF)
            continue; // a thumbnail that cannot be turned is left as it was
        const size_t length = content.size() + 2;
        jpeg[s->offset + 2] = static_cast<uint8_t>(length >> 8);
        jpeg[s->offset + 3] = static_cast<uint8_t>(length);
        const auto begin = jpeg.begin() + static_cast<ptrdiff_t>(s->dataOffset);
        const auto end = begin + static_cast<ptrdiff_t>(s->length - 2u);
        if (content.size() > s->length - 2u) {
            std::copy(content.begin(), content.begin() + (end - begin), begin);
            jpeg.insert(end, content.begin() + (end - begin), content.end());
        } else {
            std::copy(content.begin(), content.end(), begin);
            jpeg.erase(begin + static_cast<ptrdiff_t>(content.size()), end);
        }
    }
}

} // namespace jpegtools
