#include "imaging/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace imaging {

ByteSource::ByteSource(const std::string& path)
{
    // Non-blocking, so that a FIFO named like a photo cannot stall the reader at open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st { };
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
        size_ = static_cast<uint64_t>(st.st_size);
        opened_ = true;
    }
}

ByteSource::ByteSource(const uint8_t* data, size_t size)
    : opened_(true)
    , size_(size)
    , memory_(data)
{
}

ByteSource::ByteSource(std::function<bool(uint64_t, void*, size_t)> read, uint64_t size)
    : opened_(true)
    , size_(size)
    , read_(std::move(read))
{
}

ByteSource::~ByteSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ByteSource::ReadAt(uint64_t pos, void* dst, size_t length) const
{
    if (!opened_ || !Contains(pos, length))
        return false;
    if (read_)
        return read_(pos, dst, length);
    if (memory_) {
        if (length > 0)
            std::memcpy(dst, memory_ + pos, length);
        return true;
    }
    auto* out = static_cast<uint8_t*>(dst);
    while (length > 0) {
        const ssize_t n = ::pread(fd_, out, length, static_cast<off_t>(pos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        pos += static_cast<uint64_t>(n);
        length -= static_cast<size_t>(n);
    }
    return true;
}

std::vector<uint8_t> ByteSource::Range(uint64_t pos, size_t length) const
{
    if (!Contains(pos, length))
        return {};
    std::vector<uint8_t> bytes(length);
    if (!ReadAt(pos, bytes.data(), length))
        return {};
    return bytes;
}

uint16_t ByteSource::U16(uint64_t pos, bool littleEndian, bool& ok) const
{
    uint8_t b[2];
    if (!ReadAt(pos, b, 2)) {
        ok = false;
        return 0;
    }
    return littleEndian ? static_cast<uint16_t>(b[0] | (b[1] << 8)) : static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t ByteSource::U32(uint64_t pos, bool littleEndian, bool& ok) const
{
    uint8_t b[4];
    if (!ReadAt(pos, b, 4)) {
        ok = false;
        return 0;
    }
    if (littleEndian)
        return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
    return (uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

uint64_t ByteSource::U64(uint64_t pos, bool& ok) const
{
    const uint64_t high = U32(pos, false, ok);
    return (high << 32) | U32(pos + 4, false, ok);
}

} // namespace imaging
