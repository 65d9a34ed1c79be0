// The two formats written without a library: BMP (24-bit, bottom-up, rows
// placed from the end of the file as they come) and PCX (24-bit as three
// run-length coded planes a line, ZSoft version 5).

#include <vector>

#include "imaging/LittleEndian.h"
#include "imaging/SaveEncoders.h"

namespace imaging {

namespace {

class BmpEncoder final : public RowEncoder {
public:
    explicit BmpEncoder(const EncodeSpec& spec)
        : spec_(spec)
        , stride_(size_t(Bitmap::StrideFor(spec.width, 24)))
    {
    }
    bool Begin(SaveSink& sink) override
    {
        const auto headers = BmpHeaders(spec_.width, spec_.height, 24, PixelsPerMetre(spec_.dotsPerInch));
        return sink.Put(headers.data(), headers.size());
    }
    bool Rows(SaveSink& sink, const uint8_t* rows, int count, size_t stride) override
    {
        // The file holds the rows bottom-up, so these rows form one stretch in reverse.
        batch_.assign(stride_ * size_t(count), 0);
        for (int i = 0; i < count; ++i)
            CopyBgrRow(rows + stride * size_t(i), spec_.bytesPerPixel, batch_.data() + stride_ * size_t(count - 1 - i),
                spec_.width);
        const uint64_t offset = kBmpHeadersSize + uint64_t(spec_.height - next_ - count) * stride_;
        next_ += count;
        return sink.PutAt(batch_.data(), batch_.size(), offset);
    }
    bool End(SaveSink&) override { return true; }

private:
    EncodeSpec spec_;
    size_t stride_;
    int next_ = 0; // the first row of the next call
    std::vector<uint8_t> batch_;
};

class PcxEncoder final : public RowEncoder {
public:
    explicit PcxEncoder(const EncodeSpec& spec)
        : spec_(spec)
        , bytesPerLine_((spec.width + 1) & ~1)
        , plane_(size_t(bytesPerLine_), 0)
    {
    }
    bool Begin(SaveSink& sink) override
    {
        uint8_t h[128] = {};
        h[0] = 0x0A; // ZSoft
        h[1] = 5; // version 3.0 and later
        h[2] = 1; // run-length coded
        h[3] = 8; // bits per pixel in a plane
        le::Put16(h + 8, uint32_t(spec_.width - 1));
        le::Put16(h + 10, uint32_t(spec_.height - 1));
        le::Put16(h + 12, uint32_t(spec_.dotsPerInch));
        le::Put16(h + 14, uint32_t(spec_.dotsPerInch));
        h[65] = 3; // planes: red, green, blue
        le::Put16(h + 66, uint32_t(bytesPerLine_));
        le::Put16(h + 68, 1); // colour
        return sink.Put(h, sizeof h);
    }
    bool Rows(SaveSink& sink, const uint8_t* rows, int count, size_t stride) override
    {
        coded_.clear();
        for (int i = 0; i < count; ++i) {
            const uint8_t* row = rows + stride * size_t(i);
            for (int channel = 2; channel >= 0; --channel) {
                for (int x = 0; x < spec_.width; ++x)
                    plane_[size_t(x)] = row[size_t(x) * spec_.bytesPerPixel + channel];
                CodeLine();
            }
        }
        return sink.Put(coded_.data(), coded_.size());
    }
    bool End(SaveSink&) override { return true; }

private:
    // Runs of up to 63 equal bytes as a count byte and the value; a lone byte
    // below 0xC0 stands for itself. Runs never cross a plane's line.
    void CodeLine()
    {
        for (int x = 0; x < bytesPerLine_;) {
            const uint8_t value = plane_[size_t(x)];
            int run = 1;
            while (x + run < bytesPerLine_ && run < 63 && plane_[size_t(x + run)] == value)
                ++run;
            if (run > 1 || value >= 0xC0)
                coded_.push_back(uint8_t(0xC0 | run));
            coded_.push_back(value);
            x += run;
        }
    }
    EncodeSpec spec_;
    int bytesPerLine_;
    std::vector<uint8_t> plane_; // one channel of a row, padded with 0 to an even length
    std::vector<uint8_t> coded_;
};

} // namespace

std::unique_ptr<RowEncoder> MakeBmpEncoder(const EncodeSpec& spec)
{
    return std::make_unique<BmpEncoder>(spec);
}

std::unique_ptr<RowEncoder> MakePcxEncoder(const EncodeSpec& spec)
{
    return std::make_unique<PcxEncoder>(spec);
}

} // namespace imaging
