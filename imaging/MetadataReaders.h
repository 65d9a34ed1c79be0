#pragma once
// Inside the metadata bundle's reader: one reader per container, each over a
// bounded byte source, filling what it finds and leaving damaged parts empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ByteSource.h"
#include "imaging/PictureMetadata.h"

namespace imaging::bundle {

// No one piece of metadata (an Exif block, a profile, a packet) is taken
// beyond this size, in the file or decompressed.
inline constexpr size_t kMaxPieceBytes = size_t(16) << 20;

// The `length` bytes at `pos`; false (nothing allocated) when they run out
// of the source or pass kMaxPieceBytes.
bool Piece(const ByteSource& source, uint64_t pos, uint64_t length, std::vector<uint8_t>& out);

uint32_t BigEndian(const uint8_t* p, int size);
uint32_t LittleEndian(const uint8_t* p, int size);
bool StartsWith(const std::vector<uint8_t>& data, const char* text, size_t size);
// A block behind an optional "Exif\0\0" mark, from its TIFF header on.
std::vector<uint8_t> WithoutExifMark(std::vector<uint8_t> block);

// The JPEG whose SOI stands at `start`; `whole` false takes only its Exif,
// XMP and IPTC data (the preview of a raw file, whose resolution and profile
// are not the photo's).
void ReadJpeg(const ByteSource& source, uint64_t start, bool whole, PictureMetadata& out);
void ReadPng(const ByteSource& source, PictureMetadata& out);
void ReadWebp(const ByteSource& source, PictureMetadata& out);
// A TIFF file, or with `raw` a camera raw built like one (only its Exif, XMP and IPTC data).
void ReadTiff(const ByteSource& source, bool raw, PictureMetadata& out);
// The raws with containers of their own: RAF (its JPEG), CR3 (its CMT boxes).
void ReadOtherRaw(const ByteSource& source, PictureMetadata& out);
void ReadHeif(const ByteSource& source, PictureMetadata& out);
void ReadJxl(const ByteSource& source, PictureMetadata& out);

} // namespace imaging::bundle
