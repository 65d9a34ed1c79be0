#pragma once
// The source photo's Exif data made fit for a saved copy of its pixels. The
// data are the TIFF block of an Exif segment (byte-order header, IFD0, the
// Exif, GPS and interoperability directories, the maker's note, IFD1 with the
// thumbnail); values are changed where they stand, so every offset inside,
// the maker's notes' included, stays valid.

#include <array>
#include <cstdint>
#include <vector>

namespace imaging {

// A copy of `block` that says Orientation 1 (the saved pixels stand upright),
// gives width × height as PixelXDimension/PixelYDimension (and as ImageWidth/
// ImageLength where IFD0 has them) and dotsPerInch as X/YResolution where it
// records them, and ends its directory chain after IFD0, with the
// thumbnail's directory and bytes blanked. Empty when the block does not
// begin with a readable TIFF header and IFD0.
std::vector<uint8_t> ExifForSavedPicture(const std::vector<uint8_t>& block, int width, int height, int dotsPerInch);

// The resolution IFD0 records (X/YResolution per inch or per centimetre) in
// dots per inch; false, leaving x and y alone, when it records none.
bool ExifResolution(const std::vector<uint8_t>& block, int& x, int& y);

// Whether an IFD0 entry describes the photo rather than its pixels:
// document name, description, maker, model, software, date, artist, host
// computer, XMP, copyright, IPTC.
bool IsDescriptiveTag(uint16_t tag);

// One directory entry as it stands in the block: its tag and its 12 bytes.
struct TiffEntryBytes {
    uint16_t tag = 0;
    std::array<uint8_t, 12> bytes {};
};

// The entries of the block's IFD0 that describe the photo rather than its
// pixels (description, maker, model, software, date, artist, copyright, XMP,
// IPTC, and the pointers to the Exif and GPS directories), in the block's
// byte order; their value offsets point into the block. For a TIFF file that
// begins with the block itself.
std::vector<TiffEntryBytes> DescriptiveEntries(const std::vector<uint8_t>& block);

// Whether the block is little-endian ("II"); false for "MM" and for anything else.
bool IsLittleEndianBlock(const std::vector<uint8_t>& block);

} // namespace imaging
