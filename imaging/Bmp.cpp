// Windows BMP files: reading 1/4/8-bit palette pictures (uncompressed, RLE8,
// RLE4), 16/32-bit with or without bit-field masks and 24-bit, top-down and
// bottom-up; the headers of the 24/32-bit uncompressed files the writer makes,
// and such a file in memory. Every field of the file is
// checked before it is used: reads stay inside the buffer and the declared
// size must be describable by the bytes present.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/BmpRle.h"
#include "imaging/FileBuffer.h"
#include "imaging/ImageIO.h"
#include "imaging/LittleEndian.h"
#include "imaging/SaveEncoders.h"

namespace imaging {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kCoreHeaderSize = 12;

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// An RLE file may leave most of the picture out, so its size is not bounded
// by the data; this bounds it instead (pixels per byte of file). A run paints
// at most 255 pixels with two bytes, so a stream that paints every pixel
// holds fewer than 128 pixels a byte; more is mostly a picture left black.
constexpr uint64_t kRlePixelsPerByte = 128;
constexpr uint64_t kRleMinPixelCap = 1u << 20;

struct Header {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kRgb;
    uint32_t masks[3] = { 0, 0, 0 }; // red, green, blue
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
    uint32_t colourCount = 0;
    size_t dataOffset = 0;
};

bool ReadHeader(const uint8_t* data, size_t size, Header& h)
{
    if (size < kFileHeaderSize + kCoreHeaderSize || data[0] != 'B' || data[1] != 'M')
        return false;
    h.dataOffset = le::U32(data + 10);
    const uint32_t headerSize = le::U32(data + 14);
    const uint8_t* info = data + kFileHeaderSize;
    if (headerSize == kCoreHeaderSize) {
        h.width = le::U16(info + 4);
        h.height = le::U16(info + 6);
        h.bitsPerPixel = le::U16(info + 10);
        h.paletteEntrySize = 3;
    } else if (headerSize >= kInfoHeaderSize && size >= kFileHeaderSize + kInfoHeaderSize) {
        h.width = le::S32(info + 4);
        const int32_t height = le::S32(info + 8);
        if (height == INT32_MIN)
            return false;
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.bitsPerPixel = le::U16(info + 14);
        h.compression = le::U32(info + 16);
        h.colourCount = le::U32(info + 32);
        if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            // The masks sit in the longer headers, or follow a 40-byte one.
            const size_t at = kFileHeaderSize + kInfoHeaderSize;
            if (size < at + 12)
                return false;
            for (int i = 0; i < 3; ++i)
                h.masks[i] = le::U32(data + at + 4 * i);
        }
    } else {
        return false;
    }
    h.paletteOffset = kFileHeaderSize + headerSize;
    if (headerSize == kInfoHeaderSize && h.compression == kBitFields)
        h.paletteOffset += 12;
    else if (headerSize == kInfoHeaderSize && h.compression == kAlphaBitFields)
        h.paletteOffset += 16;
    if (h.width <= 0 || h.height <= 0 || h.dataOffset >= size)
        return false;
    const int bpp = h.bitsPerPixel;
    switch (h.compression) {
    case kRgb:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return false;
        break;
    case kRle8:
        if (bpp != 8)
            return false;
        break;
    case kRle4:
        if (bpp != 4)
            return false;
        break;
    case kBitFields:
    case kAlphaBitFields:
        if (bpp != 16 && bpp != 32)
            return false;
        break;
    default:
        return false;
    }
    if (h.compression == kRgb && bpp == 16) {
        h.masks[0] = 0x7C00; // 5-5-5
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    }
    return uint64_t(h.width) * uint64_t(h.height) <= kMaxPixels;
}

void ReadPalette(const uint8_t* data, size_t size, const Header& h, BmpPalette& palette)
{
    for (auto& entry : palette)
        entry = { 0, 0, 0 };
    if (h.bitsPerPixel > 8)
        return;
    uint32_t count = h.colourCount ? std::min<uint32_t>(h.colourCount, 256) : 1u << h.bitsPerPixel;
    // Only the entries that lie before the pixel data and inside the file.
    const size_t end = std::min(size, std::max(h.dataOffset, h.paletteOffset));
    if (h.paletteOffset >= end)
        return;
    count = static_cast<uint32_t>(std::min<size_t>(count, (end - h.paletteOffset) / h.paletteEntrySize));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + h.paletteOffset + i * h.paletteEntrySize;
        palette[i] = { p[0], p[1], p[2] };
    }
}

