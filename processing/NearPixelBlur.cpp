#include "processing/NearPixelBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CpuFeatures.h"
#include "processing/NearPixelBlurVector.h"
#include "processing/RowProgress.h"
#include "processing/Wavefront.h"

namespace processing {

namespace {

// Rows worked side by side, a band of the vector form, and few points where
// the two threads wait for each other.
constexpr int kBandRows = 16;
// Strengths up to this one are worked through a table of changes.
constexpr int kMaxTableStrength = 20;
// The table's mark for a blend worked out by the rule itself.
constexpr int8_t kByTheRule = INT8_MIN;
// A neighbour that does not count.
constexpr int kAbsent = 256;

// e^v for every channel value, and 0 for a neighbour that does not count.
const std::array<double, 257>& ExpOf()
{
    static const std::array<double, 257> table = [] {
        std::array<double, 257> t {};
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = std::exp(double(v));
        t[kAbsent] = 0.0;
        return t;
    }();
    return table;
}

// The blend as the rule states it, in double precision: the sum in the
// order above, left, right, below (a neighbour that does not count, kAbsent,
// adds an exact 0), halves of the logarithm to the even integer.
int BlendByTheRule(int v, int above, int left, int right, int below)
{
    const auto& e = ExpOf();
    const int count = (above != kAbsent) + (left != kAbsent) + (right != kAbsent) + (below != kAbsent);
    if (count == 0)
        return v;
    const double sum = ((e[size_t(above)] + e[size_t(left)]) + e[size_t(right)]) + e[size_t(below)];
    return int(std::nearbyint(std::log((e[size_t(v)] + sum / count) / 2)));
}

// The blend by the rule, of the neighbours that count at the strength.
int BlendCounted(int v, int above, int left, int right, int below, int strength)
{
    const auto counted = [&](int n) { return std::abs(n - v) < strength ? n : kAbsent; };
    return BlendByTheRule(v, counted(above), counted(left), counted(right), counted(below));
}

// What a blend changes depends only on the counted neighbours' differences
// d = n - v from the pixel: ln((e^v + (e^n1 + ... + e^nk) / k) / 2) is
// v + ln((1 + (e^d1 + ... + e^dk) / k) / 2), and not on their order. The
// table holds the rounded second term for every combination of the
// neighbours' codes (0 for a neighbour that does not count, d + strength
// otherwise), by the unordered pair of the above and left codes and the
// unordered pair of the right and below codes, so a blend is one look-up
// (at strength 20, 820 × 820 bytes). The rule's double arithmetic is off the
// exact value by far less than 1e-12; where the term lies within 1e-9 of a
// half, and only there, its rounding could go either way, so those entries
// send the pixel to the rule.
class ChangeTable {
public:
    explicit ChangeTable(int strength)
        : strength_(strength)
        , codes_(unsigned(2 * strength))
        , pairs_(codes_ * (codes_ + 1) / 2)
        , pairOf_(size_t(codes_) * codes_)
        , changes_(size_t(pairs_) * pairs_ + 3) // the vector form reads 4 bytes an entry
    {
        for (int d = -255; d <= 255; ++d)
            codeOf_[size_t(d + 255)] = std::abs(d) < strength ? uint8_t(d + strength) : 0;
        for (unsigned a = 0; a < codes_; ++a)
            for (unsigned b = 0; b < codes_; ++b)
                pairOf_[a * codes_ + b] = uint16_t(PairNumber(a, b));
        std::vector<double> expOfCode(codes_, 0.0);
        for (unsigned c = 1; c < codes_; ++c)
            expOfCode[c] = std::exp(double(int(c) - strength));
        // Each set of codes once, then every way of splitting it into two pairs.
        std::array<unsigned, 4> c {};
        for (c[0] = 0; c[0] < codes_; ++c[0])
            for (c[1] = c[0]; c[1] < codes_; ++c[1])
                for (c[2] = c[1]; c[2] < codes_; ++c[2])
                    for (c[3] = c[2]; c[3] < codes_; ++c[3]) {
                        const int8_t change = ChangeOf(c, expOfCode);
                        for (const auto& [p, q, r, s] :
                            { std::array { 0, 1, 2, 3 }, std::array { 0, 2, 1, 3 }, std::array { 0, 3, 1, 2 } }) {
                            const size_t one = PairNumber(c[size_t(p)], c[size_t(q)]);
                            const size_t other = PairNumber(c[size_t(r)], c[size_t(s)]);
                            changes_[one * pairs_ + other] = change;
                            changes_[other * pairs_ + one] = change;
                        }
                    }
    }
    int Strength() const { return strength_; }
    BlurChanges ForVectors() const { return { changes_.data(), int(pairs_), strength_, kByTheRule, &BlendCounted }; }
    // The change for a pixel of value v and its neighbours' values, or kByTheRule.
    int8_t ChangeFor(int v, int above, int left, int right, int below) const
    {
        const uint8_t* code = codeOf_.data() + (255 - v);
        const size_t upper = pairOf_[code[above] * codes_ + code[left]];
        const size_t lower = pairOf_[code[right] * codes_ + code[below]];
        return changes_[upper * pairs_ + lower];
    }

private:
    // Unordered pairs of codes are numbered high × (high + 1) / 2 + low.
    static unsigned PairNumber(unsigned a, unsigned b)
    {
        const unsigned high = std::max(a, b), low = std::min(a, b);
        return high * (high + 1) / 2 + low;
    }
    static int8_t ChangeOf(const std::array<unsigned, 4>& c, const std::vector<double>& expOfCode)
    {
        double sum = 0;
        int count = 0;
        for (unsigned code : c)
            if (code != 0) {
                sum += expOfCode[code];
                ++count;
            }
        if (count == 0)
            return 0;
        const double term = std::log((1 + sum / count) / 2);
        const double nearest = std::nearbyint(term);
        return std::abs(std::abs(term - nearest) - 0.5) < 1e-9 ? kByTheRule : int8_t(nearest);
    }
    int strength_;
    unsigned codes_;
    unsigned pairs_;
    std::array<uint8_t, 511> codeOf_ {}; // by d + 255
    std::vector<uint16_t> pairOf_; // by code × codes + code
    std::vector<int8_t> changes_; // by pair × pairs + pair
};

// The change table for a strength, made on first use and kept for the next
// run at the same strength; none above kMaxTableStrength.
std::shared_ptr<const ChangeTable> TableFor(int strength)
{
    static std::mutex mutex;
    static std::shared_ptr<const ChangeTable> last;
    if (strength > kMaxTableStrength)
        return nullptr;
    std::lock_guard lock(mutex);
    if (!last || last->Strength() != strength)
        last = std::make_shared<const ChangeTable>(strength);
    return last;
}

// One channel of one pixel, from its value and its four neighbours' values.
inline uint8_t Blend(int v, int above, int left, int right, int below, int strength, const ChangeTable* table)
{
    const int8_t change = table ? table->ChangeFor(v, above, left, right, below) : kByTheRule;
    if (change != kByTheRule)
        return uint8_t(v + change);
    return uint8_t(BlendCounted(v, above, left, right, below, strength));
}

// Works columns [first, end) of `count` rows from y on, in place. The rows go
// side by side, each a column behind the one above, so that every pixel still
// finds its upper and left neighbours blurred and the others not, while the
// rows' chains of dependent pixels overlap.
void BlurBand(imaging::Bitmap& out, int y, int count, int first, int end, int strength, const ChangeTable* table)
{
    const size_t stride = size_t(out.Stride());
    uint8_t* top = out.Row(y);
    for (int t = first; t < end + count - 1; ++t)
        for (int j = 0; j < count; ++j) {
            const int x = t - j;
            if (x < first || x >= end)
                continue;
            uint8_t* p = top + stride * size_t(j) + 3 * size_t(x);
            for (int c = 2; c >= 0; --c) // red, green, blue
                p[c] = Blend(p[c], p[c - stride], p[c - 3], p[c + 3], p[c + stride], strength, table);
        }
}

} // namespace

int BlendNearValues(int v, const int (&neighbours)[4], int strength)
{
    if (strength <= 1)
        return v;
    const auto table = TableFor(strength);
    return Blend(v, neighbours[0], neighbours[1], neighbours[2], neighbours[3], strength, table.get());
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
    const std::shared_ptr<const ChangeTable> table = TableFor(s);
    const int w = out.Width(), h = out.Height();
    RowProgress bar(progress, h);

    // Rows 2 .. h - 2 and columns 2 .. w - 2; job row i is y = 2 + i, column c is x = 2 + c.
    WavefrontJob job;
    job.rows = h - 3;
    job.columns = w - 3;
    job.threads = params.threads;
    job.beforeRow = [&](int i) { return bar.AtRow(2 + i, 2 + i); };
    job.band = kBandRows;
    const bool vectors = params.vectors && table && platform::HasAvx2();
    const BlurChanges changes = table ? table->ForVectors() : BlurChanges {};
    job.work = [&](int i, int count, int first, int end) {
        if (vectors && count == kBandRows)
            BlurSixteenRows(out.Row(2 + i), size_t(out.Stride()), 2 + first, 2 + end, changes);
        else
            BlurBand(out, 2 + i, count, 2 + first, 2 + end, s, table.get());
    };
    if (!RunWavefront(job))
        return { Outcome::Cancelled, {} };
    return {};
}

} // namespace processing
