/*
 * Builds a version 2.1 ICC display profile for an nclx colour description. ColumnsD50 turns the
 * H.273 primaries into D50-adapted XYZ columns, and CurveTag samples the transfer into one
 * 1024-point curve that all three channels share. Writer lays everything out big-endian: a
 * 128-byte header, a tag table, then the tag data. ProfileForNclx returns an empty vector before
 * building anything when the pair counts as sRGB, or when PrimariesOf or Linear has no entry for
 * its number, so every later step can count on both lookups succeeding.
 */
#include "imaging/NclxProfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace imaging {

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// Red, green, blue and white points as CIE xy, plus the name written into the profile's
// description tag.
struct Chromaticities {
    double rx, ry, gx, gy, bx, by, wx, wy;
    const char* name;
};

constexpr double kD65x = 0.3127, kD65y = 0.3290;

// Maps an H.273 colour-primaries number to its chromaticities: 6 and 7 share one set, and 11
// differs from 12 only in its white point.
std::optional<Chromaticities> PrimariesOf(int primaries)
{
    switch (primaries) {
    case 1: // BT.709 (sRGB)
        return Chromaticities { 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, kD65x, kD65y, "BT.709" };
    case 4: // BT.470 System M
        return Chromaticities { 0.67, 0.33, 0.21, 0.71, 0.14, 0.08, 0.310, 0.316, "BT.470 M" };
    case 5: // BT.470 System B, G
        return Chromaticities { 0.64, 0.33, 0.29, 0.60, 0.15, 0.06, kD65x, kD65y, "BT.470 BG" };
    case 6: // BT.601 (SMPTE 170M)
    case 7: // SMPTE 240M
        return Chromaticities { 0.630, 0.340, 0.310, 0.595, 0.155, 0.070, kD65x, kD65y, "SMPTE 170M" };
    case 9: // BT.2020 and BT.2100
        return Chromaticities { 0.708, 0.292, 0.170, 0.797, 0.131, 0.046, kD65x, kD65y, "BT.2020" };
    case 11: // DCI-P3 (SMPTE RP 431-2)
        return Chromaticities { 0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351, "DCI-P3" };
    case 12: // Display P3 (SMPTE EG 432-1)
        return Chromaticities { 0.680, 0.320, 0.265, 0.690, 0.150, 0.060, kD65x, kD65y, "Display P3" };
    case 22: // EBU Tech. 3213-E
        return Chromaticities { 0.630, 0.340, 0.295, 0.605, 0.155, 0.077, kD65x, kD65y, "EBU 3213" };
    default:
        return std::nullopt;
    }
}

// The linear light of a coded value 0..1; none for transfers a curve cannot give.
std::optional<double> Linear(int transfer, double v)
{
    switch (transfer) {
    case 1: // BT.709, BT.601, BT.2020: the inverse of the camera's curve
    case 6:
    case 14:
    case 15:
        // Inverse of the BT.709 camera curve: a linear segment below the coded value 0.081 (4.5 ×
        // 0.018), a 1/0.45 power above it.
        return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45);
    case 4:
        // Plain power laws: gamma 2.2 for 4 and 2.8 for 5, while 8 is already linear.
        return std::pow(v, 2.2);
    case 5:
        return std::pow(v, 2.8);
    case 8:
        return v;
    case 13: // sRGB
        // Example: v = 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    default:
        return std::nullopt;
    }
}

// Pairs that need no profile: BT.709 primaries (or 2, which ProfileForNclx reads as BT.709) with
// the sRGB curve, with a camera curve of the BT.709 family, or with 2, which ProfileForNclx reads
// as sRGB.
bool IsSrgbLike(int primaries, int transfer)
{
    const bool bt709 = primaries == 1 || primaries == 2;
    return bt709
        && (transfer == 2 || transfer == 13 || transfer == 1 || transfer == 6 || transfer == 14 || transfer == 15);
}

