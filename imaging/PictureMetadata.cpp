#include "imaging/PictureMetadata.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "imaging/ExifFromTiff.h"
#include "imaging/LoadPicture.h"

namespace imaging {

namespace {

constexpr size_t kMaxProfileBytes = 64 << 20;

// Reads stretches of a file by offset.
class FileBytes {
public:
    explicit FileBytes(const std::string& path)
        : file_(std::fopen(path.c_str(), "rb"), &std::fclose)
    {
    }
    bool Open() const { return file_ != nullptr; }
    bool Read(uint64_t at, size_t size, std::vector<uint8_t>& out)
    {
        out.resize(size);
        return file_ && std::fseek(file_.get(), long(at), SEEK_SET) == 0
            && std::fread(out.data(), 1, size, file_.get()) == size;
    }

private:
    std::unique_ptr<FILE, int (*)(FILE*)> file_;
};

uint32_t BigEndian(const uint8_t* p, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = v << 8 | p[i];
    return v;
}

uint32_t LittleEndian(const uint8_t* p, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

int PerMetreToInch(uint32_t perMetre)
{
    return int(std::nearbyint(perMetre * 0.0254));
}

bool StartsWith(const std::vector<uint8_t>& data, const char* text, size_t size)
{
    return data.size() >= size && std::memcmp(data.data(), text, size) == 0;
}

// Markers up to the first scan: the JFIF density, the Exif block, the profile's pieces by number.
void ReadJpeg(FileBytes& file, PictureMetadata& out)
{
    std::map<int, std::vector<uint8_t>> pieces;
    std::vector<uint8_t> head, data;
    uint64_t at = 2;
    while (file.Read(at, 4, head) && head[0] == 0xFF) {
        const uint8_t code = head[1];
        if (code == 0xFF) { // a fill byte
            ++at;
            continue;
        }
        const uint32_t length = BigEndian(head.data() + 2, 2);
        if (code == 0xDA || code == 0xD9 || length < 2 || !file.Read(at + 4, length - 2, data))
            break;
        if (code == 0xE0 && StartsWith(data, "JFIF\0", 5) && data.size() >= 12 && data[7] != 0) {
            const double factor = data[7] == 2 ? 2.54 : 1.0; // dots per centimetre or per inch
            out.dotsPerInchX = int(std::nearbyint(BigEndian(&data[8], 2) * factor));
            out.dotsPerInchY = int(std::nearbyint(BigEndian(&data[10], 2) * factor));
        } else if (code == 0xE1 && out.exif.empty() && StartsWith(data, "Exif\0\0", 6)) {
            out.exif.assign(data.begin() + 6, data.end());
        } else if (code == 0xE2 && StartsWith(data, "ICC_PROFILE\0", 12) && data.size() > 14) {
            pieces[data[12]].assign(data.begin() + 14, data.end());
        }
        at += 2 + length;
    }
    // The pieces count from 1 without a gap, or the profile is not whole.
    int expected = 1;
    for (const auto& [number, piece] : pieces) {
        if (number != expected++) {
            out.iccProfile.clear();
            return;
        }
        out.iccProfile.insert(out.iccProfile.end(), piece.begin(), piece.end());
    }
}

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return out;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    int result = Z_OK;
    while (result == Z_OK && out.size() < kMaxProfileBytes) {
        const size_t done = out.size();
        out.resize(done + 65536);
        z.next_out = out.data() + done;
        z.avail_out = 65536;
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(done + 65536 - z.avail_out);
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        out.clear();
    return out;
}

void ReadPng(FileBytes& file, PictureMetadata& out)
{
    std::vector<uint8_t> head, data;
    for (uint64_t at = 8; file.Read(at, 8, head);) {
        const uint32_t length = BigEndian(head.data(), 4);
        const std::string type(head.begin() + 4, head.end());
        if (type == "IEND")
            break;
        if ((type == "pHYs" || type == "iCCP" || type == "eXIf") && length <= kMaxProfileBytes) {
            if (!file.Read(at + 8, length, data))
                break;
            if (type == "pHYs" && data.size() == 9 && data[8] == 1) {
                out.dotsPerInchX = PerMetreToInch(BigEndian(&data[0], 4));
                out.dotsPerInchY = PerMetreToInch(BigEndian(&data[4], 4));
            } else if (type == "eXIf") {
                out.exif = data;
            } else if (type == "iCCP") {
                const auto end = std::find(data.begin(), data.end(), 0);
                if (end + 2 <= data.end() && end[1] == 0) // the name, then deflate
                    out.iccProfile = Inflate(&*(end + 2), size_t(data.end() - (end + 2)));
            }
        }
        at += 12 + uint64_t(length);
    }
}

// The Exif data a TIFF file (or a raw file built like one) keeps in its own directories, as a block.
std::vector<uint8_t> TiffExifBlock(FileBytes& file)
{
    return ExifBlockFromTiff(
        [&file](uint64_t offset, size_t size, std::vector<uint8_t>& out) { return file.Read(offset, size, out); });
}

// The first directory's resolution and profile, and the Exif data.
void ReadTiff(FileBytes& file, PictureMetadata& out)
{
    out.exif = TiffExifBlock(file);
    std::vector<uint8_t> head, entries, value;
    if (!file.Read(0, 8, head))
        return;
    const bool little = head[0] == 'I';
    const auto number
        = [little](const uint8_t* p, int size) { return little ? LittleEndian(p, size) : BigEndian(p, size); };
    const uint32_t directory = number(&head[4], 4);
    if (!file.Read(directory, 2, head))
        return;
    const uint32_t count = number(head.data(), 2);
    if (!file.Read(directory + 2, size_t(count) * 12, entries))
        return;
    double x = 0, y = 0, unit = 2;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = &entries[size_t(i) * 12];
        const uint32_t tag = number(e, 2), type = number(e + 2, 2), n = number(e + 4, 4), where = number(e + 8, 4);
        if ((tag == 282 || tag == 283) && type == 5 && file.Read(where, 8, value)) {
            const uint32_t denominator = number(&value[4], 4);
            (tag == 282 ? x : y) = denominator ? double(number(&value[0], 4)) / denominator : 0;
        } else if (tag == 296 && type == 3) {
            unit = number(e + 8, 2);
        } else if (tag == 34675 && n > 4 && n <= kMaxProfileBytes && file.Read(where, n, value)) {
            out.iccProfile = value;
        }
    }
    const double factor = unit == 3 ? 2.54 : unit == 2 ? 1 : 0;
    out.dotsPerInchX = int(std::nearbyint(x * factor));
    out.dotsPerInchY = int(std::nearbyint(y * factor));
}

} // namespace

bool ReadPictureMetadata(const std::string& path, PictureMetadata& out)
{
    out = PictureMetadata();
    FileBytes file(path);
    std::vector<uint8_t> head;
    if (!file.Open() || !file.Read(0, 8, head))
        return false;
    switch (SniffPictureFormat(head.data(), head.size())) {
    case PictureFormat::Jpeg:
        ReadJpeg(file, out);
        return true;
    case PictureFormat::Png:
        ReadPng(file, out);
        return true;
    case PictureFormat::Tiff:
        ReadTiff(file, out);
        return true;
    case PictureFormat::Bmp:
        if (file.Read(38, 8, head)) {
            out.dotsPerInchX = PerMetreToInch(LittleEndian(&head[0], 4));
            out.dotsPerInchY = PerMetreToInch(LittleEndian(&head[4], 4));
        }
        return true;
    case PictureFormat::Pcx:
        if (file.Read(12, 4, head)) {
            out.dotsPerInchX = int(LittleEndian(&head[0], 2));
            out.dotsPerInchY = int(LittleEndian(&head[2], 2));
        }
        return true;
    case PictureFormat::Raw:
        // A raw file built like a TIFF file gives its Exif data; its first
        // directory's resolution and profile are not the preview's.
        if (head[0] == head[1] && (head[0] == 'I' || head[0] == 'M'))
            out.exif = TiffExifBlock(file);
        return true;
    case PictureFormat::Heif:
    case PictureFormat::Avif:
    case PictureFormat::WebP:
    case PictureFormat::Jxl:
    case PictureFormat::Unknown:
        break; // nothing a saved picture takes over
    }
    return false;
}

} // namespace imaging
