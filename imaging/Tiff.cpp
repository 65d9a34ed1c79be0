// TIFF files through libtiff's RGBA interface: the first image, any layout
// libtiff can convert, composited on white into 24-bit blue, green, red.
// Read in bands of rows so progress can be reported and the load stopped.

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include <tiffio.h>

#include "imaging/DecodeLimits.h"
#include "imaging/FileBuffer.h"
#include "imaging/ImageIO.h"
#include "imaging/RowReducer.h"

namespace imaging {

namespace {

constexpr uint32_t kBandRows = 64;
// A band of libtiff's RGBA rows takes at most this much, or this many bytes per
// file byte (fewer rows when wide).
constexpr uint64_t kMaxBandBytes = uint64_t(16) << 20;
constexpr uint64_t kBandBytesPerFileByte = 16;
// libtiff's own buffers (a strip or tile of decoded samples) may take this
// much, or this many bytes per file byte: a small file whose one strip claims
// gigabytes fails at once instead of taking them.
constexpr uint64_t kFreeLibtiffBytes = uint64_t(64) << 20;
constexpr uint64_t kLibtiffBytesPerFileByte = 128;
// Output bytes one byte of compressed data can give at most (LZW and Deflate
// stay well below this); a larger declared picture is refused before any
// allocation. Fax codes can spend a single bit on a blank row of any width,
// so for them only the number of rows is bounded by the data.
constexpr uint64_t kMaxExpansion = 4096;

bool SizeIsPlausible(TIFF* tiff, uint32_t width, uint32_t height, uint64_t fileSize)
{
    uint16_t compression = COMPRESSION_NONE, bits = 1, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const uint64_t rawBytes = (uint64_t(width) * bits * samples + 7) / 8 * height;
    switch (compression) {
    case COMPRESSION_NONE:
        return rawBytes <= fileSize;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return height / 8 <= fileSize;
    case COMPRESSION_JBIG:
        return true;
    default:
        return rawBytes <= fileSize * kMaxExpansion;
    }
}

void SilenceLibtiff()
{
    // libtiff prints warnings and errors to stderr by default; the loaders
    // report failure through their result instead.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    });
}

struct TiffFile {
    TIFF* tiff = nullptr;
    TiffFile(const std::string& path, uint64_t fileSize)
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options)
            return;
        const uint64_t limit = std::max(kFreeLibtiffBytes,
            fileSize > UINT64_MAX / kLibtiffBytesPerFileByte ? UINT64_MAX : fileSize * kLibtiffBytesPerFileByte);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min<uint64_t>(limit, INT64_MAX)));
        tiff = TIFFOpenExt(path.c_str(), "rm", options);
        TIFFOpenOptionsFree(options);
    }
    ~TiffFile()
    {
        if (tiff)
            TIFFClose(tiff);
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;
};

struct RgbaImage {
    TIFFRGBAImage image {};
    bool begun = false;
    ~RgbaImage()
    {
        if (begun)
            TIFFRGBAImageEnd(&image);
    }
};

// libtiff gives red, green, blue, alpha with the colours premultiplied by
// alpha, so the white background adds (255 - alpha).
void CompositeRow(const uint32_t* rgba, uint8_t* bgr, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x, bgr += 3) {
        const uint32_t p = rgba[x];
        const unsigned back = 255 - TIFFGetA(p);
        bgr[0] = static_cast<uint8_t>(std::min(255u, TIFFGetB(p) + back));
        bgr[1] = static_cast<uint8_t>(std::min(255u, TIFFGetG(p) + back));
        bgr[2] = static_cast<uint8_t>(std::min(255u, TIFFGetR(p) + back));
    }
}

// Where the rows go, in the order the file stores them: turned into place
// the way libtiff turns them (the transposing orientations only flipped, as
// libtiff does), into the bitmap or, when reducing, into the reducer.
struct RowTarget {
    Bitmap& out;
    RowReducer* reducer;
    uint32_t width = 0, height = 0;
    bool flipRows = false, flipColumns = false;
    std::vector<uint8_t> bgr; // one composited row on its way into the reducer