Vector Times(const Matrix& m, const Vector& v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

Matrix Times(const Matrix& a, const Matrix& b)
{
    // Zero-initialised, so the accumulating loop starts from zero.
    Matrix out {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                out[i][j] += a[i][k] * b[k][j];
    return out;
}

Matrix Inverse(const Matrix& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix out {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices pick the minor of element (j, i), and taking rows and columns in
            // cyclic order gives each cofactor its sign, so out becomes the adjugate divided by
            // the determinant.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            out[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    return out;
}

Vector XyzOf(double x, double y)
{
    // XYZ of an xy point scaled to Y = 1; every entry of PrimariesOf has a non-zero y.
    return { x / y, 1.0, (1 - x - y) / y };
}

// The primaries' XYZ columns for the file's white, adapted to the D50 of the
// profile connection space by the Bradford transform.
Matrix ColumnsD50(const Chromaticities& c)
{
    const Vector r = XyzOf(c.rx, c.ry), g = XyzOf(c.gx, c.gy), b = XyzOf(c.bx, c.by), w = XyzOf(c.wx, c.wy);
    const Matrix primaries { { { r[0], g[0], b[0] }, { r[1], g[1], b[1] }, { r[2], g[2], b[2] } } };
    // Solving primaries × scale = white finds how much of each primary the white holds, so after
    // the column scaling R = G = B = 1 lands exactly on the file's white.
    const Vector scale = Times(Inverse(primaries), w);
    Matrix toXyz = primaries;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            toXyz[i][j] *= scale[j];
    const Matrix bradford { { { 0.8951, 0.2664, -0.1614 }, { -0.7502, 1.7135, 0.0367 }, { 0.0389, -0.0685, 1.0296 } } };
    const Vector d50 { 0.9642, 1.0, 0.8249 };
    // Adaptation multiplies each cone response by D50's over the source white's, then leaves cone
    // space again.
    const Vector from = Times(bradford, w), to = Times(bradford, d50);
    Matrix gain {};
    for (int i = 0; i < 3; ++i)
        gain[i][i] = to[i] / from[i];
    // The three columns of the result sum to the D50 white (0.9642, 1, 0.8249), which is what the
    // profile connection space expects.
    return Times(Times(Inverse(bradford), Times(gain, bradford)), toXyz);
}

// Appends values big-endian, the byte order of every ICC field.
class Writer {
public:
    void U32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(uint8_t(v >> s));
    }
    void U16(uint32_t v)
    {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
    }
    // Copies exactly four characters, so every signature passed in must have four, trailing spaces
    // included as in "XYZ ".
    void Text(const char* four) { bytes.insert(bytes.end(), four, four + 4); }
    // s15Fixed16: 0.9642 × 65536 = 63189.8 rounds to 63190 (0x0000F6D6); the int32_t cast keeps
    // negative values as two's complement.
    void Fixed(double v) { U32(uint32_t(int32_t(std::lround(v * 65536.0)))); }
    std::vector<uint8_t> bytes;
};

// XYZType tag: signature, four reserved zero bytes, then three fixed-point numbers, 20 bytes in
// all.
std::vector<uint8_t> XyzTag(const Vector& v)
{
    Writer w;
    w.Text("XYZ ");
    w.U32(0);
    for (double c : v)
        w.Fixed(c);
    return w.bytes;
}

std::vector<uint8_t> CurveTag(int transfer)
{
    constexpr int kPoints = 1024;
    Writer w;
    w.Text("curv");
    w.U32(0);
    w.U32(kPoints);
    // Samples the decode curve at evenly spaced coded values scaled to 0..65535. For sRGB, entry
    // 512 (v ≈ 0.5005) is about 0.2145 linear, stored as about 14060. value_or never applies here,
    // because ProfileForNclx has already checked Linear.
    for (int i = 0; i < kPoints; ++i) {
        const double linear = Linear(transfer, double(i) / (kPoints - 1)).value_or(0);
        w.U16(uint32_t(std::lround(std::clamp(linear, 0.0, 1.0) * 65535)));
    }
    return w.bytes;
}

// textDescriptionType as version 2 profiles use it: an ASCII count that includes the terminating
// zero, then the text, then empty Unicode and ScriptCode parts; the ScriptCode part still needs
// its count byte and a fixed 67-byte field.
std::vector<uint8_t> DescriptionTag(const std::string& text)
{
    Writer w;
    w.Text("desc");
    w.U32(0);
    w.U32(uint32_t(text.size() + 1));
    w.bytes.insert(w.bytes.end(), text.begin(), text.end());
    w.bytes.push_back(0);
    w.U32(0); // no Unicode form
    w.U32(0);
    w.U16(0); // no ScriptCode form
    w.bytes.push_back(0);
    w.bytes.insert(w.bytes.end(), 67, 0);
    return w.bytes;
}

// textType: the text and its terminating zero, with no count.
std::vector<uint8_t> TextTag(const std::string& text)
{
    Writer w;
    w.Text("text");
    w.U32(0);
    w.bytes.insert(w.bytes.end(), text.begin(), text.end());
    w.bytes.push_back(0);
    return w.bytes;
}

} // namespace

std::vector<uint8_t> ProfileForNclx(int primaries, int transfer)
{
    if (IsSrgbLike(primaries, transfer))
        return {};
    // The number 2 in either place is read as BT.709 primaries or the sRGB curve, while the
    // description keeps the numbers as given.
    const auto chromaticities = PrimariesOf(primaries == 2 ? 1 : primaries);
    const int curve = transfer == 2 ? 13 : transfer;
    // Linear(…, 0.5) only tests whether the transfer has a curve; transfers without one end here
    // with an empty profile.
    if (!chromaticities || !Linear(curve, 0.5))
        return {};
    const Matrix columns = ColumnsD50(*chromaticities);
    const std::vector<uint8_t> trc = CurveTag(curve);
    // rTRC must come before gTRC and bTRC, because the table loop records its offset for those two
    // to reuse.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> tags = {
        { "desc",
            DescriptionTag(std::string(chromaticities->name) + " (nclx " + std::to_string(primaries) + "/"
                + std::to_string(transfer) + ")") },
        { "cprt", TextTag("No copyright, use freely") },
        { "wtpt", XyzTag({ 0.9642, 1.0, 0.8249 }) },
        { "rXYZ", XyzTag({ columns[0][0], columns[1][0], columns[2][0] }) },
        { "gXYZ", XyzTag({ columns[0][1], columns[1][1], columns[2][1] }) },
        { "bXYZ", XyzTag({ columns[0][2], columns[1][2], columns[2][2] }) },
        { "rTRC", trc },
        { "gTRC", trc },
        { "bTRC", trc },
    };
    Writer header;
    // Header layout: size, CMM, version, device class, colour space and PCS. Then come zeros for
    // the date up to 'acsp' at offset 36, zeros up to the rendering intent at 64, and the D50
    // illuminant at 68. Each resize pads with zeros up to the next fixed offset.
    header.U32(0); // the size, set below
    header.U32(0);
    header.U32(0x02100000); // version 2.1
    header.Text("mntr");
    header.Text("RGB ");
    header.Text("XYZ ");
    header.bytes.resize(36, 0); // no date
    header.Text("acsp");
    header.bytes.resize(64, 0);
    header.U32(0); // perceptual
    header.Fixed(0.9642);
    header.Fixed(1.0);
    header.Fixed(0.8249);
    header.bytes.resize(128, 0);
    // The tag table, then the tags; the three curves share one copy.
    Writer out;
    out.bytes = header.bytes;
    out.U32(uint32_t(tags.size()));
    // Tag data starts after the count and 12 bytes per table entry: 128 + 4 + 9 × 12 = 240, so the
    // description sits at offset 240.
    const size_t tableEnd = out.bytes.size() + 12 * tags.size();
    std::vector<uint8_t> data;
    size_t trcAt = 0;
    for (const auto& [signature, tag] : tags) {
        const bool curve = std::strcmp(signature, "gTRC") == 0 || std::strcmp(signature, "bTRC") == 0;
        // gTRC and bTRC point at rTRC's data and add nothing to data. Every other tag is appended
        // and padded to a four-byte boundary, so the next offset stays aligned.
        const size_t at = curve ? trcAt : tableEnd + data.size();
        if (std::strcmp(signature, "rTRC") == 0)
            trcAt = at;
        out.Text(signature);
        out.U32(uint32_t(at));
        out.U32(uint32_t(tag.size()));
        if (!curve) {
            data.insert(data.end(), tag.begin(), tag.end());
            while (data.size() % 4)
                data.push_back(0);
        }
    }
    out.bytes.insert(out.bytes.end(), data.begin(), data.end());
    // The total size is patched big-endian into the first header field, which was left zero above.
    const uint32_t size = uint32_t(out.bytes.size());
    for (int i = 0; i < 4; ++i)
        out.bytes[size_t(i)] = uint8_t(size >> (24 - 8 * i));
    return out.bytes;
}

} // namespace imaging
