/*
 * Vector versions of per-pixel display rules for 24-bit blue-green-red rows, 16 pixels (48 bytes)
 * at a time. Split uses SSSE3 byte shuffles to separate the channels, a rule functor computes the
 * three output channels, and Join interleaves them again. Each entry point returns how many
 * leading pixels it wrote, a multiple of 16. The value is 0 on non-x86 builds, without SSSE3, or
 * for a mode with no vector rule, so the caller must finish the rest with the scalar rule. Rules
 * that can stop early hand the remaining groups back the same way.
 */
#include "analysis/PixelRulesSimd.h"
#include "platform/CpuFeatures.h"

#include "analysis/ViewModes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VOVIRO_HAVE_SSSE3_PATH 1
#endif

namespace analysis {

#ifdef VOVIRO_HAVE_SSSE3_PATH

namespace {

struct Masks {
    // Shuffle masks, aligned for _mm_load_si128. A -128 entry has its high bit set, so pshufb
    // writes zero there and the three shuffled vectors can be ORed together.
    alignas(16) int8_t split[3][3][16]; // [channel][input vector][position]
    alignas(16) int8_t join[3][3][16]; // [output vector][channel][position]
};

constexpr Masks MakeMasks()
{
    Masks m {};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 16; ++i) {
                // Channel c of pixel i is byte 3i + c of the 48; vector v holds bytes 16v..16v+15.
                // Red (c = 2) of pixel 6 is byte 20, position 4 of vector 1.
                const int byte = 3 * i + c - 16 * v;
                m.split[c][v][i] = static_cast<int8_t>(byte >= 0 && byte < 16 ? byte : -128);
            }
    for (int v = 0; v < 3; ++v)
        for (int p = 0; p < 16; ++p) {
            // Output byte j belongs to channel j % 3 of pixel j / 3: byte 20 (v 1, p 4) takes red
            // from pixel 6.
            const int j = 16 * v + p;
            for (int c = 0; c < 3; ++c)
                m.join[v][c][p] = static_cast<int8_t>(j % 3 == c ? j / 3 : -128);
        }
    return m;
}

// Built at compile time, so no runtime setup is needed before the first row.
constexpr Masks kMasks = MakeMasks();

// Lets SSSE3 instructions be compiled in these functions alone; the runtime check in the entry
// points must pass before any of them runs.
#define VX_SSSE3 __attribute__((target("ssse3"), always_inline)) inline

VX_SSSE3 __m128i Mask(const int8_t* m)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

// The three channels (blue, green, red) of 16 pixels.
struct Channels {
    __m128i c[3];
};

VX_SSSE3 Channels Split(const uint8_t* in)
{
    const __m128i a[3] = { _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)) };
    Channels x;
    for (int c = 0; c < 3; ++c)
        x.c[c] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a[0], Mask(kMasks.split[c][0])),
                                  _mm_shuffle_epi8(a[1], Mask(kMasks.split[c][1]))),
            _mm_shuffle_epi8(a[2], Mask(kMasks.split[c][2])));
    return x;
}

VX_SSSE3 void Join(const Channels& x, uint8_t* out)
{
    for (int v = 0; v < 3; ++v) {
        const __m128i bytes = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(x.c[0], Mask(kMasks.join[v][0])),
                                               _mm_shuffle_epi8(x.c[1], Mask(kMasks.join[v][1]))),
            _mm_shuffle_epi8(x.c[2], Mask(kMasks.join[v][2])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * v), bytes);
    }
}

VX_SSSE3 __m128i Is255(__m128i v)
{
    // All-ones in each byte equal to 255, zero elsewhere; the rules use it as a select mask.
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(-1));
}

