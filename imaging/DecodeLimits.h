#pragma once
// How much memory a picture may cost, in proportion to its file: a small file
// that declares a huge picture (a few hundred bytes claiming 30000 × 30000)
// is refused before anything of that size is allocated, while every picture
// its data could really fill is decoded as before.

#include <cstdint>

namespace imaging {

// A picture decoded at its own size may take this many bitmap bytes whatever
// its file (64 megapixels at 24 bits) ...
inline constexpr uint64_t kFreeBitmapBytes = uint64_t(192) << 20;
// ... and beyond that this many per byte of the file. Photographs come to a
// few bytes of bitmap per file byte; only a nearly blank picture gets here.
inline constexpr uint64_t kBitmapBytesPerFileByte = 256;

// Whether a width × height 24-bit bitmap is in proportion to a file of `fileBytes`.
bool BitmapFitsFile(uint64_t width, uint64_t height, uint64_t fileBytes);

// Whether a JPEG's data can fill its picture: every 8 × 8 block costs at
// least one bit of entropy-coded data in the scan that first codes it, so a
// file with fewer bits than the picture has blocks cannot describe it.
// Pictures of up to 16 megapixels always pass (a damaged small file still
// shows what it holds).
bool JpegDataCanFill(uint64_t width, uint64_t height, uint64_t fileBytes);

// The bytes libjpeg may take for its own buffers (a progressive file keeps
// every coefficient, 128 bytes a block) when decoding a file of `fileBytes`.
long JpegMemoryLimit(uint64_t fileBytes);

} // namespace imaging
