#include "processing/NearPixelBlur.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "processing/RowProgress.h"
#include "processing/Wavefront.h"

namespace processing {

namespace {

// e^v for every channel value (and 0 at index 256, for a neighbour that does
// not count), and the bounds that turn a blended weight back into a value
// without a logarithm: round(ln(m)) = r exactly when lower[r] <= m < lower[r + 1].
struct BlurTables {
    double exp[257];
    double lower[257];
};

// The least double m whose rounded natural logarithm is at least r (r >= 1):
// found by halving the interval of bit patterns between e^(r-1) and e^r, in
// which the rounded logarithm steps from r - 1 to r once.
double LeastWithRoundedLog(int r)
{
    const auto reaches = [r](uint64_t bits) { return std::nearbyint(std::log(std::bit_cast<double>(bits))) >= r; };
    uint64_t below = std::bit_cast<uint64_t>(std::exp(double(r - 1)));
    uint64_t at = std::bit_cast<uint64_t>(std::exp(double(r)));
    while (at - below > 1) {
        const uint64_t mid = below + (at - below) / 2;
        (reaches(mid) ? at : below) = mid;
    }
    return std::bit_cast<double>(at);
}

BlurTables MakeTables()
{
    BlurTables t {};
    for (int v = 0; v < 256; ++v)
        t.exp[v] = std::exp(double(v));
    t.exp[256] = 0.0;
    t.lower[0] = -std::numeric_limits<double>::infinity();
    for (int r = 1; r < 256; ++r)
        t.lower[r] = LeastWithRoundedLog(r);
    t.lower[256] = std::numeric_limits<double>::infinity();
    return t;
}

const BlurTables& Tables()
{
    static const BlurTables tables = MakeTables();
    return tables;
}

// The rounded logarithm of m, searched from a nearby value: the blend lies
// between the values it was made of, so only a few steps are ever taken.
inline int RoundedLog(const BlurTables& t, double m, int from)
{
    int r = from;
    while (m >= t.lower[r + 1])
        ++r;
    while (m < t.lower[r])
        --r;
    return r;
}

// One channel of one pixel: v blended with the four neighbours that are
// within the strength. The sum is built in the fixed order above, left,
// right, below; a neighbour that does not count adds an exact 0.
inline int BlendPixel(const BlurTables& t, int v, int above, int left, int right, int below, unsigned window, int s)
{
    const auto pick = [&](int n) { return unsigned(n - v + s - 1) < window ? n : 256; };
    const int ia = pick(above), il = pick(left), ir = pick(right), ib = pick(below);
    const int count = (ia != 256) + (il != 256) + (ir != 256) + (ib != 256);
    if (count == 0)
        return v;
    const double sum = ((t.exp[ia] + t.exp[il]) + t.exp[ir]) + t.exp[ib];
    return RoundedLog(t, (t.exp[v] + sum / count) / 2, v);
}

} // namespace

int BlendNearValues(int v, const int* counted, int count)
{
    const BlurTables& t = Tables();
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += t.exp[counted[i]];
    return count == 0 ? v : RoundedLog(t, (t.exp[v] + sum / count) / 2, v);
}

Result NearPixelBlur(const imaging::Bitmap& in, imaging::Bitmap& out, const NearPixelBlurParams& params,
    const platform::Progress& progress)
{
    if (in.Empty() || in.BitsPerPixel() != 24)
        return Failure("24 ビットの画像が必要です。");
    if (&in != &out)
        out = in;
    const int s = params.strength;
    // Strength 1 counts only equal neighbours, whose blend is the value itself.
    if (s <= 1)
        return {};
    const BlurTables& t = Tables();
    const unsigned window = unsigned(2 * s - 1); // |n - v| < s
    const int w = out.Width(), h = out.Height();
    RowProgress bar(progress, h);

    // Rows 2 .. h - 2 and columns 2 .. w - 2; job row i is y = 2 + i, column c is x = 2 + c.
    WavefrontJob job;
    job.rows = h - 3;
    job.columns = w - 3;
    job.threads = params.threads;
    job.beforeRow = [&](int i) { return bar.AtRow(2 + i, 2 + i); };
    job.work = [&](int i, int first, int end) {
        const int y = 2 + i;
        uint8_t* row = out.Row(y);
        const uint8_t* above = out.Row(y - 1);
        const uint8_t* below = out.Row(y + 1);
        for (int x = 2 + first; x < 2 + end; ++x) {
            uint8_t* p = row + 3 * x;
            for (int c = 2; c >= 0; --c) // red, green, blue
                p[c] = uint8_t(BlendPixel(t, p[c], above[3 * x + c], p[c - 3], p[c + 3], below[3 * x + c], window, s));
        }
    };
    if (!RunWavefront(job))
        return { Outcome::Cancelled, {} };
    return {};
}

} // namespace processing
