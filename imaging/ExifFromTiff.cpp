#include "imaging/ExifFromTiff.h"

#include <algorithm>
#include <optional>

#include "imaging/ExifForSave.h"

namespace imaging {

namespace {

constexpr uint16_t kExifPointer = 34665;
constexpr uint16_t kGpsPointer = 34853;
constexpr uint16_t kInteropPointer = 40965;
constexpr uint16_t kMakerNote = 37500;
constexpr uint16_t kXmp = 700;
constexpr uint16_t kIptc = 33723;
constexpr uint32_t kMaxEntries = 1000;

// Entries of the first directory the block takes: those that describe the
// photo, and the orientation and resolution, which a save sets for its picture.
bool Carried(uint16_t tag)
{
    return IsDescriptiveTag(tag) || tag == 274 || tag == 282 || tag == 283 || tag == 296;
}

struct ByteOrder {
    bool little = true;
    uint32_t Get(const uint8_t* p, int size) const
    {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= uint32_t(p[little ? i : size - 1 - i]) << (8 * i);
        return v;
    }
    void Put(uint8_t* p, uint32_t v, int size) const
    {
        for (int i = 0; i < size; ++i)
            p[little ? i : size - 1 - i] = uint8_t(v >> (8 * i));
    }
};

// An entry with its value's bytes, or the directory it points to.
struct Value {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes; // in the file's byte order
    int child = -1; // the directory a pointer entry points to
};

using Directory = std::vector<Value>;

class Gatherer {
public:
    Gatherer(const ReadFileBytes& read, ByteOrder order)
        : read_(read)
        , order_(order)
    {
    }

    // The entries of the directory at `offset` that `keep` accepts, with their
    // values; pointers are left as entries with their offset for the caller.
    template <class Keep> std::optional<Directory> Read(uint32_t offset, Keep keep)
    {
        std::vector<uint8_t> head, entries;
        if (!read_(offset, 2, head))
            return std::nullopt;
        const uint32_t count = order_.Get(head.data(), 2);
        if (count == 0 || count > kMaxEntries || !read_(uint64_t(offset) + 2, size_t(count) * 12, entries))
            return std::nullopt;
        Directory directory;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = &entries[size_t(i) * 12];
            Value v;
            v.tag = uint16_t(order_.Get(e, 2));
            v.type = uint16_t(order_.Get(e + 2, 2));
            v.count = order_.Get(e + 4, 4);
            const size_t unit = TiffTypeSize(v.type);
            if (!keep(v.tag) || unit == 0 || v.count == 0 || v.count > kMaxExifBlockBytes / unit)
                continue;
            const size_t size = unit * v.count;
            if (size <= 4)
                v.bytes.assign(e + 8, e + 8 + size);
            else if (!read_(order_.Get(e + 8, 4), size, v.bytes))
                continue; // a value beyond the file: the entry goes
            directory.push_back(std::move(v));
        }
        std::sort(directory.begin(), directory.end(), [](const Value& a, const Value& b) { return a.tag < b.tag; });
        return directory;
    }

