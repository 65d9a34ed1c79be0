#pragma once
// The boxes of ISO base media files (HEIF, AVIF, Canon CR3, the JPEG XL
// container): a 32-bit big-endian size, a four-letter type, and a 64-bit size
// behind it when the first is 1. Every box is checked to lie inside its parent.

#include <cstdint>
#include <cstring>

namespace imaging {

struct IsoBox {
    char type[4] = {};
    uint64_t start = 0; // the size field
    uint64_t payload = 0; // behind the header (a uuid box's payload starts with its 16-byte id)
    uint64_t end = 0; // one past the box

    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The box whose header stands at `pos`, which must end by `limit`; false when
// there is none (the header does not fit, or the size leaves the parent).
// A size of 0 runs to `limit`; with `cutToLimit` a box that runs past `limit`
// (a file cut short) is taken as ending there. `Reader` has ReadAt(pos, dst, length).
template <class Reader>
bool ReadIsoBox(Reader& reader, uint64_t pos, uint64_t limit, IsoBox& box, bool cutToLimit = false)
{
    uint8_t h[16];
    if (pos > limit || limit - pos < 8 || !reader.ReadAt(pos, h, 8))
        return false;
    uint64_t size = (uint64_t(h[0]) << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
    std::memcpy(box.type, h + 4, 4);
    box.start = pos;
    box.payload = pos + 8;
    if (size == 1) {
        if (limit - pos < 16 || !reader.ReadAt(pos + 8, h + 8, 8))
            return false;
        size = 0;
        for (int i = 8; i < 16; ++i)
            size = (size << 8) | h[i];
        box.payload = pos + 16;
    } else if (size == 0) {
        size = limit - pos;
    }
    if (size < box.payload - pos)
        return false;
    if (size > limit - pos) {
        if (!cutToLimit)
            return false;
        size = limit - pos;
    }
    box.end = pos + size;
    return true;
}

// The first box of a type among the boxes in [pos, limit); at most `maxBoxes` are looked at.
template <class Reader>
bool FindIsoBox(Reader& reader, uint64_t pos, uint64_t limit, const char* type, IsoBox& found, int maxBoxes = 4096,
    bool cutToLimit = false)
{
    IsoBox box;
    for (int n = 0; n < maxBoxes && ReadIsoBox(reader, pos, limit, box, cutToLimit); ++n) {
        if (box.Is(type)) {
            found = box;
            return true;
        }
        pos = box.end;
    }
    return false;
}

} // namespace imaging
