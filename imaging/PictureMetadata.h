#pragma once
// What a picture file records beside its pixels that a saved copy should
// keep or that a check reads back: the resolution, the Exif data and the ICC
// profile. Read from the file's headers only, never decoding the picture.

#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

struct PictureMetadata {
    // The resolution in dots per inch (pixels per metre or per centimetre
    // converted, halves to even); 0 when the file records none.
    int dotsPerInchX = 0;
    int dotsPerInchY = 0;
    // The TIFF block of the first Exif segment (JPEG APP1, PNG eXIf), or the
    // one gathered from a TIFF or TIFF-like raw file's own directories
    // (imaging/ExifFromTiff); empty when there is none.
    std::vector<uint8_t> exif;
    // The embedded ICC profile (JPEG APP2 pieces joined, PNG iCCP inflated,
    // TIFF tag 34675); empty when there is none or it is damaged.
    std::vector<uint8_t> iccProfile;
};

// The format is recognised by content. False when the file cannot be read or
// is not a JPEG, PNG, TIFF, BMP, PCX or raw file (of a raw file only the Exif
// data); damaged parts are left empty.
bool ReadPictureMetadata(const std::string& path, PictureMetadata& out);

} // namespace imaging
