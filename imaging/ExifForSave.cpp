/*
 * Edits a copy of an Exif TIFF block through Block, which reads and writes numbers in the block's
 * own byte order and ignores any access outside it. ExifForSavedPicture overwrites orientation,
 * size and resolution values where they stand and ends the directory chain after IFD0, blanking
 * IFD1 and its picture. ExifResolution and DescriptiveEntries only read. Each entry point copies
 * its input first, because Block holds a non-const reference.
 */
#include "imaging/ExifForSave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace imaging {

namespace {

enum : uint16_t {
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kIfd = 13,
    kImageWidth = 256,
    kImageLength = 257,
    kOrientation = 274,
    kXResolution = 282,
    kYResolution = 283,
    kResolutionUnit = 296,
    kStripOffsets = 273,
    kStripByteCounts = 279,
    kThumbnailStart = 513,
    kThumbnailLength = 514,
    kExifDirectory = 34665,
    kGpsDirectory = 34853,
    kPixelX = 40962,
    kPixelY = 40963,
};

// Reads and writes numbers of a TIFF block in its byte order, refusing
// anything outside it.
class Block {
public:
    // little_ must be set before Get runs, because the check that bytes 2 and 3 hold 42 reads them
    // in that order.
    explicit Block(std::vector<uint8_t>& bytes)
        : b_(bytes)
    {
        little_ = b_.size() >= 8 && b_[0] == 'I' && b_[1] == 'I';
        valid_ = b_.size() >= 8 && (little_ || (b_[0] == 'M' && b_[1] == 'M')) && Get(2, 2) == 42u;
    }
    bool Valid() const { return valid_; }
    // Compares `size` with the room left after `at` instead of adding the two, so a huge `at` or
    // `size` cannot wrap around.
    bool Holds(uint64_t at, uint64_t size) const { return at <= b_.size() && size <= b_.size() - at; }

    std::optional<uint32_t> Get(uint64_t at, int size) const
    {
        if (!Holds(at, uint64_t(size)))
            return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= uint32_t(b_[at + i]) << (8 * (little_ ? i : size - 1 - i));
        return v;
    }
    void Set(uint64_t at, int size, uint32_t v)
    {
        if (Holds(at, uint64_t(size)))
            for (int i = 0; i < size; ++i)
                b_[at + i] = uint8_t(v >> (8 * (little_ ? i : size - 1 - i)));
    }
    void Blank(uint64_t at, uint64_t size)
    {
        if (Holds(at, size))
            std::fill_n(b_.begin() + ptrdiff_t(at), size, uint8_t(0));
    }

