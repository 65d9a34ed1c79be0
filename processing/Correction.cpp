#include "processing/Correction.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "platform/RowBlocks.h"

namespace processing {

namespace {

constexpr int kProgressRows = 100;
constexpr long kTwoThreadPixels = 500'000;

double Rnd(double x)
{
    return std::nearbyint(x); // to nearest, halves to even
}

double Limit(double e)
{
    if (e > 255)
        return 255;
    return e >= 0 ? e : 0; // also NaN
}

double GammaOf(double e, double gamma)
{
    return Rnd(255 * std::pow(std::sqrt(e / 255), 1 / gamma));
}

template <int Bpp> void CorrectRow(const uint8_t* from, uint8_t* to, int width, const CorrectionTables& tables)
{
    for (int x = 0; x < width; ++x, from += Bpp, to += Bpp) {
        to[0] = tables[0][from[0]];
        to[1] = tables[1][from[1]];
        to[2] = tables[2][from[2]];
        if constexpr (Bpp == 4)
            to[3] = from[3];
    }
}

} // namespace

CorrectionParams CorrectionSliders::Params() const
{
    CorrectionParams p;
    p.Gamma = (Gamma + 1) / 100.0;
    p.Contrast = (Contrast - 50) / 50.0;
    p.Brightness = Brightness - 50;
    p.Red = Red - 50;
    p.Green = Green - 50;
    p.Blue = Blue - 50;
    return p;
}

bool ValidCorrection(const CorrectionParams& p)
{
    for (double v : { p.Brightness, p.Red, p.Green, p.Blue, p.Gamma, p.Contrast })
        if (!std::isfinite(v))
            return false;
    return p.Gamma >= 0;
}

int GammaStep(double e, double gamma)
{
    const double stepped = gamma != 0 ? GammaOf(e, gamma) : e;
    return static_cast<int>(Limit(Rnd(stepped)));
}

int CorrectChannel(double c, double offset, const CorrectionParams& p)
{
    return GammaStep(Limit(c + offset + p.Brightness + (c - 127.5) * p.Contrast), p.Gamma);
}

std::array<int, 3> CorrectYccPixel(int y, int cb, int cr, const CorrectionParams& p)
{
    const double Y = y, dCb = cb - 128, dCr = cr - 128;
    const double red = Y + 1.402 * dCr;
    const double green = Y - 0.34414 * dCb - 0.71414 * dCr;
    const double blue = Y + 1.772 * dCb;
    return { CorrectChannel(red, p.Red, p), CorrectChannel(green, p.Green, p), CorrectChannel(blue, p.Blue, p) };
}

CorrectionTables MakeCorrectionTables(const CorrectionParams& p)
{
    CorrectionTables tables {};
    const double offsets[3] = { p.Blue, p.Green, p.Red };
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            tables[c][v] = static_cast<uint8_t>(CorrectChannel(v, offsets[c], p));
    return tables;
}

bool Correct(
    const imaging::Bitmap& in, imaging::Bitmap& out, const CorrectionParams& params, const platform::Progress& progress)
{
    if (in.Empty() || !ValidCorrection(params))
        return false;
    const CorrectionTables tables = MakeCorrectionTables(params);
    const int width = in.Width(), height = in.Height(), bpp = in.BytesPerPixel();
    try {
        // Without a progress report nothing can stop the work once it runs,
        // so a target of the right shape (the source itself included) is
        // written directly; otherwise the result takes its place at the end.
        const bool direct
            = !progress && out.Width() == width && out.Height() == height && out.BitsPerPixel() == in.BitsPerPixel();
        imaging::Bitmap fresh;
        if (!direct)
            fresh.Resize(width, height, in.BitsPerPixel());
        imaging::Bitmap& result = direct ? out : fresh;
        std::atomic<bool> stopped { false };
        platform::ForRowBlocks(
            height, kProgressRows, long(width) * height >= kTwoThreadPixels,
            [&](int first, int rows) {
                if (stopped)
                    return;
                for (int y = first; y < first + rows; ++y)
                    if (bpp == 3)
                        CorrectRow<3>(in.Row(y), result.Row(y), width, tables);
                    else
                        CorrectRow<4>(in.Row(y), result.Row(y), width, tables);
            },
            [&](int first, int total) {
                if (!platform::ReportProgress(progress, first, total))
                    stopped = true;
                return !stopped;
            });
        if (stopped || !platform::ReportProgress(progress, 100, 100))
            return false;
        if (!direct)
            out = std::move(fresh);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::array<std::vector<CurvePoint>, 3> ToneCurvePoints(const CorrectionParams& p, int width, int height)
{
    std::array<std::vector<CurvePoint>, 3> curves;
    if (!ValidCorrection(p))
        return curves;
    const double offsets[3] = { p.Red, p.Green, p.Blue };
    for (int c = 0; c < 3; ++c) {
        curves[c].reserve(256);
        for (int i = 0; i < 256; ++i) {
            const double v = Rnd(i + offsets[c] + p.Brightness);
            double e = std::clamp(Rnd(v + (v - 127.5) * p.Contrast), 0.0, 255.0);
            if (p.Gamma != 0)
                e = std::clamp(GammaOf(e, p.Gamma), 0.0, 255.0);
            curves[c].push_back({ static_cast<int>(Rnd(double(i) * width / 255)),
                (height - 1) - static_cast<int>(Rnd(e * height / 260)) });
        }
    }
    return curves;
}

} // namespace processing
