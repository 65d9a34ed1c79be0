#pragma once
// JPEG decoding to the stored Y, Cb, Cr samples without colour conversion,
// chroma upsampled to the full picture size. Colour charts and the YCbCr
// clipping check use it to see the values the file really holds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imaging {

struct YccPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels; // Y, Cb, Cr bytes per pixel, rows top to bottom, upsampled
    // Rows held: every RowStep-th row of the picture (0, RowStep, ...); Height is the picture's.
    int RowStep = 1;
};

// Unsupported: CMYK and YCCK files. Greyscale files give Cb = Cr = 128.
enum class YccDecodeResult { Ok, Failed, Unsupported };

YccDecodeResult DecodeJpegYcc(const std::string& path, YccPicture& out, std::string* error = nullptr);
YccDecodeResult DecodeJpegYccMemory(const uint8_t* data, size_t size, YccPicture& out, std::string* error = nullptr);

// Decodes only rows 0, rowStep, 2·rowStep, ... (the others are skipped,
// which is much faster for charts that sample a picture), as YCbCr or, with
// `bgr`, as blue, green, red bytes.
YccDecodeResult DecodeJpegRows(
    const std::string& path, YccPicture& out, int rowStep, bool bgr, std::string* error = nullptr);

// What a streamed decode tells before its first row.
struct YccStreamInfo {
    int Width = 0, Height = 0;
    // The file holds Y, Cb, Cr samples; false for greyscale and RGB-coded
    // files, whose Y, Cb, Cr bytes are made by the decoder.
    bool StoredAsYcc = false;
};
using YccStartFn = std::function<bool(const YccStreamInfo& info)>;
// Row y of Y, Cb, Cr bytes (width pixels); valid during the call only.
using YccRowFn = std::function<bool(int y, const uint8_t* ycc, int width)>;

// Decodes the file at full size keeping no picture: `start` sees its size and
// coding before anything is decoded, then each row goes to `row` in order.
// Either callback returning false (or throwing) stops the decode, which then
// fails.
YccDecodeResult ReadJpegYccRows(
    const std::string& path, const YccStartFn& start, const YccRowFn& row, std::string* error = nullptr);

} // namespace imaging