// A rule gives false for a group it leaves to the scalar rule; the row stops there.
template <class Rule>
__attribute__((target("ssse3"))) int RunRow(const uint8_t* in, uint8_t* out, int width, bool oddRow, Rule rule)
{
    // All-ones on odd rows; only AllChannels reads it.
    const __m128i odd = oddRow ? _mm_set1_epi8(-1) : _mm_setzero_si128();
    int x = 0;
    // Stops with fewer than 16 pixels left; x then says where the scalar rule must take over.
    for (; x + 16 <= width; x += 16, in += 48, out += 48) {
        // The rules with more arithmetic leave the loads waiting on memory otherwise.
        _mm_prefetch(reinterpret_cast<const char*>(in + 768), _MM_HINT_T0);
        Channels result;
        // On false, x still points at the start of this group, so the scalar rule handles it and
        // everything after.
        if (!rule(Split(in), odd, result))
            break;
        Join(result, out);
    }
    return x;
}

// The byte order is blue (0), green (1), red (2).
template <int C> struct ChannelGrey {
    VX_SSSE3 bool operator()(const Channels& x, __m128i, Channels& r) const
    {
        // Copies one channel into all three, giving a grey picture of that channel.
        r = { { x.c[C], x.c[C], x.c[C] } };
        return true;
    }
};

template <int C> struct InvertWhenClipped {
    VX_SSSE3 bool operator()(const Channels& x, __m128i, Channels& r) const
    {
        const __m128i m = Is255(x.c[C]);
        // XOR with all-ones turns v into 255 − v only where the channel is 255: with red, (10, 20,
        // 255) becomes (245, 235, 0).
        r = { { _mm_xor_si128(x.c[0], m), _mm_xor_si128(x.c[1], m), _mm_xor_si128(x.c[2], m) } };
        return true;
    }
};

template <int C> struct Overflow {
    VX_SSSE3 bool operator()(const Channels& x, __m128i, Channels& r) const
    {
        const __m128i v = x.c[C];
        // Other channels take C's value, or 0 where C is 255. Red 100 gives grey 100, and red 255
        // gives pure red.
        const __m128i other = _mm_andnot_si128(Is255(v), v);
        r = { { other, other, other } };
        r.c[C] = v;
        return true;
    }
};

VX_SSSE3 Channels BlackWhere(__m128i m, const Channels& x)
{
    // andnot zeroes every channel of pixels whose mask byte is set.
    return { { _mm_andnot_si128(m, x.c[0]), _mm_andnot_si128(m, x.c[1]), _mm_andnot_si128(m, x.c[2]) } };
}

struct WhiteBlack {
    VX_SSSE3 bool operator()(const Channels& x, __m128i, Channels& r) const
    {
        // The AND of the three channels is 255 only when all of them are, so only pure white turns
        // black.
        r = BlackWhere(Is255(_mm_and_si128(_mm_and_si128(x.c[0], x.c[1]), x.c[2])), x);
        return true;
    }
};

// Any channel at 255: black (the blink's vanished marks).
struct AnyBlack {
    VX_SSSE3 bool operator()(const Channels& x, __m128i, Channels& r) const
    {
        // One clipped channel is enough to blacken the pixel.
        r = BlackWhere(_mm_or_si128(_mm_or_si128(Is255(x.c[0]), Is255(x.c[1])), Is255(x.c[2])), x);
        return true;
    }
};

// round(0.299 r + 0.587 g + 0.114 b) of four pixels from 32-bit sums 299 r + 587 g + 114 b:
// (sum + 500) / 1000. In single precision the quotient can come out low only
// when sum + 500 is a multiple of 1000, which is an exact tie; false then, and
// the scalar rule decides.
VX_SSSE3 bool RoundThousandths(__m128i sum, __m128i& rounded)
{
    // The largest sum, 255 × 1000 + 500, is far below 2^24, so it converts to float exactly.
    const __m128 t = _mm_cvtepi32_ps(_mm_add_epi32(sum, _mm_set1_epi32(500)));
    const __m128i k = _mm_cvttps_epi32(_mm_mul_ps(t, _mm_set1_ps(0.001f)));
    const __m128 rest = _mm_sub_ps(t, _mm_mul_ps(_mm_cvtepi32_ps(k), _mm_set1_ps(1000.0f)));
    rounded = k;
    // A rest of 1000 means k came out one low. Example: sum 1500 (1.5) gives t = 2000 and rest 0,
    // so the group goes to the scalar rule.
    const __m128 tie = _mm_or_ps(_mm_cmpeq_ps(rest, _mm_setzero_ps()), _mm_cmpeq_ps(rest, _mm_set1_ps(1000.0f)));
    return _mm_movemask_ps(tie) == 0;
}

