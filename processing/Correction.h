#pragma once
// Image correction: gamma, contrast, brightness and the red, green and blue
// levels of a picture. The same maths makes the dialog's preview, its tone
// curves and the corrected picture.

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/Progress.h"

namespace processing {

// The six parameters, in the dialog's order.
struct CorrectionParams {
    double Brightness = 0; // B, added to every channel
    double Red = 0; // Or, added to red
    double Green = 0; // Og
    double Blue = 0; // Ob
    double Gamma = 0.51; // t; 0 leaves the gamma step out
    double Contrast = 0; // z, the share of (c − 127.5) added
    bool operator==(const CorrectionParams&) const = default;
};

// The level page's sliders, 0 to 100; 50 is each one's neutral position.
inline constexpr int kSliderNeutral = 50;
inline constexpr int kSliderMaximum = 100;
struct CorrectionSliders {
    int Gamma = kSliderNeutral; // ElTrackBar1: t = (position + 1) / 100
    int Contrast = kSliderNeutral; // ElTrackBar6: z = (position − 50) / 50
    int Brightness = kSliderNeutral; // ElTrackBar2: B = position − 50
    int Red = kSliderNeutral; // ElTrackBar3: Or = position − 50
    int Green = kSliderNeutral; // ElTrackBar4: Og = position − 50
    int Blue = kSliderNeutral; // ElTrackBar5: Ob = position − 50
    CorrectionParams Params() const;
};
// A slider's check box shows that it is away from its neutral position.
inline bool SliderChecked(int position)
{
    return position != kSliderNeutral;
}

// Finite numbers and t ≥ 0: what the corrections accept.
bool ValidCorrection(const CorrectionParams& params);

// The gamma step and the final rounding of a limited value e (0..255):
// rnd(255 × (√(e / 255))^(1 / t)), or rnd(e) when t is 0; halves go to the
// even neighbour.
int GammaStep(double e, double gamma);
// One channel value c (a real number) with that channel's offset:
// e = c + offset + B + (c − 127.5) × z, limited to 0..255, then the gamma step.
int CorrectChannel(double c, double offset, const CorrectionParams& params);
// One pixel of a JPEG's Y, Cb, Cr samples, converted to red, green and blue
// without limiting them first, then corrected: { red, green, blue }.
std::array<int, 3> CorrectYccPixel(int y, int cb, int cr, const CorrectionParams& params);

// The corrected value of each byte, per channel in blue, green, red order.
using CorrectionTables = std::array<std::array<uint8_t, 256>, 3>;
CorrectionTables MakeCorrectionTables(const CorrectionParams& params);

// Corrects every pixel of `in` (24 or 32 bits; alpha is kept) into `out`,
// which takes in's size and depth; `out` may be `in` (then, without a
// progress report, the picture is corrected in place). False, with `out` as
// it was, for an empty picture, invalid parameters or a stop through `progress`.
bool Correct(const imaging::Bitmap& in, imaging::Bitmap& out, const CorrectionParams& params,
    const platform::Progress& progress = {});

// The tone-curve plot on a width × height picture: for each input value i
// (0..255) of each channel the point where the curve passes, in red, green,
// blue order, 256 points each, to be joined by lines.
struct CurvePoint {
    int X = 0, Y = 0;
    bool operator==(const CurvePoint&) const = default;
};
std::array<std::vector<CurvePoint>, 3> ToneCurvePoints(const CorrectionParams& params, int width, int height);
// The pens of the red, green and blue curves as 0xRRGGBB.
inline constexpr std::array<uint32_t, 3> kCurveColours { 0xFF0000, 0x008000, 0x0000FF };

} // namespace processing