    // The entries of the directory at `at` as (tag, entry offset); none when it does not fit.
    std::vector<std::pair<uint16_t, uint64_t>> Entries(uint64_t at) const
    {
        std::vector<std::pair<uint16_t, uint64_t>> out;
        const auto count = Get(at, 2);
        // The count, every 12-byte entry and the 4-byte next link must all fit, so each Get in the
        // loop below succeeds and may be dereferenced.
        if (!count || !Holds(at, 2 + 12ull * *count + 4))
            return out;
        for (uint32_t i = 0; i < *count; ++i)
            out.emplace_back(uint16_t(*Get(at + 2 + 12ull * i, 2)), at + 2 + 12ull * i);
        return out;
    }
    // The next-directory link sits right after the last entry; a count that cannot be read counts
    // as 0.
    uint64_t NextLinkAt(uint64_t at) const { return at + 2 + 12ull * Get(at, 2).value_or(0); }
    uint16_t TypeAt(uint64_t entry) const { return uint16_t(Get(entry + 2, 2).value_or(0)); }
    // A one-value SHORT or LONG entry's value.
    std::optional<uint32_t> Value(uint64_t entry) const
    {
        const uint16_t type = TypeAt(entry);
        // Only a count of 1 qualifies. A SHORT's value is the first two bytes of the four-byte
        // value field.
        if (Get(entry + 4, 4) != 1u || (type != kShort && type != kLong && type != kIfd))
            return std::nullopt;
        return Get(entry + 8, type == kShort ? 2 : 4);
    }
    // Sets a one-value SHORT or LONG entry, making a SHORT a LONG when the value needs it.
    void SetValue(uint64_t entry, uint32_t v)
    {
        if (!Value(entry))
            return;
        // A SHORT that keeps its type has the whole field zeroed first, so no stale high bytes
        // remain. A larger value turns the entry into a LONG, for example a width of 70000 in a
        // SHORT ImageWidth.
        if (TypeAt(entry) == kShort && v <= 0xFFFF) {
            Set(entry + 8, 4, 0);
            Set(entry + 8, 2, v);
        } else {
            Set(entry + 2, 2, kLong);
            Set(entry + 8, 4, v);
        }
    }
    void SetRational(uint64_t entry, uint32_t numerator)
    {
        if (TypeAt(entry) != kRational || Get(entry + 4, 4) != 1u)
            return;
        // The RATIONAL's eight bytes lie at the offset held in the value field. They are rewritten
        // as numerator/1, and nothing changes when that offset leaves the block.
        if (const auto at = Get(entry + 8, 4); at && Holds(*at, 8)) {
            Set(*at, 4, numerator);
            Set(*at + 4, 4, 1);
        }
    }

    // A one-value RATIONAL entry's value; none when it is not one or its denominator is 0.
    std::optional<double> Rational(uint64_t entry) const
    {
        if (TypeAt(entry) != kRational || Get(entry + 4, 4) != 1u)
            return std::nullopt;
        const auto at = Get(entry + 8, 4);
        const auto numerator = at ? Get(*at, 4) : std::nullopt;
        const auto denominator = at ? Get(*at + 4, 4) : std::nullopt;
        // A zero denominator is refused rather than divided by.
        if (!numerator || !denominator || *denominator == 0)
            return std::nullopt;
        return double(*numerator) / *denominator;
    }

private:
    std::vector<uint8_t>& b_;
    bool little_ = true;
    bool valid_ = false;
};

// Blanks IFD1 and the picture it points at (a JPEG thumbnail, or one strip).
void BlankThumbnail(Block& block, uint64_t ifd1)
{
    const auto entries = block.Entries(ifd1);
    if (entries.empty())
        return;
    std::optional<uint32_t> start, length;
    for (const auto& [tag, entry] : entries) {
        // Either the JPEG thumbnail's offset and length or a single strip's offset and byte count
        // are taken; the last matching entry wins.
        if (tag == kThumbnailStart || tag == kStripOffsets)
            start = block.Value(entry);
        if (tag == kThumbnailLength || tag == kStripByteCounts)
            length = block.Value(entry);
    }
    if (start && length)
        block.Blank(*start, *length);
    // Zeroes everything from IFD1 through its own 4-byte next link.
    block.Blank(ifd1, block.NextLinkAt(ifd1) + 4 - ifd1);
}

} // namespace

bool IsLittleEndianBlock(const std::vector<uint8_t>& block)
{
    return block.size() >= 2 && block[0] == 'I' && block[1] == 'I';
}