// Luminance of 16 pixels; false when one of them is an exact tie.
VX_SSSE3 bool Luminance16(const Channels& x, __m128i& y)
{
    const __m128i zero = _mm_setzero_si128();
    // In each 32-bit lane, madd multiplies the (r, g) word pair by (299, 587) and adds the
    // products; blue is paired with zero against (114, 0).
    const __m128i rg = _mm_set1_epi32((587 << 16) | 299), b0 = _mm_set1_epi32(114);
    __m128i words[2];
    // Bytes widen to words in two halves of eight pixels, then to dwords in quarters of four,
    // keeping pixel order 0–15 through both packs.
    for (int half = 0; half < 2; ++half) {
        const __m128i r = half ? _mm_unpackhi_epi8(x.c[2], zero) : _mm_unpacklo_epi8(x.c[2], zero);
        const __m128i g = half ? _mm_unpackhi_epi8(x.c[1], zero) : _mm_unpacklo_epi8(x.c[1], zero);
        const __m128i b = half ? _mm_unpackhi_epi8(x.c[0], zero) : _mm_unpacklo_epi8(x.c[0], zero);
        __m128i sums[2];
        for (int q = 0; q < 2; ++q) {
            const __m128i pairs = q ? _mm_unpackhi_epi16(r, g) : _mm_unpacklo_epi16(r, g);
            const __m128i blue = q ? _mm_unpackhi_epi16(b, zero) : _mm_unpacklo_epi16(b, zero);
            const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pairs, rg), _mm_madd_epi16(blue, b0));
            if (!RoundThousandths(sum, sums[q]))
                return false;
        }
        // Values are at most 255, so the saturating packs change nothing.
        words[half] = _mm_packs_epi32(sums[0], sums[1]);
    }
    y = _mm_packus_epi16(words[0], words[1]);
    return true;
}

// Magenta on pure white, else the luminance in grey.
struct WhiteOverflow {
    VX_SSSE3 bool operator()(const Channels& x, __m128i, Channels& r) const
    {
        __m128i y;
        if (!Luminance16(x, y))
            return false;
        // Set only where all three channels are 255.
        const __m128i m = Is255(_mm_and_si128(_mm_and_si128(x.c[0], x.c[1]), x.c[2]));
        const __m128i mixed = _mm_or_si128(m, y); // blue and red: 255 where white
        // White comes out as blue 255, green 0, red 255 (magenta); other pixels take the luminance
        // in all three channels.
        r = { { mixed, _mm_andnot_si128(m, y), mixed } };
        return true;
    }
};

