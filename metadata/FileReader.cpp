/*
 * Serves bounded reads of a file or a memory block. ReadAt checks the range against the size
 * first. Memory is copied directly, reads over half a block go straight to the source, and smaller
 * reads are assembled from eight cached 4 KiB blocks that BlockFor fills and evicts least recently
 * used. ReadExact and the number readers turn a failed read into ExifReadError, while ReadRange
 * returns an empty vector instead.
 */
#include "metadata/FileReader.h"

#include <algorithm>
#include <cstring>

#include "metadata/ExifRead.h"

namespace metadata {

FileReader::FileReader(const std::string& path)
    : source_(path)
    , opened_(source_.Opened())
    , size_(source_.Size())
{
}

FileReader::FileReader(const uint8_t* data, size_t size)
    : source_(data, size)
    , opened_(true)
    , size_(size)
    , memory_(data)
{
}

const FileReader::Block* FileReader::BlockFor(uint64_t pos)
{
    // Each lookup takes a fresh counter value, so the smallest lastUse marks the least recently
    // used block; blocks never filled have 0 and are taken first.
    ++useCounter_;
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
        if (block.start != UINT64_MAX && pos >= block.start && pos - block.start < block.length) {
            block.lastUse = useCounter_;
            return &block;
        }
        if (block.lastUse < oldest->lastUse)
            oldest = &block;
    }
    // Blocks start at multiples of the block size, so pos 5000 loads [4096, 8192), shorter at the
    // end of the file. ReadAt only calls this with pos below size_, so the subtraction cannot
    // wrap.
    const uint64_t start = pos - pos % kBlockSize;
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size_ - start));
    if (!oldest->bytes)
        oldest->bytes = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
    // Marked empty before the read so that a failed read leaves no block claiming stale bytes.
    oldest->start = UINT64_MAX;
    if (!source_.ReadAt(start, oldest->bytes.get(), length))
        return nullptr;
    oldest->start = start;
    oldest->length = length;
    oldest->lastUse = useCounter_;
    return oldest;
}

bool FileReader::ReadAt(uint64_t pos, void* dst, size_t length)
{
    if (!opened_ || !Contains(pos, length))
        return false;
    if (length == 0)
        return true;
    auto* out = static_cast<uint8_t*>(dst);
    if (memory_) {
        std::memcpy(out, memory_ + pos, length);
        return true;
    }
    if (length > kBlockSize / 2)
        return source_.ReadAt(pos, out, length);
    // A range crossing a block boundary is copied in pieces: pos 4090 with length 10 takes 6 bytes
    // from one block and 4 from the next.
    while (length > 0) {
        const Block* block = BlockFor(pos);
        if (!block)
            return false;
        const size_t offset = static_cast<size_t>(pos - block->start);
        const size_t n = std::min(length, block->length - offset);
        std::memcpy(out, block->bytes.get() + offset, n);
        out += n;
        pos += n;
        length -= n;
    }
    return true;
}

void FileReader::ReadExact(uint64_t pos, void* dst, size_t length)
{
    if (!ReadAt(pos, dst, length))
        throw ExifReadError("read beyond the end of the file");
}

std::vector<uint8_t> FileReader::ReadRange(uint64_t pos, size_t length)
{
    std::vector<uint8_t> bytes;
    // Checked before resizing so that a length beyond the file never allocates.
    if (!Contains(pos, length))
        return bytes;
    bytes.resize(length);
    if (!ReadAt(pos, bytes.data(), length))
        bytes.clear();
    return bytes;
}

uint8_t FileReader::U8(uint64_t pos)
{
    uint8_t b = 0;
    ReadExact(pos, &b, 1);
    return b;
}

uint16_t FileReader::U16(uint64_t pos, bool littleEndian)
{
    uint8_t b[2];
    ReadExact(pos, b, 2);
    return littleEndian ? static_cast<uint16_t>(b[0] | (b[1] << 8)) : static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t FileReader::U32(uint64_t pos, bool littleEndian)
{
    uint8_t b[4];
    ReadExact(pos, b, 4);
    if (littleEndian)
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

} // namespace metadata
