// PNG files through libpng: every bit depth, grey, palette and interlaced
// files come out as 8-bit blue, green, red (16-bit samples keep their high
// byte); transparency is composited on white. libpng's errors come back
// through longjmp to the one function that called setjmp; the C++ objects
// it uses live in the caller's frame.

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include <png.h>

#include "imaging/DecodeLimits.h"
#include "imaging/FileBuffer.h"
#include "imaging/ImageIO.h"
#include "imaging/RowReducer.h"

namespace imaging {

namespace {

// Deflate expands by at most about 1032:1, so a file cannot hold more filtered
// picture bytes than this many times its size.
constexpr uint64_t kMaxInflation = 1032;

struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

void ReadBytes(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->pos)
        png_error(png, "unexpected end of file");
    std::memcpy(out, source->data + source->pos, count);
    source->pos += count;
}

void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp)
{
}

// Red, green, blue, alpha over white into blue, green, red.
void CompositeRow(const uint8_t* rgba, uint8_t* bgr, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x, rgba += 4, bgr += 3) {
        const unsigned a = rgba[3], back = 255 * (255 - a);
        bgr[0] = static_cast<uint8_t>((rgba[2] * a + back + 127) / 255);
        bgr[1] = static_cast<uint8_t>((rgba[1] * a + back + 127) / 255);
        bgr[2] = static_cast<uint8_t>((rgba[0] * a + back + 127) / 255);
    }
}

struct DecodeState {
    Bitmap& out;
    const DecodeOptions& options;
    Source source;
    std::vector<uint8_t> rgba; // a row with alpha composited on white
    std::vector<uint8_t> row; // one decoded row as libpng gives it
    std::optional<RowReducer> reducer;
};

// The filtered bytes the picture's rows take (a filter byte and the packed
// samples per row, per pass for interlaced files): what its data must inflate to.
uint64_t FilteredBytes(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced)
{
    const auto rowBytes = [&](uint64_t columns) { return 1 + (columns * bitsPerPixel + 7) / 8; };
    if (!interlaced)
        return rowBytes(width) * height;
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (PNG_PASS_COLS(width, pass) > 0 && PNG_PASS_ROWS(height, pass) > 0)
            total += rowBytes(PNG_PASS_COLS(width, pass)) * PNG_PASS_ROWS(height, pass);
    return total;
}

int BitsPerPixel(int colourType, int bitDepth)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2 * bitDepth;
    case PNG_COLOR_TYPE_RGB:
        return 3 * bitDepth;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4 * bitDepth;
    default: // grey, palette
        return bitDepth;
    }
}

// Where the pixels of one decoded row go: `count` pixels (blue, green, red,
// or grey, or packed bits) of picture row y at columns first, first + step, ...
using RowSink = void (*)(DecodeState& state, uint32_t y, const uint8_t* pixels, uint32_t count, int first, int step);

void ToReducer(DecodeState& state, uint32_t y, const uint8_t* pixels, uint32_t count, int first, int step)
{
    state.reducer->Add(static_cast<int>(y), pixels, static_cast<int>(count), first, step);
}

void BitsToReducer(DecodeState& state, uint32_t y, const uint8_t* bits, uint32_t count, int, int)
{
    state.reducer->AddBits(static_cast<int>(y), bits, static_cast<int>(count));
}

void ToBitmap(DecodeState& state, uint32_t y, const uint8_t* pixels, uint32_t count, int first, int step)
{
    uint8_t* out = state.out.Row(static_cast<int>(y)) + size_t(first) * 3;
    if (step == 1) {
        std::memcpy(out, pixels, size_t(count) * 3);
        return;
    }
    for (uint32_t i = 0; i < count; ++i, pixels += 3, out += size_t(step) * 3)
        std::memcpy(out, pixels, 3);
}

