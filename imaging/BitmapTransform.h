#pragma once
// Exact pixel turns of a bitmap, without smoothing: quarter turns, upside
// down and left-right. Half turns, flips and mirrors work in place; a quarter
// turn of a picture needs one bitmap of the turned size and then takes its place.

#include "imaging/Bitmap.h"

namespace imaging {

// Turns the bitmap by `quarterTurns` × 90° clockwise (any integer; negative
// turns go counter-clockwise).
void RotateClockwise(Bitmap& bitmap, int quarterTurns);
// Upside down: the top row becomes the bottom row.
void FlipVertical(Bitmap& bitmap);
// Left-right: the first column becomes the last.
void MirrorHorizontal(Bitmap& bitmap);
// A photo shown with its per-file orientation: flipped upside down and
// mirrored in its own axes, then turned `rotation` quarter turns clockwise.
// Returns whether anything changed.
bool OrientBitmap(Bitmap& bitmap, int rotation, bool flipped, bool mirrored);

// Where the pixels of a width × height photo land in the bitmap OrientBitmap
// makes of it, so that rows can be placed as they are decoded, without a
// second picture: row y's pixel x goes to RowStart(y) + x × PixelStep().
class OrientedPlacement {
public:
    OrientedPlacement(int width, int height, int rotation, bool flipped, bool mirrored);
    // The size of the oriented bitmap.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Position (column, row) in the oriented bitmap of the photo's pixel (x, y).
    void Place(int x, int y, int& column, int& row) const;
    // For a 24-bit `target` of the oriented size: the bytes of photo row y's
    // first pixel, and the distance in bytes from one pixel of the row to the next.
    uint8_t* RowStart(Bitmap& target, int y) const;
    ptrdiff_t PixelStep(const Bitmap& target) const;

private:
    int sourceWidth_, sourceHeight_, width_, height_, rotation_;
    bool flipRows_, mirrorColumns_; // applied after the turn
};

// A 24-bit copy. A 32-bit picture loses its fourth byte: its pixels are
// premultiplied and shown over black, so they look the same.
Bitmap TrueColourCopy(const Bitmap& bitmap);

} // namespace imaging
