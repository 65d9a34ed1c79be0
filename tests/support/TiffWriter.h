#pragma once
// Test fixtures: TIFF files written a row at a time through libtiff.
// Header-only: the metadata tests use it too.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <tiffio.h>

namespace testimaging {

struct TiffLayout {
    int width = 0, height = 0;
    uint16_t bitsPerSample = 8;
    uint16_t samplesPerPixel = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t compression = COMPRESSION_NONE;
    int rowsPerStrip = 16;
    bool alpha = false; // the last sample is unassociated alpha
};

// Fills row `y` (packed as TIFF stores it, zeroed first).
using TiffRowFn = std::function<void(int y, uint8_t* row)>;

// Throws std::runtime_error when the file cannot be created.
inline void WriteTiffFile(const std::string& path, const TiffLayout& layout, const TiffRowFn& fillRow)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        throw std::runtime_error("cannot create " + path);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    if (layout.alpha) {
        const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
    std::vector<uint8_t> row((size_t(layout.width) * layout.bitsPerSample * layout.samplesPerPixel + 7) / 8);
    for (int y = 0; y < layout.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        fillRow(y, row.data());
        TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(tiff);
}

} // namespace testimaging