std::vector<uint8_t> ExifForSavedPicture(const std::vector<uint8_t>& source, int width, int height, int dotsPerInch)
{
    std::vector<uint8_t> copy = source;
    Block block(copy);
    // IFD0's offset is the LONG at byte 4 of the header.
    const auto ifd0 = block.Valid() ? block.Get(4, 4) : std::nullopt;
    const auto entries = ifd0 ? block.Entries(*ifd0) : decltype(block.Entries(0)) {};
    if (entries.empty())
        return {};
    // Entries whose type or count do not match stay as they are, since SetValue and SetRational do
    // nothing for them.
    for (const auto& [tag, entry] : entries) {
        if (tag == kOrientation)
            block.SetValue(entry, 1);
        else if (tag == kImageWidth || tag == kImageLength)
            block.SetValue(entry, uint32_t(tag == kImageWidth ? width : height));
        else if (tag == kXResolution || tag == kYResolution)
            block.SetRational(entry, uint32_t(dotsPerInch));
        else if (tag == kResolutionUnit)
            block.SetValue(entry, 2); // inches
        else if (tag == kExifDirectory)
            if (const auto exif = block.Value(entry))
                for (const auto& [exifTag, exifEntry] : block.Entries(*exif))
                    if (exifTag == kPixelX || exifTag == kPixelY)
                        block.SetValue(exifEntry, uint32_t(exifTag == kPixelX ? width : height));
    }
    const uint64_t link = block.NextLinkAt(*ifd0);
    // An IFD1 offset of 0 means there is no IFD1. An offset equal to IFD0 is skipped so that IFD0
    // itself is not blanked.
    if (const auto ifd1 = block.Get(link, 4); ifd1 && *ifd1 != 0 && *ifd1 != *ifd0)
        BlankThumbnail(block, *ifd1);
    // Writing 0 into the link ends the chain after IFD0, whether or not IFD1 was blanked.
    block.Set(link, 4, 0);
    return copy;
}

bool ExifResolution(const std::vector<uint8_t>& source, int& x, int& y)
{
    std::vector<uint8_t> copy = source;
    Block block(copy);
    const auto ifd0 = block.Valid() ? block.Get(4, 4) : std::nullopt;
    if (!ifd0)
        return false;
    std::optional<double> rx, ry;
    // A missing ResolutionUnit counts as inches.
    uint32_t unit = 2;
    for (const auto& [tag, entry] : block.Entries(*ifd0)) {
        if (tag == kXResolution)
            rx = block.Rational(entry);
        else if (tag == kYResolution)
            ry = block.Rational(entry);
        else if (tag == kResolutionUnit)
            unit = block.Value(entry).value_or(2);
    }
    // Unit 3 means per centimetre and is scaled by 2.54; any unit other than 2 or 3 gives 0, and
    // the call fails. For example, 118/1 per centimetre gives 299.72, which rounds to 300.
    const double factor = unit == 3 ? 2.54 : unit == 2 ? 1 : 0;
    // After scaling, both values must lie in 1..65535 dots per inch.
    if (!rx || !ry || factor == 0 || *rx * factor < 1 || *ry * factor < 1 || *rx * factor > 65535
        || *ry * factor > 65535)
        return false;
    x = int(std::nearbyint(*rx * factor));
    y = int(std::nearbyint(*ry * factor));
    return true;
}

bool IsDescriptiveTag(uint16_t tag)
{
    static constexpr uint16_t kDescriptive[] = { 269, 270, 271, 272, 305, 306, 315, 316, 700, 33432, 33723 };
    // A linear search of the fixed list.
    return std::find(std::begin(kDescriptive), std::end(kDescriptive), tag) != std::end(kDescriptive);
}

std::vector<TiffEntryBytes> DescriptiveEntries(const std::vector<uint8_t>& source)
{
    std::vector<uint8_t> copy = source;
    Block block(copy);
    const auto ifd0 = block.Valid() ? block.Get(4, 4) : std::nullopt;
    std::vector<TiffEntryBytes> out;
    if (!ifd0)
        return out;
    for (const auto& [tag, entry] : block.Entries(*ifd0))
        if (IsDescriptiveTag(tag) || tag == kExifDirectory || tag == kGpsDirectory) {
            TiffEntryBytes e;
            e.tag = tag;
            // Entries already checked that all 12 bytes fit, so the entry is copied as stored,
            // with its byte order and value offset unchanged.
            std::memcpy(e.bytes.data(), copy.data() + entry, 12);
            out.push_back(e);
        }
    return out;
}

} // namespace imaging