// Reads the picture a row at a time. Interlaced files are read pass by pass
// without libpng's merging (which needs the whole picture): each pass row
// holds every n-th pixel of one picture row, and goes to its pixels' places.
bool ReadRows(png_structp png, png_infop info, DecodeState& state, uint32_t width, uint32_t height, bool interlaced,
    bool alpha, RowSink sink)
{
    const int passes = interlaced ? 7 : 1;
    uint64_t totalRows = 0;
    for (int pass = 0; pass < passes; ++pass)
        if (!interlaced || (PNG_PASS_COLS(width, pass) > 0 && PNG_PASS_ROWS(height, pass) > 0))
            totalRows += interlaced ? PNG_PASS_ROWS(height, pass) : height;
    state.row.resize(png_get_rowbytes(png, info));
    if (alpha)
        state.rgba.resize(size_t(width) * 3);
    const auto& progress = state.options.progress;
    const uint32_t reportEvery = std::max(16u, height / 32);
    uint64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const uint32_t columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        const uint32_t rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        if (columns == 0 || rows == 0)
            continue;
        const int firstColumn = interlaced ? PNG_PASS_START_COL(pass) : 0;
        const int columnStep = interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
        for (uint32_t r = 0; r < rows; ++r, ++done) {
            png_read_row(png, state.row.data(), nullptr);
            const uint8_t* pixels = state.row.data();
            if (alpha) {
                CompositeRow(pixels, state.rgba.data(), columns);
                pixels = state.rgba.data();
            }
            sink(state, interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r, pixels, columns, firstColumn, columnStep);
            if (progress && done % reportEvery == reportEvery - 1
                && !progress(static_cast<int>(done * 100 / totalRows), 100))
                return false;
        }
    }
    return true;
}

bool Decode(DecodeState& state)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state.source, ReadBytes);
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const uint64_t pixels = uint64_t(width) * height;
    if (width == 0 || height == 0 || width > INT32_MAX / 4 || height > INT32_MAX || pixels > kMaxPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (state.options.info) {
        state.options.info->fullWidth = static_cast<int>(width);
        state.options.info->fullHeight = static_cast<int>(height);
    }
    int reducedWidth = 0, reducedHeight = 0;
    const bool reduce
        = ReducedSize(static_cast<int>(width), static_cast<int>(height), state.options, reducedWidth, reducedHeight);
    const int colourType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = transparency || (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    // A picture its data cannot fill, or one whose bitmap would be out of all
    // proportion to the file, is refused before anything of its size is taken.
    if (FilteredBytes(width, height, BitsPerPixel(colourType, png_get_bit_depth(png, info)), interlaced)
            > state.source.size * kMaxInflation
        || (!reduce && !BitmapFitsFile(width, height, state.source.size))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (state.options.info)
            state.options.info->tooLarge = true;
        return false;
    }
    // A grey picture being reduced stays one channel until the end, and a
    // bi-level one stays packed eight pixels to a byte.
    const bool grey = reduce && !alpha && colourType == PNG_COLOR_TYPE_GRAY;
    const bool bits = grey && !interlaced && png_get_bit_depth(png, info) == 1;
    png_set_strip_16(png);
    if (!bits)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (!bits)
            png_set_expand_gray_1_2_4_to_8(png);
        if (!grey)
            png_set_gray_to_rgb(png);
    }
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (!alpha)
        png_set_bgr(png);
    png_read_update_info(png, info);
    const int channels = alpha ? 4 : grey ? 1 : 3;
    if (png_get_channels(png, info) != channels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Interlaced pictures are read pass by pass either way, without libpng's
    // merging, so a whole-picture buffer of samples is never needed.
    if (reduce)
        state.reducer.emplace(
            static_cast<int>(width), static_cast<int>(height), reducedWidth, reducedHeight, alpha ? 3 : channels);
    else
        state.out.Resize(static_cast<int>(width), static_cast<int>(height), 24);
    const RowSink sink = !reduce ? ToBitmap : bits ? BitsToReducer : ToReducer;
    const bool read = ReadRows(png, info, state, width, height, interlaced, alpha, sink);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
        return false;
    if (state.reducer)
        state.reducer->Finish(state.out);
    if (state.options.progress)
        state.options.progress(100, 100);
    return true;
}

} // namespace

bool LoadPngFile(const std::string& path, Bitmap& out, const DecodeOptions& options)
{
    if (options.info)
        *options.info = {};
    return LoadWholeFile(path, out, [&](const uint8_t* data, size_t size, Bitmap& bitmap) {
        DecodeState state { bitmap, options, { data, size }, {}, {}, {} };
        return Decode(state);
    });
}

} // namespace imaging
