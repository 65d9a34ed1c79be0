#include "jpegtools/TrailerAfterTurn.h"

#include <algorithm>

#include "jpegtools/MpfIndex.h"

namespace jpegtools {

namespace {

// One further picture inside the trailer, before and after.
struct Picture {
    size_t from = 0, to = 0; // in the source
    size_t newFrom = 0, newSize = 0; // in the turned file
    std::vector<uint8_t> turned; // empty: carried over as it was
};

} // namespace

void KeepTrailer(const uint8_t* source, size_t size, size_t sourceEnd, std::vector<uint8_t>& head, size_t firstSize,
    std::vector<uint8_t>& trailer, const TrailerPictureTurn& turnPicture)
{
    MpfIndex before, after;
    const bool indexed = FindMpfIndex(source, sourceEnd, before) == MpfFound::Index
        && FindMpfIndex(head.data(), head.size(), after) == MpfFound::Index
        && before.entries.size() == after.entries.size();

    // The pictures the index places in the trailer, in file order, none overlapping another.
    std::vector<Picture> pictures;
    if (indexed)
        for (const MpfEntry& e : before.entries) {
            const uint64_t from = before.base + uint64_t(e.offset);
            if (e.offset != 0 && e.size != 0 && from >= sourceEnd && e.size <= size - std::min<uint64_t>(from, size)) {
                Picture& p = pictures.emplace_back();
                p.from = static_cast<size_t>(from);
                p.to = static_cast<size_t>(from + e.size);
            }
        }
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.from < b.from; });
    pictures.erase(
        std::unique(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return b.from < a.to; }),
        pictures.end());
    for (Picture& p : pictures)
        if (turnPicture && size - p.from >= 2 && source[p.from] == 0xFF && source[p.from + 1] == 0xD8
            && !turnPicture(source + p.from, p.to - p.from, p.turned))
            p.turned.clear();

    size_t grown = size - sourceEnd;
    for (const Picture& p : pictures)
        grown = grown - (p.to - p.from) + (p.turned.empty() ? p.to - p.from : p.turned.size());
    trailer.clear();
    trailer.reserve(grown);
    size_t pos = sourceEnd;
    for (Picture& p : pictures) {
        trailer.insert(trailer.end(), source + pos, source + p.from);
        p.newFrom = firstSize + trailer.size();
        if (p.turned.empty())
            trailer.insert(trailer.end(), source + p.from, source + p.to);
        else
            trailer.insert(trailer.end(), p.turned.begin(), p.turned.end());
        p.newSize = firstSize + trailer.size() - p.newFrom;
        pos = p.to;
    }
    trailer.insert(trailer.end(), source + pos, source + size);
    if (!indexed)
        return;

    // Where a byte of the source trailer now stands: behind the turned first
    // picture, moved by every picture before it that changed size.
    const auto moved = [&](size_t at) {
        int64_t shift = int64_t(firstSize) - int64_t(sourceEnd);
        for (const Picture& p : pictures)
            if (p.to <= at)
                shift += int64_t(p.newSize) - int64_t(p.to - p.from);
        return static_cast<uint64_t>(int64_t(at) + shift);
    };
    for (size_t i = 0; i < after.entries.size(); ++i) {
        const MpfEntry& e = before.entries[i];
        if (e.offset == 0) {
            PutMpfField(head.data(), after, after.entries[i].sizeAt, static_cast<uint32_t>(firstSize));
            continue;
        }
        const uint64_t from = before.base + uint64_t(e.offset);
        if (from < sourceEnd || from > size)
            continue; // not in the trailer: nothing there moved
        const auto p
            = std::find_if(pictures.begin(), pictures.end(), [from](const Picture& q) { return q.from == from; });
        const uint64_t now = p != pictures.end() ? p->newFrom : moved(static_cast<size_t>(from));
        if (now < after.base || now - after.base > UINT32_MAX)
            continue;
        PutMpfField(head.data(), after, after.entries[i].offsetAt, static_cast<uint32_t>(now - after.base));
        if (p != pictures.end())
            PutMpfField(head.data(), after, after.entries[i].sizeAt, static_cast<uint32_t>(p->newSize));
    }
}

} // namespace jpegtools