// One colour channel taken out of a packed pixel through its mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m)
        : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint8_t operator()(uint32_t pixel) const
    {
        return max ? static_cast<uint8_t>(uint64_t((pixel & mask) >> shift) * 255 / max) : 0;
    }
};

uint8_t* PixelAt(Bitmap& out, const Header& h, int fileRow, int x)
{
    const int y = h.topDown ? fileRow : h.height - 1 - fileRow;
    return out.Row(y) + x * 3;
}

bool ReadUncompressed(const uint8_t* data, size_t size, const Header& h, const BmpPalette& palette, Bitmap& out)
{
    const uint64_t stride = ((uint64_t(h.width) * h.bitsPerPixel + 31) / 32) * 4;
    const uint64_t lastRow = (uint64_t(h.width) * h.bitsPerPixel + 7) / 8;
    // Some writers leave out the padding of the last row; nothing more may be missing.
    if (stride * (h.height - 1) + lastRow > size - h.dataOffset)
        return false;
    out.Resize(h.width, h.height, 24);
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    const bool plain32 = h.bitsPerPixel == 32 && h.compression == kRgb;
    for (int row = 0; row < h.height; ++row) {
        const uint8_t* src = data + h.dataOffset + row * stride;
        uint8_t* dst = PixelAt(out, h, row, 0);
        switch (h.bitsPerPixel) {
        case 1:
        case 4:
        case 8: {
            const int bpp = h.bitsPerPixel;
            const int perByte = 8 / bpp;
            const unsigned valueMask = (1u << bpp) - 1;
            for (int x = 0; x < h.width; ++x, dst += 3) {
                const int shift = 8 - bpp * (x % perByte + 1);
                const auto& colour = palette[(src[x / perByte] >> shift) & valueMask];
                std::memcpy(dst, colour.data(), 3);
            }
            break;
        }
        case 16:
            for (int x = 0; x < h.width; ++x, dst += 3, src += 2) {
                const uint32_t v = le::U16(src);
                dst[0] = blue(v);
                dst[1] = green(v);
                dst[2] = red(v);
            }
            break;
        case 24:
            std::memcpy(dst, src, size_t(h.width) * 3);
            break;
        case 32:
            for (int x = 0; x < h.width; ++x, dst += 3, src += 4) {
                if (plain32) { // blue, green, red, unused
                    std::memcpy(dst, src, 3);
                    continue;
                }
                const uint32_t v = le::U32(src);
                dst[0] = blue(v);
                dst[1] = green(v);
                dst[2] = red(v);
            }
            break;
        }
    }
    return true;
}

bool ReadRle(const uint8_t* data, size_t size, const Header& h, const BmpPalette& palette, Bitmap& out)
{
    const uint64_t available = size - h.dataOffset;
    if (uint64_t(h.width) * h.height > std::max(kRleMinPixelCap, available * kRlePixelsPerByte))
        return false;
    out.Resize(h.width, h.height, 24);
    DecodeBmpRle({ data + h.dataOffset, available }, { h.compression == kRle4, h.topDown }, palette, out);
    return true; // a short stream leaves the rest black, as Windows shows it
}

} // namespace

bool LoadBmpMemory(const uint8_t* data, size_t size, Bitmap& out)
{
    return GuardedLoad(out, [&] {
        Header header;
        if (!data || !ReadHeader(data, size, header))
            return false;
        BmpPalette palette;
        ReadPalette(data, size, header, palette);
        const bool rle = header.compression == kRle8 || header.compression == kRle4;
        return rle ? ReadRle(data, size, header, palette, out) : ReadUncompressed(data, size, header, palette, out);
    });
}

