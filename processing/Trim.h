#pragma once
// Trimming to a fixed aspect ratio: the ratio list, the largest centred
// rectangle of a ratio, the text that describes the input picture, and the
// geometry of the aspect page's schematic preview. Everything is worked out
// in double precision, so that a 240:1 panorama neither overflows nor
// divides by zero.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "imaging/Bitmap.h"
#include "platform/Progress.h"

namespace processing {

// The aspect list (SelAspect), index 0 to 3.
inline constexpr std::array<std::string_view, 4> kAspectItems { "　1:1　正方形", "　5:4　SXGA", "　4:3　テレビ VGA",
    "　3:2　フィルム" };
inline constexpr int kDefaultAspect = 3;

// Width part : height part.
struct AspectRatio {
    int Width = 1, Height = 1;
    bool operator==(const AspectRatio&) const = default;
};
// The ratio of list index 0 to 3, turned upright for portrait; nothing for another index.
std::optional<AspectRatio> AspectRatioOf(int index, bool portrait);

struct PixelRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const PixelRect&) const = default;
};

// The largest rectangle of the ratio inside a width × height picture, centred:
// the full height when the picture is wider than the ratio, else the full
// width. Nothing for an empty picture or ratio.
std::optional<PixelRect> TrimRect(int width, int height, AspectRatio ratio);

// rnd(width / height × 100), the picture's shape in percent; 0 for an empty picture.
int ShapePercent(int width, int height);
// The input label: "3008×2000 (3:2)"; the ratio only for the shapes of the list.
std::string InputSizeText(int width, int height);
// The portrait box starts checked for a picture taller than wide (shape under 100).
bool PortraitAtStart(int width, int height);

struct TrimParams {
    int RatioIndex = kDefaultAspect;
    bool Portrait = false;
};
// Copies the trim rectangle of `in` unscaled into `out` (`out` may be `in`).
// False, with `out` as it was, for an empty picture, a bad index or a stop.
bool Trim(
    const imaging::Bitmap& in, imaging::Bitmap& out, const TrimParams& params, const platform::Progress& progress = {});

// The schematic preview (`PreImage`, DrawPreRect): on a black 120 × 106
// field, the picture's box filled purple with a grey outline, and over it
// the trim box hatched with white diagonal lines and a light grey outline.
// Boxes too thin to draw (an extreme panorama) are left out.
inline constexpr int kPreviewWidth = 120;
inline constexpr int kPreviewHeight = 106;
inline constexpr uint32_t kPreviewBackground = 0x000000; // 0xRRGGBB
inline constexpr uint32_t kPictureBoxFill = 0xAA00A0;
inline constexpr uint32_t kPictureBoxOutline = 0xAAAAAA;
inline constexpr uint32_t kTrimBoxHatch = 0xFFFFFF;
inline constexpr uint32_t kTrimBoxOutline = 0xDDDDDD;
struct TrimPreview {
    std::optional<PixelRect> Picture;
    std::optional<PixelRect> Trim;
};
TrimPreview TrimPreviewGeometry(int width, int height, AspectRatio ratio);

} // namespace processing
