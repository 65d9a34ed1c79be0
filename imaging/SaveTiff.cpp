// TIFF: baseline RGB, uncompressed, in strips of about 256 KB, with the
// resolution, Orientation 1, an ICC profile and the source's Exif data. The
// Exif block is put at the very start of the file: its own header becomes the
// file's header, so every offset inside it (maker's notes included) points
// where it did; the file's one directory, behind the pixels, takes over the
// block's descriptive IFD0 entries and its Exif and GPS pointers as they stand.

#include <algorithm>
#include <vector>

#include "imaging/ExifForSave.h"
#include "imaging/SaveEncoders.h"

namespace imaging {

namespace {

enum : uint16_t { kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

constexpr size_t kStripBytes = 256 * 1024;

class Writer {
public:
    explicit Writer(bool little)
        : little_(little)
    {
    }
    void Put16(uint8_t* p, uint32_t v) const
    {
        for (int i = 0; i < 2; ++i)
            p[i] = uint8_t(v >> (8 * (little_ ? i : 1 - i)));
    }
    void Put32(uint8_t* p, uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(v >> (8 * (little_ ? i : 3 - i)));
    }

private:
    bool little_;
};

uint64_t Even(uint64_t n)
{
    return n + (n & 1);
}

class TiffEncoder final : public RowEncoder {
public:
    explicit TiffEncoder(const EncodeSpec& spec)
        : spec_(spec)
        , out_(spec.exif.empty() || IsLittleEndianBlock(spec.exif))
        , rowBytes_(uint64_t(spec.width) * 3)
    {
        rowsPerStrip_ = int(std::clamp<uint64_t>(kStripBytes / rowBytes_, 1, uint64_t(spec.height)));
        strips_ = (spec.height + rowsPerStrip_ - 1) / rowsPerStrip_;
        // Header (or the Exif block), pixels, the directory's values, the directory.
        pixelsAt_ = Even(spec.exif.empty() ? 8 : spec.exif.size());
        valuesAt_ = Even(pixelsAt_ + rowBytes_ * uint64_t(spec.height));
        bitsAt_ = valuesAt_;
        resolutionAt_ = bitsAt_ + 6;
        offsetsAt_ = resolutionAt_ + 16;
        countsAt_ = offsetsAt_ + (strips_ > 1 ? 4ull * strips_ : 0);
        profileAt_ = countsAt_ + (strips_ > 1 ? 4ull * strips_ : 0);
        directoryAt_ = Even(profileAt_ + spec.iccProfile.size());
    }

    bool Begin(SaveSink& sink) override
    {
        entries_ = DirectoryEntries();
        if (directoryAt_ + 2 + 12 * entries_.size() + 4 > UINT32_MAX) {
            error_ = "TIFF 形式で保存できる画像は 4 GB までです。";
            return false;
        }
        std::vector<uint8_t> head = spec_.exif;
        if (head.empty()) {
            head = { 'I', 'I', 42, 0, 0, 0, 0, 0 };
        }
        head.resize(pixelsAt_, 0);
        out_.Put32(head.data() + 4, uint32_t(directoryAt_));
        return sink.Put(head.data(), head.size());
    }

    bool Rows(SaveSink& sink, const uint8_t* rows, int count, size_t stride) override
    {
        rgb_.resize(rowBytes_ * size_t(count));
        for (int i = 0; i < count; ++i)
            CopyRgbRow(
                rows + stride * size_t(i), spec_.bytesPerPixel, rgb_.data() + rowBytes_ * size_t(i), spec_.width);
        return sink.Put(rgb_.data(), rgb_.size());
    }