    // The offset a pointer entry holds, when it is one.
    std::optional<uint32_t> PointerOf(const Value& v) const
    {
        if ((v.type != 4 && v.type != 13) || v.count != 1)
            return std::nullopt;
        return order_.Get(v.bytes.data(), 4);
    }

private:
    const ReadFileBytes& read_;
    ByteOrder order_;
};

size_t Padded(size_t size)
{
    return size + (size & 1);
}

// The block: header, then each directory followed by the values that do not
// fit in its entries; directory 0 is the first.
std::vector<uint8_t> Lay(const std::vector<Directory>& directories, ByteOrder order)
{
    std::vector<size_t> at(directories.size());
    size_t size = 8;
    for (size_t d = 0; d < directories.size(); ++d) {
        at[d] = size;
        size += 2 + 12 * directories[d].size() + 4;
        for (const Value& v : directories[d])
            if (v.child < 0 && v.bytes.size() > 4)
                size += Padded(v.bytes.size());
    }
    if (size > kMaxExifBlockBytes)
        return {};
    std::vector<uint8_t> block(size, 0);
    block[0] = block[1] = order.little ? 'I' : 'M';
    order.Put(&block[2], 42, 2);
    order.Put(&block[4], 8, 4);
    for (size_t d = 0; d < directories.size(); ++d) {
        const Directory& directory = directories[d];
        uint8_t* entry = &block[at[d]];
        order.Put(entry, uint32_t(directory.size()), 2);
        entry += 2;
        size_t value = at[d] + 2 + 12 * directory.size() + 4; // the next directory: none (0)
        for (const Value& v : directory) {
            order.Put(entry, v.tag, 2);
            order.Put(entry + 2, v.child >= 0 ? 4 : v.type, 2);
            order.Put(entry + 4, v.child >= 0 ? 1 : v.count, 4);
            if (v.child >= 0) {
                order.Put(entry + 8, uint32_t(at[size_t(v.child)]), 4);
            } else if (v.bytes.size() <= 4) {
                std::copy(v.bytes.begin(), v.bytes.end(), entry + 8);
            } else {
                order.Put(entry + 8, uint32_t(value), 4);
                std::copy(v.bytes.begin(), v.bytes.end(), block.begin() + ptrdiff_t(value));
                value += Padded(v.bytes.size());
            }
            entry += 12;
        }
    }
    return block;
}

// Drops the entry with `tag` from every directory; whether there was one.
bool Drop(std::vector<Directory>& directories, uint16_t tag)
{
    bool dropped = false;
    for (Directory& directory : directories) {
        const auto gone = std::remove_if(
            directory.begin(), directory.end(), [&](const Value& v) { return v.tag == tag && v.child < 0; });
        dropped |= gone != directory.end();
        directory.erase(gone, directory.end());
    }
    return dropped;
}

} // namespace

size_t TiffTypeSize(uint32_t type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4: // LONG
    case 9: // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5: // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

std::vector<uint8_t> ExifBlockFromTiff(const ReadFileBytes& read)
{
    std::vector<uint8_t> head;
    if (!read(0, 8, head) || head[0] != head[1] || (head[0] != 'I' && head[0] != 'M'))
        return {};
    const ByteOrder order { head[0] == 'I' };
    Gatherer gather(read, order);
    const auto first = gather.Read(
        order.Get(&head[4], 4), [](uint16_t tag) { return Carried(tag) || tag == kExifPointer || tag == kGpsPointer; });
    if (!first)
        return {};

    // The first directory, then the Exif, interoperability and GPS directories it leads to.
    std::vector<Directory> directories { *first };
    const auto follow = [&](size_t parent, uint16_t pointer, auto keep) {
        for (Value& v : directories[parent]) {
            if (v.tag != pointer)
                continue;
            const std::optional<uint32_t> offset = gather.PointerOf(v);
            std::optional<Directory> child = offset ? gather.Read(*offset, keep) : std::nullopt;
            if (!child || child->empty())
                return; // the pointer is dropped below
            v.child = int(directories.size());
            directories.push_back(std::move(*child));
            return;
        }
    };
    // Inside the Exif directory only the interoperability pointer leads on;
    // other pointers and thumbnail offsets would point nowhere in the block.
    const auto plain
        = [](uint16_t tag) { return tag != 513 && tag != 514 && tag != kExifPointer && tag != kGpsPointer; };
    follow(0, kExifPointer, plain);
    const size_t exif = directories.size() > 1 ? 1 : 0;
    if (exif)
        follow(exif, kInteropPointer, [&](uint16_t tag) { return plain(tag) && tag != kInteropPointer; });
    follow(0, kGpsPointer, [&](uint16_t tag) { return plain(tag) && tag != kInteropPointer; });
    if (directories.size() == 1)
        return {}; // no Exif or GPS directory: nothing the camera recorded
    // Pointers whose directory could not be read, and entries of type IFD left in a directory.
    for (Directory& directory : directories)
        directory.erase(
            std::remove_if(directory.begin(), directory.end(),
                [](const Value& v) {
                    return v.child < 0
                        && (v.type == 13 || v.tag == kExifPointer || v.tag == kGpsPointer || v.tag == kInteropPointer);
                }),
            directory.end());

    // Too large for a segment: without the maker's note, then without XMP and IPTC.
    std::vector<uint8_t> block = Lay(directories, order);
    for (const uint16_t tag : { kMakerNote, kXmp, kIptc })
        if (block.empty() && Drop(directories, tag))
            block = Lay(directories, order);
    return block;
}

} // namespace imaging
