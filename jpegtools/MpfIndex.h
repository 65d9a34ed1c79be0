#pragma once
// The index of a multi-picture file (an APP2 "MPF" segment, as cameras and
// phones write for a large preview or a second view): one entry per picture
// with its size and its offset. Offsets count from the index's byte-order
// mark; the first picture, the file itself, has offset 0.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpegtools {

struct MpfEntry {
    uint32_t size = 0, offset = 0;
    size_t sizeAt = 0, offsetAt = 0; // where the two fields stand in the parsed bytes
};

struct MpfIndex {
    size_t segment = 0; // the segment's marker, in the parsed bytes
    size_t base = 0; // the byte-order mark, in the parsed bytes: offsets count from here
    bool little = false;
    std::vector<MpfEntry> entries;
};

enum class MpfFound {
    None, // no MPF segment with an index
    Index,
    Broken, // an MPF segment whose index cannot be read
};

// Looks for the first MPF segment among the segments of the JPEG file in
// data (up to its image data).
MpfFound FindMpfIndex(const uint8_t* data, size_t size, MpfIndex& index);

// Parses the content of one MPF segment (behind its length field; `at` is
// where that content stands, added to every position of the index).
MpfFound ParseMpfSegment(const uint8_t* content, size_t size, size_t at, MpfIndex& index);

// Writes a 32-bit field of the index (sizeAt or offsetAt) in its byte order.
void PutMpfField(uint8_t* data, const MpfIndex& index, size_t fieldAt, uint32_t value);

} // namespace jpegtools
