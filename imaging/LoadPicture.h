#pragma once
// One way into every picture decoder: the format is recognised from the file's
// first bytes (or, where a caller's rules go by name, from its extension), then
// the file is decoded into a 24-bit bitmap (32-bit for a CMYK JPEG through the
// fast decode). Used by the picture view, the main window and the thumbnails.

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/ImageIO.h"

namespace imaging {

// Raw: a camera raw shown through its embedded JPEG preview. Heif and Avif
// both decode through libheif.
enum class PictureFormat { Unknown, Jpeg, Png, Tiff, Bmp, Pcx, Raw, Heif, Avif, WebP, Jxl };

// The first bytes a sniff looks at.
inline constexpr size_t kSniffBytes = 64;
// The format whose signature starts `head`: "II*\0" and "MM\0*" are TIFF;
// the raw containers with marks of their own (RAF, CR3, "IIRO", "IIRS",
// "MMOR", "IIU\0") are Raw; HEIF and AVIF go by the brands of their ftyp box.
PictureFormat SniffPictureFormat(const uint8_t* head, size_t size);
// The format of the file at `path` from its first bytes, a TIFF structure
// named as a camera raw (".cr2", ".nef", ".dng", ...) being Raw; Unknown when
// it cannot be read.
PictureFormat SniffPictureFile(const std::string& path);
// The format a lower-case extension (with its dot) stands for: ".jpg" ".jpeg",
// ".png", ".bmp", ".pcx", ".tif" ".tiff" ".nsk" as TIFF, the camera raws as
// Raw, ".heic" ".heif" ".hif", ".avif", ".webp", ".jxl".
PictureFormat PictureFormatOfExtension(const std::string& lowerExtension);
// Whether a lower-case extension is that of a camera raw shown through its previews.
bool IsRawExtension(const std::string& lowerExtension);

struct PictureLoadOptions {
    // Choose the decoder by the name's extension instead of the first bytes
    // (for the kinds that came with the camera raws, HEIF, WebP and JPEG XL
    // the first bytes still decide: a JPEG named ".nef" is read as a JPEG).
    bool byExtension = false;
    // JPEG at full size through the TurboJPEG fast decode (CMYK files give a
    // 32-bit premultiplied bitmap); no progress is reported on that path.
    bool fastJpeg = false;
    // Non-zero: a decoder that can decode reduced aims at this box (JPEG picks
    // the smallest DCT scale that still covers it); the others decode whole.
    int boxWidth = 0;
    int boxHeight = 0;
    // With a box: JPEG, PNG and TIFF pictures larger than the box come out as
    // their fit into it, reduced row by row while decoding (memory for the box,
    // not for the picture; see DecodeOptions::reduceWidth).
    bool reduce = false;
    // Progress in percent (of 100); returning false stops the load, which then fails.
    platform::Progress progress;
    // Filled with what the decoder found out (full size, truncation).
    DecodeInfo* info = nullptr;
    // Receives the format the file was taken as.
    PictureFormat* format = nullptr;
};

// The reason given for a picture refused as too large for its file's data
// (DecodeInfo::tooLarge).
inline constexpr char kTooLargeForDataText[] = "画像の大きさに見合うデータがファイルにありません";

// Loads the file at `path` (native bytes, so names that are not UTF-8 work).
// True with a non-empty bitmap; otherwise false, `out` empty, and `error` (when
// given) says why in a short text for the user. Never throws.
bool LoadPicture(const std::string& path, Bitmap& out, const PictureLoadOptions& options, std::string* error = nullptr);

} // namespace imaging