    bool End(SaveSink& sink) override
    {
        std::vector<uint8_t> tail(directoryAt_ + 2 + 12 * entries_.size() + 4 - (pixelsAt_ + rowBytes_ * spec_.height));
        const uint64_t base = pixelsAt_ + rowBytes_ * spec_.height;
        const auto at = [&](uint64_t offset) { return tail.data() + (offset - base); };
        for (int i = 0; i < 3; ++i)
            out_.Put16(at(bitsAt_ + 2 * i), 8);
        for (int i = 0; i < 2; ++i) {
            out_.Put32(at(resolutionAt_ + 8 * i), uint32_t(spec_.dotsPerInch));
            out_.Put32(at(resolutionAt_ + 8 * i + 4), 1);
        }
        if (strips_ > 1)
            for (int s = 0; s < strips_; ++s) {
                out_.Put32(at(offsetsAt_ + 4ull * s), uint32_t(StripOffset(s)));
                out_.Put32(at(countsAt_ + 4ull * s), uint32_t(StripBytes(s)));
            }
        std::copy(spec_.iccProfile.begin(), spec_.iccProfile.end(), at(profileAt_));
        uint8_t* d = at(directoryAt_);
        out_.Put16(d, uint32_t(entries_.size()));
        for (size_t i = 0; i < entries_.size(); ++i)
            std::copy(entries_[i].bytes.begin(), entries_[i].bytes.end(), d + 2 + 12 * i);
        // The link to a next directory stays 0: this is the only one.
        return sink.Put(tail.data(), tail.size());
    }

private:
    uint64_t StripOffset(int s) const { return pixelsAt_ + uint64_t(s) * rowsPerStrip_ * rowBytes_; }
    uint64_t StripBytes(int s) const
    {
        return uint64_t(std::min(rowsPerStrip_, spec_.height - s * rowsPerStrip_)) * rowBytes_;
    }

    TiffEntryBytes Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) const
    {
        TiffEntryBytes e;
        e.tag = tag;
        out_.Put16(e.bytes.data(), tag);
        out_.Put16(e.bytes.data() + 2, type);
        out_.Put32(e.bytes.data() + 4, count);
        if (type == kShort && count == 1)
            out_.Put16(e.bytes.data() + 8, value);
        else
            out_.Put32(e.bytes.data() + 8, value);
        return e;
    }

    // Ours and the block's descriptive ones, sorted by tag as the format wants them.
    std::vector<TiffEntryBytes> DirectoryEntries() const
    {
        const bool one = strips_ == 1;
        std::vector<TiffEntryBytes> e = {
            Entry(256, kLong, 1, uint32_t(spec_.width)), // ImageWidth
            Entry(257, kLong, 1, uint32_t(spec_.height)), // ImageLength
            Entry(258, kShort, 3, uint32_t(bitsAt_)), // BitsPerSample 8, 8, 8
            Entry(259, kShort, 1, 1), // Compression: none
            Entry(262, kShort, 1, 2), // PhotometricInterpretation: RGB
            Entry(273, kLong, uint32_t(strips_), uint32_t(one ? pixelsAt_ : offsetsAt_)), // StripOffsets
            Entry(274, kShort, 1, 1), // Orientation: as stored
            Entry(277, kShort, 1, 3), // SamplesPerPixel
            Entry(278, kLong, 1, uint32_t(rowsPerStrip_)), // RowsPerStrip
            Entry(279, kLong, uint32_t(strips_), uint32_t(one ? StripBytes(0) : countsAt_)), // StripByteCounts
            Entry(282, kRational, 1, uint32_t(resolutionAt_)), // XResolution
            Entry(283, kRational, 1, uint32_t(resolutionAt_ + 8)), // YResolution
            Entry(284, kShort, 1, 1), // PlanarConfiguration: chunky
            Entry(296, kShort, 1, 2), // ResolutionUnit: inch
        };
        if (!spec_.iccProfile.empty())
            e.push_back(Entry(34675, kUndefined, uint32_t(spec_.iccProfile.size()), uint32_t(profileAt_)));
        if (!spec_.exif.empty())
            for (const TiffEntryBytes& kept : DescriptiveEntries(spec_.exif))
                e.push_back(kept);
        std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
        return e;
    }

    EncodeSpec spec_;
    Writer out_;
    uint64_t rowBytes_;
    int rowsPerStrip_ = 1, strips_ = 1;
    uint64_t pixelsAt_ = 8, valuesAt_ = 0, bitsAt_ = 0, resolutionAt_ = 0, offsetsAt_ = 0, countsAt_ = 0,
             profileAt_ = 0, directoryAt_ = 0;
    std::vector<TiffEntryBytes> entries_;
    std::vector<uint8_t> rgb_;
};

} // namespace

std::unique_ptr<RowEncoder> MakeTiffEncoder(const EncodeSpec& spec)
{
    return std::make_unique<TiffEncoder>(spec);
}

} // namespace imaging
