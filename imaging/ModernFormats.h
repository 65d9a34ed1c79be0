#pragma once
// The decoders of today's camera and phone files: the embedded JPEG preview
// of a camera raw, HEIF and AVIF (libheif), WebP (libwebp) and JPEG XL
// (libjxl). Each gives a 24-bit bitmap, composited on white where the picture
// has transparency, turned as the file says; with a reduce box (see
// DecodeOptions::reduceWidth) a larger picture comes out as its fit into the
// box. None of them throws.

#include <string>

#include "imaging/ImageIO.h"

namespace imaging {

// A raw's largest preview, or with a reduce box the smallest one that fills
// it; DecodeInfo gets the preview's and the sensor's sizes.
bool LoadRawPreviewFile(const std::string& path, Bitmap& out, const DecodeOptions& options = {});
bool LoadHeifFile(const std::string& path, Bitmap& out, const DecodeOptions& options = {});
bool LoadWebpFile(const std::string& path, Bitmap& out, const DecodeOptions& options = {});
bool LoadWebpMemory(const uint8_t* data, size_t size, Bitmap& out, const DecodeOptions& options = {});
bool LoadJxlFile(const std::string& path, Bitmap& out, const DecodeOptions& options = {});
bool LoadJxlMemory(const uint8_t* data, size_t size, Bitmap& out, const DecodeOptions& options = {});

// The status text of a picture shown through a raw's preview: "プレビュー
// 1620×1080 / 6000×4000" (the preview's size, then the sensor's); empty for others.
std::string PreviewSizeText(const DecodeInfo& info);

// The picture size from the first bytes of a WebP or JPEG XL file (its
// headers); false when they do not tell it.
bool ReadWebpSize(const uint8_t* data, size_t size, int& width, int& height);
bool ReadJxlSize(const uint8_t* data, size_t size, int& width, int& height);

// The turn and mirror of a TIFF Orientation value (1..8) applied to a bitmap.
void ApplyOrientation(Bitmap& bitmap, int orientation);

// Makes `picture` its fit into the reduce box when it is larger (nothing when
// no box is set), then reports 100 % done.
void FinishDecode(Bitmap& picture, const DecodeOptions& options);

// Sets a composited pixel: colour over white by its alpha.
inline void PutOverWhite(uint8_t* bgr, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const auto over = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
    bgr[0] = over(b);
    bgr[1] = over(g);
    bgr[2] = over(r);
}

} // namespace imaging
