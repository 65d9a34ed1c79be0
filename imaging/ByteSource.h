#pragma once
// Bounded reads of a file (or of a block of memory) for the container walks
// of the imaging library: a read either lies wholly inside the source or fails.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imaging {

class ByteSource {
public:
    // Opens the file read-only; Opened() tells whether that worked.
    explicit ByteSource(const std::string& path);
    // Reads from memory the caller keeps alive.
    ByteSource(const uint8_t* data, size_t size);
    // Reads through another reader of `size` bytes (which checks its own bounds too).
    ByteSource(std::function<bool(uint64_t pos, void* dst, size_t length)> read, uint64_t size);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    bool Opened() const { return opened_; }
    uint64_t Size() const { return size_; }
    bool Contains(uint64_t pos, uint64_t length) const { return pos <= size_ && length <= size_ - pos; }
    // Exactly `length` bytes at `pos`; false when they are not all in the source.
    bool ReadAt(uint64_t pos, void* dst, size_t length) const;
    // The bytes of a range, or an empty vector when it is not inside the source.
    std::vector<uint8_t> Range(uint64_t pos, size_t length) const;
    // Numbers at `pos`; 0 with `ok` cleared when out of range (ok is never set).
    uint16_t U16(uint64_t pos, bool littleEndian, bool& ok) const;
    uint32_t U32(uint64_t pos, bool littleEndian, bool& ok) const;
    uint64_t U64(uint64_t pos, bool& ok) const; // big-endian

private:
    int fd_ = -1;
    bool opened_ = false;
    uint64_t size_ = 0;
    const uint8_t* memory_ = nullptr;
    std::function<bool(uint64_t, void*, size_t)> read_;
};

} // namespace imaging
