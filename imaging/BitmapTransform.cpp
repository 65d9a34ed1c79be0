#include "imaging/BitmapTransform.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace imaging {

namespace {

// Tile edge for the quarter turns: a tile's source rows and target rows stay in cache.
constexpr int kTile = 64;

template <int Bpp> inline void CopyPixel(uint8_t* to, const uint8_t* from)
{
    std::memcpy(to, from, Bpp);
}

template <int Bpp> inline void SwapPixels(uint8_t* a, uint8_t* b)
{
    uint8_t t[Bpp];
    std::memcpy(t, a, Bpp);
    std::memcpy(a, b, Bpp);
    std::memcpy(b, t, Bpp);
}

// clockwise: target (x', y') = source (y', H - 1 - x'); otherwise
// target (x', y') = source (W - 1 - y', x').
template <int Bpp> void QuarterTurn(const Bitmap& source, Bitmap& target, bool clockwise)
{
    const int tw = target.Width();
    const int th = target.Height();
    const int sw = source.Width();
    const int sh = source.Height();
    for (int ty0 = 0; ty0 < th; ty0 += kTile) {
        const int ty1 = std::min(th, ty0 + kTile);
        for (int tx0 = 0; tx0 < tw; tx0 += kTile) {
            const int tx1 = std::min(tw, tx0 + kTile);
            for (int ty = ty0; ty < ty1; ++ty) {
                uint8_t* out = target.Row(ty) + static_cast<size_t>(tx0) * Bpp;
                if (clockwise) {
                    const size_t column = static_cast<size_t>(ty) * Bpp;
                    for (int tx = tx0; tx < tx1; ++tx, out += Bpp)
                        CopyPixel<Bpp>(out, source.Row(sh - 1 - tx) + column);
                } else {
                    const size_t column = static_cast<size_t>(sw - 1 - ty) * Bpp;
                    for (int tx = tx0; tx < tx1; ++tx, out += Bpp)
                        CopyPixel<Bpp>(out, source.Row(tx) + column);
                }
            }
        }
    }
}

template <int Bpp> void ReverseRow(uint8_t* row, int width)
{
    uint8_t* a = row;
    uint8_t* b = row + static_cast<size_t>(width - 1) * Bpp;
    for (; a < b; a += Bpp, b -= Bpp)
        SwapPixels<Bpp>(a, b);
}

template <int Bpp> void HalfTurn(Bitmap& bitmap)
{
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = bitmap.Row(y);
        uint8_t* b = bitmap.Row(h - 1 - y) + static_cast<size_t>(w - 1) * Bpp;
        for (int x = 0; x < w; ++x, a += Bpp, b -= Bpp)
            SwapPixels<Bpp>(a, b);
    }
    if (h % 2)
        ReverseRow<Bpp>(bitmap.Row(h / 2), w);
}

void QuarterTurn(Bitmap& bitmap, bool clockwise)
{
    Bitmap turned(bitmap.Height(), bitmap.Width(), bitmap.BitsPerPixel());
    if (bitmap.BytesPerPixel() == 4)
        QuarterTurn<4>(bitmap, turned, clockwise);
    else
        QuarterTurn<3>(bitmap, turned, clockwise);
    bitmap = std::move(turned);
}

} // namespace

void RotateClockwise(Bitmap& bitmap, int quarterTurns)
{
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0 || bitmap.Empty())
        return;
    if (turns == 2) {
        if (bitmap.BytesPerPixel() == 4)
            HalfTurn<4>(bitmap);
        else
            HalfTurn<3>(bitmap);
        return;
    }
    QuarterTurn(bitmap, turns == 1);
}

void FlipVertical(Bitmap& bitmap)
{
    const int h = bitmap.Height();
    const size_t rowBytes = static_cast<size_t>(bitmap.Stride());
    std::vector<uint8_t> spare(rowBytes);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = bitmap.Row(y);
        uint8_t* b = bitmap.Row(h - 1 - y);
        std::memcpy(spare.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, spare.data(), rowBytes);
    }
}

void MirrorHorizontal(Bitmap& bitmap)
{
    const int w = bitmap.Width();
    for (int y = 0; y < bitmap.Height(); ++y) {
        if (bitmap.BytesPerPixel() == 4)
            ReverseRow<4>(bitmap.Row(y), w);
        else
            ReverseRow<3>(bitmap.Row(y), w);
    }
}

bool OrientBitmap(Bitmap& bitmap, int rotation, bool flipped, bool mirrored)
{
    if (bitmap.Empty() || (rotation == 0 && !flipped && !mirrored))
        return false;
    if (rotation != 0)
        RotateClockwise(bitmap, rotation);
    // After a quarter turn the photo's own vertical axis lies across the screen.
    const bool quarter = rotation == 1 || rotation == 3;
    if (quarter ? mirrored : flipped)
        FlipVertical(bitmap);
    if (quarter ? flipped : mirrored)
        MirrorHorizontal(bitmap);
    return true;
}

OrientedPlacement::OrientedPlacement(int width, int height, int rotation, bool flipped, bool mirrored)
    : sourceWidth_(width)
    , sourceHeight_(height)
    , rotation_(((rotation % 4) + 4) % 4)
{
    const bool quarter = rotation_ == 1 || rotation_ == 3;
    width_ = quarter ? height : width;
    height_ = quarter ? width : height;
    flipRows_ = quarter ? mirrored : flipped;
    mirrorColumns_ = quarter ? flipped : mirrored;
}

void OrientedPlacement::Place(int x, int y, int& column, int& row) const
{
    switch (rotation_) {
    case 1:
        column = sourceHeight_ - 1 - y;
        row = x;
        break;
    case 2:
        column = sourceWidth_ - 1 - x;
        row = sourceHeight_ - 1 - y;
        break;
    case 3:
        column = y;
        row = sourceWidth_ - 1 - x;
        break;
    default:
        column = x;
        row = y;
        break;
    }
    if (flipRows_)
        row = height_ - 1 - row;
    if (mirrorColumns_)
        column = width_ - 1 - column;
}

uint8_t* OrientedPlacement::RowStart(Bitmap& target, int y) const
{
    int column = 0, row = 0;
    Place(0, y, column, row);
    return target.Row(row) + static_cast<size_t>(column) * 3;
}

ptrdiff_t OrientedPlacement::PixelStep(const Bitmap& target) const
{
    if (sourceWidth_ < 2)
        return 3;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    Place(0, 0, c0, r0);
    Place(1, 0, c1, r1);
    return static_cast<ptrdiff_t>(c1 - c0) * 3 + static_cast<ptrdiff_t>(r1 - r0) * target.Stride();
}

Bitmap TrueColourCopy(const Bitmap& bitmap)
{
    if (bitmap.BitsPerPixel() == 24)
        return bitmap;
    Bitmap out(bitmap.Width(), bitmap.Height(), 24);
    const int w = bitmap.Width();
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* in = bitmap.Row(y);
        uint8_t* to = out.Row(y);
        for (int x = 0; x < w; ++x, in += 4, to += 3)
            std::memcpy(to, in, 3);
    }
    return out;
}

} // namespace imaging
