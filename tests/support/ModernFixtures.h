#pragma once
// Fixtures of today's camera files, built in code: TIFF-based raws with
// previews in any directory, a Canon CR3 box tree, a Fujifilm RAF, and HEIF,
// AVIF, WebP and JPEG XL pictures made with the libraries' own encoders.

#include <cstdint>
#include <string>
#include <vector>

namespace moderntest {

using Bytes = std::vector<uint8_t>;

// One entry of a little-endian TIFF directory. The value is the numbers given,
// or the offset or length of a blob, the offset of another directory, or a blob
// held as the entry's own UNDEFINED value (count = its length).
struct RawEntry {
    enum class Kind { Numbers, BlobOffset, BlobLength, DirectoryOffset, BlobValue, Ascii };
    uint16_t tag = 0;
    uint16_t type = 4; // 3 SHORT, 4 LONG, 5 RATIONAL (numbers in pairs), 2 ASCII, 7 UNDEFINED
    Kind kind = Kind::Numbers;
    std::vector<uint32_t> numbers;
    int index = 0; // the blob or directory
    std::string text;

    static RawEntry Long(uint16_t tag, std::vector<uint32_t> values);
    static RawEntry Short(uint16_t tag, std::vector<uint32_t> values);
    static RawEntry Rational(uint16_t tag, uint32_t numerator, uint32_t denominator);
    static RawEntry Text(uint16_t tag, const std::string& text);
    static RawEntry OffsetOf(uint16_t tag, int blob);
    static RawEntry LengthOf(uint16_t tag, int blob);
    static RawEntry Directory(uint16_t tag, int directory);
    static RawEntry Value(uint16_t tag, int blob);
};

struct RawDirectory {
    std::vector<RawEntry> entries;
    int next = -1; // the directory linked behind this one
};

struct RawTiff {
    std::string mark = std::string("*\0", 2); // the two bytes behind "II"
    std::vector<RawDirectory> directories; // [0] is IFD0
    std::vector<Bytes> blobs;
};

// Header, directories, their values, then the blobs.
Bytes BuildRawTiff(const RawTiff& raw);

// A real JPEG picture (a colour gradient) with the width and height given.
Bytes Jpeg(int width, int height);
// A JPEG stream whose frame is lossless (SOF3), as a raw's sensor data is.
Bytes LosslessJpegHeader(int width, int height);
// A TIFF-based raw as CR2, NEF, ARW and DNG files are: IFD0 (Make, Model,
// Orientation, a 160 × 120 JPEG thumbnail through 513/514, an Exif directory
// with ExposureTime 1/250) and two SubIFDs: a 640 × 480 JPEG preview in one
// strip (Compression 6) and the 1200 × 900 sensor data as lossless JPEG.
Bytes TiffRaw(uint16_t orientation = 1, const std::string& mark = std::string("*\0", 2));

// An Olympus ORF ("IIRO"): IFD0 with the 1200 × 900 sensor size, an Exif
// directory whose maker note ("OLYMPUS\0II") holds the 320 × 240 preview in
// its CameraSettings directory (PreviewImageStart, PreviewImageLength).
Bytes OrfWithNotePreview();

// A Canon CR3: CMT1 (Make "Canon", Model, Orientation), CMT2 (ExposureTime
// 1/125), CMT3 (a Canon note with one item), CMT4 (GPS version), THMB
// (160 × 120), the PRVW preview (320 × 240) and the full-size picture
// (640 × 480) as the first track's sample in mdat.
Bytes Cr3();
// A CR3 whose moov box ends inside CMT2: CMT1 is whole, the rest cut off.
Bytes Cr3CutInExif();

// A Fujifilm RAF: the header, then a 640 × 480 JPEG with an Exif block (Make
// "FUJIFILM", ExposureTime 1/60, Orientation 1).
Bytes Raf();

// The TIFF structure of an Exif block: IFD0 with Make, Model and Orientation,
// an Exif directory with ExposureTime 1/500 and FNumber 4.
Bytes ExifTiff(const std::string& make, uint16_t orientation = 1);

// Metadata the encoders below put into their files beside the picture.
struct Extras {
    Bytes exif; // a TIFF structure
    Bytes icc; // an ICC profile
    std::string xmp; // an XMP packet
    // JPEG XL: the Exif and XMP boxes Brotli-compressed (brob), as cjxl writes them.
    bool compressBoxes = false;
    // HEIF and AVIF: nclx colour numbers (primaries, transfer) instead of a profile; 0 for none.
    int nclxPrimaries = 0;
    int nclxTransfer = 0;
};

// Pictures made by the libraries' encoders, colour (r, g, b) throughout, with
// an optional Exif block (a TIFF structure); empty when the encoder is missing.
Bytes EncodeWebp(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Bytes& exif = {}, bool alpha = false);
Bytes EncodeJxl(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Bytes& exif = {});
// HEIF (HEVC) or AVIF (AV1) through libheif; empty when it has no such encoder.
Bytes EncodeHeif(int width, int height, uint8_t r, uint8_t g, uint8_t b, bool avif, const Bytes& exif = {});
// The same with more metadata.
Bytes EncodeWebpWith(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Extras& extras, bool alpha = false);
Bytes EncodeJxlWith(int width, int height, uint8_t r, uint8_t g, uint8_t b, const Extras& extras);
Bytes EncodeHeifWith(int width, int height, uint8_t r, uint8_t g, uint8_t b, bool avif, const Extras& extras);

// False, with a test failure that names the format, when its encoder made
// nothing: a format that cannot be made here is reported, never passed.
bool Encoded(const Bytes& file, const char* name);

} // namespace moderntest
