#pragma once
// Inside the picture writer: the buffered byte sink over the atomic file and
// the encoder of each format, which turn rows into bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/SavePicture.h"
#include "platform/AtomicFile.h"

namespace imaging {

// Bytes on their way into the temporary file, gathered into large writes.
class SaveSink {
public:
    SaveSink(const std::string& target, std::optional<unsigned> mode, bool durable);
    bool Ok() const { return file_.Ok() && !failed_; }
    bool Put(const void* data, size_t size);
    // Writes at a file offset, past the buffer (the BMP writer fills the file from its end).
    bool PutAt(const void* data, size_t size, uint64_t offset);
    // Writes what is buffered and makes the file durable and visible under its name.
    bool Commit();
    // Why the file could not be made or written, in Japanese.
    std::string ErrorText() const;

private:
    bool Drain();
    platform::AtomicFile file_;
    std::vector<uint8_t> buffer_;
    bool failed_ = false;
};

// What every encoder is told.
struct EncodeSpec {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3; // 3 or 4; the fourth byte is not written
    int dotsPerInch = 72;
    int jpegQuality = 90;
    int pngLevel = 6;
    int threads = 2;
    std::vector<uint8_t> exif; // already made fit for the saved picture
    std::vector<uint8_t> iccProfile;
    std::vector<PngText> pngTexts;
};

class RowEncoder {
public:
    // Told the rows finished so far; false stops the work.
    using RowsDone = std::function<bool(int rows)>;

    virtual ~RowEncoder() = default;
    // What precedes the rows.
    virtual bool Begin(SaveSink& sink) = 0;
    // `count` rows in order, `stride` bytes apart.
    virtual bool Rows(SaveSink& sink, const uint8_t* rows, int count, size_t stride) = 0;
    // All rows at once, `stride` bytes apart, for an encoder that can share
    // out the work; by default Rows() a batch at a time.
    virtual bool Picture(SaveSink& sink, const uint8_t* top, int rows, size_t stride, const RowsDone& done);
    // What follows the last row.
    virtual bool End(SaveSink& sink) = 0;
    // A failure of the encoder itself (not of the file), in Japanese; empty otherwise.
    const std::string& Error() const { return error_; }

protected:
    std::string error_;
};

std::unique_ptr<RowEncoder> MakeJpegEncoder(const EncodeSpec& spec);
std::unique_ptr<RowEncoder> MakePngEncoder(const EncodeSpec& spec);
std::unique_ptr<RowEncoder> MakeTiffEncoder(const EncodeSpec& spec);
std::unique_ptr<RowEncoder> MakeBmpEncoder(const EncodeSpec& spec);
std::unique_ptr<RowEncoder> MakePcxEncoder(const EncodeSpec& spec);

// Why a picture of this size cannot be saved in the format; empty when it can.
std::string SizeLimitText(SaveFormat format, int width, int height);

// The file and information headers of a bottom-up, uncompressed BMP file.
inline constexpr size_t kBmpHeadersSize = 54;
std::array<uint8_t, kBmpHeadersSize> BmpHeaders(int width, int height, int bitsPerPixel, uint32_t pixelsPerMetre);

// One row of 3- or 4-byte pixels as packed blue, green, red, or as red, green, blue.
inline void CopyBgrRow(const uint8_t* in, int bytesPerPixel, uint8_t* out, int width)
{
    if (bytesPerPixel == 3) {
        std::copy_n(in, size_t(width) * 3, out);
        return;
    }
    for (int x = 0; x < width; ++x, in += 4, out += 3)
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
}
void CopyRgbRow(const uint8_t* in, int bytesPerPixel, uint8_t* out, int width);

// Dots per inch as pixels per metre (72 gives 2835).
inline uint32_t PixelsPerMetre(int dotsPerInch)
{
    return uint32_t((dotsPerInch * 10000LL + 127) / 254);
}

} // namespace imaging