    uint32_t Row(uint32_t stored) const { return flipRows ? height - 1 - stored : stored; }
    // Stored row `stored` as blue, green, red (reversed here when the columns flip).
    uint8_t* RowBuffer(uint32_t stored) { return reducer ? bgr.data() : out.Row(static_cast<int>(Row(stored))); }
    void Finish(uint32_t stored)
    {
        uint8_t* row = RowBuffer(stored);
        if (flipColumns)
            for (uint32_t a = 0, b = width - 1; a < b; ++a, --b)
                std::swap_ranges(row + size_t(a) * 3, row + size_t(a) * 3 + 3, row + size_t(b) * 3);
        if (reducer)
            reducer->Add(static_cast<int>(Row(stored)), row, static_cast<int>(width));
    }
};

bool Report(const DecodeOptions& options, uint64_t rowsDone, uint32_t height)
{
    return !options.progress || options.progress(static_cast<int>(rowsDone * 100 / height), 100);
}

// Rows per band: a whole strip or tile row when it fits the band memory, so
// that libtiff decodes each once (a band that ends inside a strip makes the
// next one decode that strip again from its start).
uint32_t BandRows(TIFF* tiff, uint32_t width, uint32_t height, uint64_t fileSize)
{
    uint32_t unit = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
    const uint64_t budget = std::max(kMaxBandBytes, fileSize * kBandBytesPerFileByte);
    const uint64_t fitting = std::max<uint64_t>(1, budget / (uint64_t(width) * 4));
    const uint64_t rows = unit > kBandRows && unit <= fitting ? unit : std::min<uint64_t>(kBandRows, fitting);
    return static_cast<uint32_t>(std::min<uint64_t>(rows, height));
}

// libtiff's RGBA interface, a band of stored rows at a time.
bool ReadRgbaBands(TIFF* tiff, TIFFRGBAImage& image, RowTarget& target, uint64_t fileSize, const DecodeOptions& options)
{
    const uint32_t width = target.width, height = target.height;
    const uint32_t band = BandRows(tiff, width, height, fileSize);
    std::vector<uint32_t> raster(size_t(width) * band);
    for (uint32_t row = 0; row < height; row += band) {
        const uint32_t rows = std::min(band, height - row);
        image.row_offset = static_cast<int>(row);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.data(), width, rows))
            return false;
        for (uint32_t y = 0; y < rows; ++y) {
            CompositeRow(raster.data() + size_t(y) * width, target.RowBuffer(row + y), width);
            target.Finish(row + y);
        }
        if (!Report(options, row + rows, height))
            return false;
    }
    return true;
}

