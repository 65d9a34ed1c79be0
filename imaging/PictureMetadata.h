#pragma once
// The metadata bundle: what a picture file records beside its pixels, read
// from every container the program reads, that a saved copy keeps and that
// a check reads back: the resolution, the Exif data, the ICC profile, the
// IPTC records and the Photoshop resources around them, the XMP packet and
// the comment. Read from the file's headers only, never decoding the
// picture; every read is bounded by the file and by a size limit checked
// before anything is allocated.

#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// How the bytes of a comment are to be read.
enum class TextEncoding {
    Undeclared, // a JPEG comment: UTF-8, CP932 or Latin-1, whichever reads (platform::DecodeUndeclaredText)
    Latin1, // a PNG tEXt or zTXt chunk
    Utf8, // a PNG iTXt chunk
};

// The colour model of an ICC profile's data (its header's colour space).
enum class ProfileModel { None, Rgb, Grey, Cmyk, Other };
ProfileModel ProfileModelOf(const std::vector<uint8_t>& profile);

struct PictureMetadata {
    // The resolution in dots per inch (pixels per metre or per centimetre
    // converted, halves to even); 0 when the file records none. A file
    // without a resolution of its own takes its Exif data's.
    int dotsPerInchX = 0;
    int dotsPerInchY = 0;
    // The TIFF block of the Exif data (JPEG APP1, PNG eXIf, WebP EXIF, the
    // HEIF Exif item, the JPEG XL Exif box, plain or Brotli-compressed), or
    // the one gathered from a TIFF or TIFF-like raw file's own directories
    // (imaging/ExifFromTiff); empty when there is none.
    std::vector<uint8_t> exif;
    // The embedded ICC profile (JPEG APP2 pieces joined, PNG iCCP inflated,
    // TIFF tag 34675, WebP ICCP, HEIF colr, the JPEG XL codestream's), or one
    // made for a HEIF file's nclx colour; empty when there is none, it is
    // damaged, or the pixels are plain sRGB by the file's own numbers.
    std::vector<uint8_t> iccProfile;
    // The IPTC-IIM records (JPEG APP13 resource 0x0404, TIFF tag 33723).
    std::vector<uint8_t> iptc;
    // The Photoshop image resources (JPEG APP13 "Photoshop 3.0", TIFF tag
    // 34377) as a sequence of "8BIM" blocks, the IPTC block included; left
    // out are those a saved copy would contradict: thumbnails, resolution,
    // and the copies of the Exif and XMP data.
    std::vector<uint8_t> photoshop;
    // The XMP packet as the file holds it (JPEG APP1, PNG iTXt
    // "XML:com.adobe.xmp", TIFF tag 700, WebP "XMP ", the HEIF XMP item,
    // the JPEG XL "xml " box); empty when there is none.
    std::string xmp;
    // The comment (JPEG COM, PNG "Comment" text), its bytes as stored.
    std::string comment;
    TextEncoding commentEncoding = TextEncoding::Undeclared;

    // The comment as UTF-8.
    std::string CommentText() const;
};

// The format is recognised by content (a TIFF structure named as a camera raw
// is a raw). False when the file cannot be read or is not a JPEG, PNG, TIFF,
// BMP, PCX, raw, HEIF, AVIF, WebP or JPEG XL file (of a raw file only the
// Exif, XMP and IPTC data); damaged parts are left empty.
bool ReadPictureMetadata(const std::string& path, PictureMetadata& out);
// The same over a file image in memory; `name` only tells a raw by its extension.
bool ReadPictureMetadataFromMemory(const uint8_t* data, size_t size, const std::string& name, PictureMetadata& out);

// The Photoshop resources a saved copy keeps of `resources` (see
// PictureMetadata::photoshop), and the IPTC records among them.
std::vector<uint8_t> KeptPhotoshopResources(
    const std::vector<uint8_t>& resources, std::vector<uint8_t>* iptc = nullptr);
// One "8BIM" block holding IPTC records, for a file that had them without Photoshop resources.
std::vector<uint8_t> PhotoshopResourcesOfIptc(const std::vector<uint8_t>& iptc);

} // namespace imaging