struct AllChannels {
    VX_SSSE3 bool operator()(const Channels& x, __m128i odd, Channels& r) const
    {
        const __m128i mb = Is255(x.c[0]), mg = Is255(x.c[1]), mr = Is255(x.c[2]);
        const __m128i any = _mm_or_si128(_mm_or_si128(mb, mg), mr);
        const __m128i two
            = _mm_or_si128(_mm_or_si128(_mm_and_si128(mb, mg), _mm_and_si128(mb, mr)), _mm_and_si128(mg, mr));
        // Pixels with all three channels at 255 are not marked and keep their colour.
        const __m128i three = _mm_and_si128(_mm_and_si128(mb, mg), mr);
        // One channel at 255 on every row, exactly two on odd rows: the pure colour of the clipped channels.
        const __m128i one = _mm_andnot_si128(two, any);
        const __m128i exactlyTwo = _mm_andnot_si128(three, two);
        // Example: (10, 255, 30) becomes (0, 255, 0) on any row. (255, 255, 30) becomes (255, 255,
        // 0) on odd rows and is unchanged on even rows.
        const __m128i mark = _mm_or_si128(one, _mm_and_si128(exactlyTwo, odd));
        const auto pick = [&](__m128i pure, __m128i kept) {
            // Marked pixels take the 255 mask itself, so clipped channels come out as 255 and the
            // others as 0.
            return _mm_or_si128(_mm_and_si128(mark, pure), _mm_andnot_si128(mark, kept));
        };
        r = { { pick(mb, x.c[0]), pick(mg, x.c[1]), pick(mr, x.c[2]) } };
        return true;
    }
};

} // namespace

// Produces the marked and blackened versions of a row from one Split. Both rules always return
// true, so every whole group is written.
static __attribute__((target("ssse3"))) int AllChannelFramesRow(
    const uint8_t* in, uint8_t* marked, uint8_t* held, int width, bool oddRow)
{
    const __m128i odd = oddRow ? _mm_set1_epi8(-1) : _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= width; x += 16, in += 48, marked += 48, held += 48) {
        _mm_prefetch(reinterpret_cast<const char*>(in + 768), _MM_HINT_T0);
        const Channels photo = Split(in);
        Channels frame;
        AllChannels()(photo, odd, frame);
        Join(frame, marked);
        AnyBlack()(photo, odd, frame);
        Join(frame, held);
    }
    return x;
}

// Red is channel 2, blue channel 0, in line with the byte order.
int ApplyRuleRowVector(int mode, const uint8_t* in, uint8_t* out, int width, bool oddRow)
{
    // Returning 0 hands the whole row to the scalar rule.
    if (!platform::HasSsse3())
        return 0;
    switch (mode) {
    case kModeRed:
        return RunRow(in, out, width, oddRow, ChannelGrey<2>());
    case kModeGreen:
        return RunRow(in, out, width, oddRow, ChannelGrey<1>());
    case kModeBlue:
        return RunRow(in, out, width, oddRow, ChannelGrey<0>());
    case kModeTobiAll:
        return RunRow(in, out, width, oddRow, AllChannels());
    case kModeTobiRed:
        return RunRow(in, out, width, oddRow, InvertWhenClipped<2>());
    case kModeTobiGreen:
        return RunRow(in, out, width, oddRow, InvertWhenClipped<1>());
    case kModeTobiBlue:
        return RunRow(in, out, width, oddRow, InvertWhenClipped<0>());
    case kModeTobiWhite:
        return RunRow(in, out, width, oddRow, WhiteBlack());
    case kModeRedOver:
        return RunRow(in, out, width, oddRow, Overflow<2>());
    case kModeGreenOver:
        return RunRow(in, out, width, oddRow, Overflow<1>());
    case kModeBlueOver:
        return RunRow(in, out, width, oddRow, Overflow<0>());
    case kModeWhiteOver:
        return RunRow(in, out, width, oddRow, WhiteOverflow());
    case kRuleBlackOutClipped:
        return RunRow(in, out, width, oddRow, AnyBlack());
    // Modes without a vector rule fall to the scalar rule entirely.
    default:
        return 0;
    }
}

int AllChannelFramesRowVector(const uint8_t* in, uint8_t* marked, uint8_t* held, int width, bool oddRow)
{
    return platform::HasSsse3() ? AllChannelFramesRow(in, marked, held, width, oddRow) : 0;
}

#else

// Without the SSSE3 path every row is left to the scalar rule.
int ApplyRuleRowVector(int, const uint8_t*, uint8_t*, int, bool)
{
    return 0;
}

int AllChannelFramesRowVector(const uint8_t*, uint8_t*, uint8_t*, int, bool)
{
    return 0;
}

#endif

} // namespace analysis