// A row of `width` one-bit pixels mirrored left-right, packed the same way
// (first pixel in the high bit of the first byte).
void MirrorBits(const uint8_t* in, uint8_t* out, uint32_t width)
{
    static const auto reversed = [] {
        std::array<uint8_t, 256> table {};
        for (unsigned b = 0; b < 256; ++b)
            for (unsigned bit = 0; bit < 8; ++bit)
                if (b & (1u << bit))
                    table[b] |= static_cast<uint8_t>(0x80u >> bit);
        return table;
    }();
    const size_t bytes = (size_t(width) + 7) / 8;
    for (size_t i = 0; i < bytes; ++i)
        out[i] = reversed[in[bytes - 1 - i]];
    // The unused bits that ended the row now begin it: shift them out.
    const unsigned pad = static_cast<unsigned>(bytes * 8 - width);
    if (pad != 0)
        for (size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>((out[i] << pad) | (i + 1 < bytes ? out[i + 1] >> (8 - pad) : 0));
}

// One-bit pictures (fax pages and other bi-level scans) stored in strips:
// decoded a scanline at a time in order, so a strip of any height is decoded
// once; a reduced picture takes the bits as they are (a grey reducer).
bool ReadBilevelRows(TIFF* tiff, bool minIsWhite, RowTarget& target, const DecodeOptions& options)
{
    const uint32_t width = target.width, height = target.height;
    std::vector<uint8_t> bits(static_cast<size_t>(TIFFScanlineSize64(tiff)));
    if (bits.size() < (size_t(width) + 7) / 8)
        return false;
    std::vector<uint8_t> mirrored(target.flipColumns ? bits.size() : 0);
    const uint32_t reportEvery = std::max(64u, height / 32);
    for (uint32_t row = 0; row < height; ++row) {
        if (TIFFReadScanline(tiff, bits.data(), row, 0) < 0)
            return row > 0; // damaged data: the rows before it stay, as libtiff's RGBA reading keeps them
        if (minIsWhite)
            for (uint8_t& b : bits)
                b = static_cast<uint8_t>(~b);
        const uint8_t* white = bits.data(); // 1 is white from here on
        if (target.flipColumns) {
            MirrorBits(bits.data(), mirrored.data(), width);
            white = mirrored.data();
        }
        const int y = static_cast<int>(target.Row(row));
        if (target.reducer) {
            target.reducer->AddBits(y, white, static_cast<int>(width));
        } else {
            uint8_t* out = target.out.Row(y);
            for (uint32_t x = 0; x < width; ++x)
                std::memset(out + 3 * size_t(x), ((white[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0, 3);
        }
        if (row % reportEvery == reportEvery - 1 && !Report(options, row + 1, height))
            return false;
    }
    return Report(options, height, height);
}

bool IsBilevelInStrips(TIFF* tiff, bool& minIsWhite)
{
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    return !TIFFIsTiled(tiff) && bits == 1 && samples == 1 && planar == PLANARCONFIG_CONTIG
        && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
}

bool Decode(TIFF* tiff, uint64_t fileSize, Bitmap& out, const DecodeOptions& options)
{
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message))
        return false;
    RgbaImage rgba;
    if (!TIFFRGBAImageBegin(&rgba.image, tiff, 0, message))
        return false;
    rgba.begun = true;
    const uint32_t width = rgba.image.width, height = rgba.image.height;
    if (width == 0 || height == 0 || width > INT32_MAX / 4 || height > INT32_MAX
        || uint64_t(width) * height > kMaxPixels)
        return false;
    if (options.info) {
        options.info->fullWidth = static_cast<int>(width);
        options.info->fullHeight = static_cast<int>(height);
    }
    int reducedWidth = 0, reducedHeight = 0;
    const bool reduce
        = ReducedSize(static_cast<int>(width), static_cast<int>(height), options, reducedWidth, reducedHeight);
    if (!SizeIsPlausible(tiff, width, height, fileSize) || (!reduce && !BitmapFitsFile(width, height, fileSize))) {
        if (options.info)
            options.info->tooLarge = true;
        return false;
    }
    bool minIsWhite = false;
    const bool bilevel = IsBilevelInStrips(tiff, minIsWhite);
    std::optional<RowReducer> reducer;
    if (reduce)
        reducer.emplace(
            static_cast<int>(width), static_cast<int>(height), reducedWidth, reducedHeight, bilevel ? 1 : 3);
    else
        out.Resize(static_cast<int>(width), static_cast<int>(height), 24);
    // The rows are read as stored and turned here, whatever the orientation:
    // libtiff would turn them only by reading the whole picture at once.
    const uint16_t orientation = rgba.image.orientation;
    RowTarget target { out, reducer ? &*reducer : nullptr, width, height,
        orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT || orientation == ORIENTATION_RIGHTBOT
            || orientation == ORIENTATION_LEFTBOT,
        orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT
            || orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT,
        {} };
    if (reducer && !bilevel)
        target.bgr.resize(size_t(width) * 3);
    rgba.image.req_orientation = orientation;
    const bool read = bilevel ? ReadBilevelRows(tiff, minIsWhite, target, options)
                              : ReadRgbaBands(tiff, rgba.image, target, fileSize, options);
    if (!read)
        return false;
    if (reducer)
        reducer->Finish(out);
    return true;
}

} // namespace

bool LoadTiffFile(const std::string& path, Bitmap& out, const DecodeOptions& options)
{
    if (options.info)
        *options.info = {};
    SilenceLibtiff();
    return GuardedLoad(out, [&] {
        std::error_code error;
        const uint64_t fileSize = std::filesystem::file_size(path, error);
        if (error)
            return false;
        TiffFile file(path, fileSize);
        return file.tiff && Decode(file.tiff, fileSize, out, options);
    });
}

} // namespace imaging
