/*
 * Encodes a Bitmap as a PNG file image in memory through libpng. EncodePng builds the row buffer
 * and text array, which have destructors, and creates the libpng structures; Write then makes
 * every libpng call under its own setjmp. A libpng error jumps back through PngJumpOnError into
 * Write, which returns false, after which EncodePng destroys the structures and empties the
 * output. Rows are written top to bottom, with the text chunks placed ahead of the pixel data.
 */
#include "imaging/PngEncode.h"

#include <png.h>

#include <csetjmp>

#include "imaging/PngQuiet.h"

namespace imaging {

namespace {

// The vector registered with png_set_write_fn receives each chunk of output in order.
void WriteBytes(png_structp png, png_bytep data, size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Output goes straight into the vector, so there is nothing to flush.
void NoFlush(png_structp)
{
}

} // namespace

namespace {

// The libpng calls, apart from the objects whose destructors longjmp would skip.
bool Write(png_structp png, png_infop info, const Bitmap& bitmap, const PngEncodeOptions& options,
    std::vector<uint8_t>& out, std::vector<png_byte>& row, std::vector<png_text>& texts)
{
    // A nonzero return means a libpng error jumped back here; the caller frees the structures.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, WriteBytes, NoFlush);
    if (options.compression >= 0)
        png_set_compression_level(png, options.compression);
    // Stored data gains nothing from filtering; unfiltered rows are also the quickest to read.
    if (options.compression == 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
        options.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (!texts.empty())
        png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    png_write_info(png, info);
    // Only the first three bytes of each pixel are read, as blue, green and red, so any extra byte
    // per pixel is ignored.
    const int bpp = bitmap.BytesPerPixel();
    const int channels = options.alpha ? 4 : 3;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* in = bitmap.Row(y);
        png_byte* px = row.data();
        for (int x = 0; x < bitmap.Width(); ++x, in += bpp, px += channels) {
            px[0] = in[2];
            px[1] = in[1];
            px[2] = in[0];
            if (options.alpha)
                px[3] = 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool EncodePng(const Bitmap& bitmap, std::vector<uint8_t>& out, const PngEncodeOptions& options)
{
    out.clear();
    if (bitmap.Empty())
        return false;
    // One output row: width times 3 bytes, or times 4 when alpha is added.
    std::vector<png_byte> row(static_cast<size_t>(bitmap.Width()) * (options.alpha ? 4 : 3));
    std::vector<png_text> texts(options.texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
        // The pointers refer to the strings in options, which outlive the whole encode.
        texts[i].key = const_cast<png_charp>(options.texts[i].key.c_str());
        texts[i].text = const_cast<png_charp>(options.texts[i].text.c_str());
        texts[i].text_length = options.texts[i].text.size();
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngJumpOnError, PngDropWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Write runs only when the info structure was created.
    const bool ok = info && Write(png, info, bitmap, options, out, row, texts);
    png_destroy_write_struct(&png, &info);
    // A failed encode may have appended partial output, so it is discarded.
    if (!ok)
        out.clear();
    return ok;
}

} // namespace imaging