namespace {

// A plain 24-bit file (the kind the picture writer makes) is read from the
// file straight into the bitmap's rows, without a copy of the whole file in
// memory. False, with nothing read, for any other kind of file.
bool ReadPlain24(int fd, uint64_t fileSize, Bitmap& out)
{
    uint8_t head[kFileHeaderSize + kInfoHeaderSize + 12]; // with room for the masks the header reader may look at
    Header h;
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) || !ReadHeader(head, sizeof head, h)
        || h.compression != kRgb || h.bitsPerPixel != 24 || le::U32(head + 14) != kInfoHeaderSize)
        return false;
    const size_t stride = size_t(Bitmap::StrideFor(h.width, 24)), rowBytes = size_t(h.width) * 3;
    if (h.dataOffset + uint64_t(stride) * uint64_t(h.height) > fileSize)
        return false; // a short file: the general reader leaves the rest black
    out.Resize(h.width, h.height, 24);
    // The file's rows, bottom-up unless the height was negative, each into its row of the bitmap.
    std::vector<iovec> rows(size_t(h.height));
    for (int i = 0; i < h.height; ++i)
        rows[size_t(i)] = { out.Row(h.topDown ? i : h.height - 1 - i), stride };
    uint64_t at = h.dataOffset;
    for (size_t first = 0; first < rows.size();) {
        const int count = int(std::min<size_t>(rows.size() - first, IOV_MAX));
        const ssize_t n = ::preadv(fd, rows.data() + first, count, off_t(at));
        if (n <= 0 || size_t(n) % stride != 0) // a file shrinking under us: try the general reader
            return false;
        first += size_t(n) / stride;
        at += uint64_t(n);
    }
    for (int y = 0; y < h.height && stride > rowBytes; ++y)
        std::fill(out.Row(y) + rowBytes, out.Row(y) + stride, uint8_t(0));
    return true;
}

} // namespace

bool LoadBmpFile(const std::string& path, Bitmap& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st { };
    bool plain = false;
    if (fd >= 0) {
        plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
            && GuardedLoad(out, [&] { return ReadPlain24(fd, uint64_t(st.st_size), out); });
        ::close(fd);
    }
    return plain || LoadWholeFile(path, out, LoadBmpMemory);
}

std::array<uint8_t, kBmpHeadersSize> BmpHeaders(int width, int height, int bitsPerPixel, uint32_t pixelsPerMetre)
{
    const size_t pixelBytes = size_t(Bitmap::StrideFor(width, bitsPerPixel)) * height;
    std::array<uint8_t, kBmpHeadersSize> h {};
    static_assert(kBmpHeadersSize == kFileHeaderSize + kInfoHeaderSize);
    uint8_t* p = h.data();
    p[0] = 'B';
    p[1] = 'M';
    le::Put32(p + 2, static_cast<uint32_t>(h.size() + pixelBytes));
    le::Put32(p + 10, static_cast<uint32_t>(h.size()));
    uint8_t* info = p + kFileHeaderSize;
    le::Put32(info, kInfoHeaderSize);
    le::Put32(info + 4, static_cast<uint32_t>(width));
    le::Put32(info + 8, static_cast<uint32_t>(height)); // positive: rows bottom-up
    le::Put16(info + 12, 1);
    le::Put16(info + 14, static_cast<uint32_t>(bitsPerPixel));
    le::Put32(info + 16, kRgb);
    le::Put32(info + 20, static_cast<uint32_t>(pixelBytes));
    le::Put32(info + 24, pixelsPerMetre);
    le::Put32(info + 28, pixelsPerMetre);
    return h;
}

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap)
{
    const auto headers = BmpHeaders(bitmap.Width(), bitmap.Height(), bitmap.BitsPerPixel(), PixelsPerMetre(72));
    const size_t offset = headers.size();
    std::vector<uint8_t> file(offset + size_t(bitmap.Stride()) * bitmap.Height(), 0);
    uint8_t* p = file.data();
    std::memcpy(p, headers.data(), offset);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(p + offset + size_t(bitmap.Height() - 1 - y) * bitmap.Stride(), bitmap.Row(y), bitmap.Stride());
    return file;
}

bool SaveBmpFile(const std::string& path, const Bitmap& bitmap)
{
    SaveOptions options;
    options.format = SaveFormat::Bmp;
    return SavePicture(path, bitmap, options).Ok();
}

} // namespace imaging
