#include "jpegtools/MpfIndex.h"

#include <cstring>

#include "jpegtools/JpegSegments.h"

namespace jpegtools {

namespace {

constexpr uint16_t kMpEntryTag = 0xB002;
constexpr uint16_t kUndefined = 7;
constexpr size_t kEntrySize = 16;

uint32_t Get(const uint8_t* p, int bytes, bool little)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[little ? bytes - 1 - i : i];
    return v;
}

} // namespace

MpfFound ParseMpfSegment(const uint8_t* content, size_t size, size_t at, MpfIndex& index)
{
    if (size < 4 || std::memcmp(content, "MPF\0", 4) != 0)
        return MpfFound::None;
    const uint8_t* h = content + 4;
    const size_t n = size - 4; // the index, from its byte-order mark
    const auto inside = [n](uint64_t off, uint64_t len) { return off <= n && len <= n - off; };
    if (n < 8)
        return MpfFound::Broken;
    if (h[0] == 'I' && h[1] == 'I')
        index.little = true;
    else if (h[0] == 'M' && h[1] == 'M')
        index.little = false;
    else
        return MpfFound::Broken;
    const bool le = index.little;
    const uint32_t ifd = Get(h + 4, 4, le);
    if (!inside(ifd, 2))
        return MpfFound::Broken;
    const uint32_t count = Get(h + ifd, 2, le);
    if (!inside(uint64_t(ifd) + 2, 12ull * count))
        return MpfFound::Broken;
    index.base = at + 4;
    index.entries.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = h + ifd + 2 + 12 * i;
        if (Get(e, 2, le) != kMpEntryTag)
            continue;
        const uint32_t bytes = Get(e + 4, 4, le), off = Get(e + 8, 4, le);
        if (Get(e + 2, 2, le) != kUndefined || bytes % kEntrySize != 0 || bytes <= 4 || !inside(off, bytes))
            return MpfFound::Broken;
        for (uint32_t k = 0; k < bytes / kEntrySize; ++k) {
            const size_t entry = off + k * kEntrySize;
            MpfEntry m;
            m.size = Get(h + entry + 4, 4, le);
            m.offset = Get(h + entry + 8, 4, le);
            m.sizeAt = index.base + entry + 4;
            m.offsetAt = index.base + entry + 8;
            index.entries.push_back(m);
        }
        return MpfFound::Index;
    }
    // Only the attributes of one picture (as the further pictures carry them): no index.
    return MpfFound::None;
}

MpfFound FindMpfIndex(const uint8_t* data, size_t size, MpfIndex& index)
{
    metadata::FileReader reader(data, size);
    for (const JpegSegment& s : WalkSegments(reader).segments)
        if (s.code == kAPP2 && s.identifier == "MPF") {
            index.segment = static_cast<size_t>(s.offset);
            return ParseMpfSegment(data + s.dataOffset, s.length - 2u, static_cast<size_t>(s.dataOffset), index);
        }
    return MpfFound::None;
}

void PutMpfField(uint8_t* data, const MpfIndex& index, size_t fieldAt, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[fieldAt + (index.little ? i : 3 - i)] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace jpegtools
