/*
 * Reads a PNG thumbnail file wholly into memory, opens it as a FILE through fmemopen and decodes
 * it with libpng into a 24-bit bitmap with blue stored first. ReadThumbnailPng owns the file
 * buffer, the FILE and the libpng structs, while Decode holds the setjmp target. A libpng error
 * therefore jumps back into Decode, which returns false, and ReadThumbnailPng still destroys the
 * structs. The caller's judge decides from the size and texts whether the thumbnail is used, and
 * is asked before the pixels are read when the texts come early enough.
 */
#include "catalogue/ThumbnailPng.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include "imaging/FileBuffer.h"
#include "imaging/PngQuiet.h"

namespace catalogue {

namespace {

// No thumbnail file is larger than this (256 × 256 pixels of 16-bit RGBA, stored, with room for texts).
constexpr size_t kMaxFileBytes = 2 << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void CollectTexts(png_structp png, png_infop info, TPngTexts& texts)
{
    png_textp chunks = nullptr;
    // png_get_text returns every chunk read so far, so a second call after png_read_end also sees
    // the chunks behind the image data.
    const int count = png_get_text(png, info, &chunks, nullptr);
    texts.clear();
    for (int i = 0; i < count; ++i)
        texts.push_back({ chunks[i].key ? chunks[i].key : "",
            chunks[i].text ? std::string(chunks[i].text, chunks[i].text_length) : std::string() });
}

bool HasAll(const TPngTexts& texts, const std::vector<std::string>& keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return FindPngText(texts, k); });
}

// The decode itself, apart from the objects whose destructors longjmp would skip.
bool Decode(png_structp png, png_infop info, std::FILE* source, int maxSide,
    const std::vector<std::string>& requiredKeys, const TPngJudge& judge, imaging::Bitmap& picture, TPngTexts& texts,
    std::vector<png_bytep>& rows)
{
    // setjmp returns nonzero when libpng's error handler jumps back here, and the decode then
    // fails.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, source);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(maxSide)
        || height > static_cast<png_uint_32>(maxSide))
        return false;
    CollectTexts(png, info, texts);
    bool judged = false;
    // When every required key is already among the chunks before the image data, the judge is
    // asked now, and a refusal skips the pixel decode.
    if (HasAll(texts, requiredKeys)) {
        if (!judge(static_cast<int>(width), static_cast<int>(height), texts))
            return false;
        judged = true;
    }
    const int colourType = png_get_color_type(png, info);
    // These transforms bring every colour type and depth to 8-bit samples. Compositing over the
    // background then drops the alpha, and png_set_bgr stores blue first.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    // Transparent pixels over white, as pictures with alpha are shown everywhere else.
    png_color_16 white {};
    white.red = white.green = white.blue = white.gray = 255;
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Any combination the transforms do not bring to three 8-bit channels is refused rather than
    // written into a 24-bit bitmap.
    if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8)
        return false;
    picture.Resize(static_cast<int>(width), static_cast<int>(height), 24);
    // Each row pointer aims into the bitmap, so libpng writes the pixels in place; interlaced
    // files fill the rows over several passes.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.Row(static_cast<int>(y));
    png_read_image(png, rows.data());
    png_read_end(png, info);
    // Keys missing before the image data are looked for again among all chunks; if any is still
    // missing, the file is refused without asking the judge.
    if (!judged) {
        CollectTexts(png, info, texts);
        if (!HasAll(texts, requiredKeys) || !judge(static_cast<int>(width), static_cast<int>(height), texts))
            return false;
    }
    return true;
}

} // namespace

const std::string* FindPngText(const TPngTexts& texts, const std::string& key)
{
    for (const imaging::PngText& t : texts)
        if (t.key == key)
            return &t.text;
    return nullptr;
}

bool ReadThumbnailPng(const std::string& path, int maxSide, const std::vector<std::string>& requiredKeys,
    const TPngJudge& judge, imaging::Bitmap& picture, TPngTexts& texts)
{
    // The whole file in one read: an entry is small, and read on every visit.
    imaging::FileBuffer file;
    if (!imaging::ReadWholeFile(path, file, kMaxFileBytes))
        return false;
    std::unique_ptr<std::FILE, FileCloser> source(::fmemopen(file.data.get(), file.size, "rb"));
    if (!source)
        return false;
    png_structp png
        = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, imaging::PngJumpOnError, imaging::PngDropWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    const bool ok = info && Decode(png, info, source.get(), maxSide, requiredKeys, judge, picture, texts, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

} // namespace catalogue
