#include "imaging/BmpRle.h"

#include <algorithm>
#include <cstring>

namespace imaging {

namespace {

// Reads a stream that may repeat its bytes; never past its end.
class RleCursor {
public:
    explicit RleCursor(const RleStream& s)
        : data_(s.data)
        , size_(s.data ? s.size : 0)
        , total_(size_ == 0 ? 0 : (s.repeat > UINT64_MAX / size_ ? UINT64_MAX : size_ * s.repeat))
    {
    }
    bool Has(uint64_t n) const { return total_ - pos_ >= n; }
    uint8_t At(uint64_t k) const
    {
        uint64_t i = offset_ + k; // offset_ < size_
        if (i >= size_)
            i -= size_;
        if (i >= size_)
            i %= size_;
        return data_[i];
    }
    void Skip(uint64_t n)
    {
        n = std::min(n, total_ - pos_);
        pos_ += n;
        offset_ += n;
        if (offset_ >= size_)
            offset_ = size_ == 0 ? 0 : offset_ % size_;
    }

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t total_;
    uint64_t pos_ = 0;
    uint64_t offset_ = 0; // pos_ within the repeated bytes
};

} // namespace

void DecodeBmpRle(const RleStream& stream, const RleLayout& layout, const BmpPalette& palette, Bitmap& out)
{
    const int64_t width = out.Width(), height = out.Height();
    const bool four = layout.fourBits;
    int64_t x = 0, row = 0; // wide enough for any number of moves
    // Callers keep x below the width; the row is below the height throughout.
    const auto put = [&](unsigned index) {
        const int64_t y = layout.topDown ? row : height - 1 - row;
        std::memcpy(out.Row(static_cast<int>(y)) + x * 3, palette[index & 0xFF].data(), 3);
        ++x;
    };
    RleCursor in(stream);
    while (row < height && in.Has(2)) {
        const unsigned count = in.At(0), value = in.At(1);
        in.Skip(2);
        if (count > 0) { // a run of one index (RLE4: two alternating indices)
            for (unsigned i = 0; i < count && x < width; ++i)
                put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // move right and down
            if (!in.Has(2))
                break;
            x += in.At(0);
            row += in.At(1);
            in.Skip(2);
            // Moved out of the picture: nothing further could be painted.
            if (x > width || row >= height)
                break;
        } else { // `value` literal indices, padded to an even byte count
            const uint64_t bytes = four ? (value + 1) / 2 : value;
            if (!in.Has(bytes))
                break;
            for (unsigned i = 0; i < value && x < width; ++i)
                put(four ? (i % 2 ? in.At(i / 2) & 0x0F : in.At(i / 2) >> 4) : in.At(i));
            in.Skip((bytes + 1) & ~uint64_t(1));
        }
    }
}

} // namespace imaging
