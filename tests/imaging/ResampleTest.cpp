/*
 * Checks the resampler against its kernels: exact kernel values and supports, filter names and
 * indices, flat pictures staying flat, nearest-neighbour centre picking, and byte-level agreement
 * with a real-number reference. Reference() recomputes each output value directly from
 * ResampleFilterKernel and ResampleFilterSupport, and the tests allow a difference of one between
 * that value and the fixed-point result. Further tests cover clipping of overshoot, refused calls
 * that leave the target untouched, progress and block edges on a large picture, and the AVX2 row
 * loops against the plain ones. RandomPicture seeds its generator, so every run sees the same
 * pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/Pixels.h"
#include "imaging/Resample.h"
#include "imaging/ResampleRows.h"
#include "platform/CpuFeatures.h"

using namespace imaging;

namespace {

// The filters with a real kernel, with None left out, for the tests that compare bytes with
// Reference().
constexpr ResampleFilter kSmoothFilters[] = { ResampleFilter::Triangle, ResampleFilter::Hermite, ResampleFilter::Bell,
    ResampleFilter::BSpline, ResampleFilter::Lanczos3, ResampleFilter::Mitchell };

// A fixed seed makes the picture the same on every run. Only Width() times BytesPerPixel() bytes
// of each row are filled, so any row padding keeps whatever the Bitmap holds. Every byte lies in
// low..high.
Bitmap RandomPicture(int width, int height, int low, int high, unsigned seed, int bits = 24)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(low, high);
    Bitmap picture(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * picture.BytesPerPixel(); ++x)
            picture.Row(y)[x] = static_cast<uint8_t>(value(random));
    return picture;
}

// The resampled value of one channel worked out in real numbers straight from
// the kernel: normalised weights, edge pixels repeated, no rounding between
// the passes.
double Reference(const Bitmap& in, ResampleFilter filter, int outWidth, int outHeight, int x, int y, int channel)
{
    // The output pixel centre is mapped back onto the input. For 13 pixels reduced to 6, i = 0
    // gives 0.5 * 13 / 6 - 0.5 ≈ 0.583.
    const auto weights = [&](int inSize, int outSize, int i) {
        const double centre = (i + 0.5) * inSize / outSize - 0.5;
        // When reducing, the kernel is widened by 1 / squeeze. Lanczos3 taken from 13 to 6 pixels
        // has squeeze 6/13 and a radius of 3 / 0.4615 = 6.5 input pixels. When enlarging, squeeze
        // is 1 and the radius is the plain support.
        const double squeeze = std::min(1.0, double(outSize) / inSize);
        const double radius = ResampleFilterSupport(filter) / squeeze;
        std::vector<std::pair<int, double>> list;
        double sum = 0;
        for (int j = static_cast<int>(std::floor(centre - radius)); j <= std::ceil(centre + radius); ++j) {
            const double w = ResampleFilterKernel(filter, (j - centre) * squeeze);
            // Taps beyond either side are clamped to the edge pixel, which repeats it, and each
            // keeps the weight of its unclamped position.
            list.emplace_back(std::clamp(j, 0, inSize - 1), w);
            sum += w;
        }
        // Dividing by the sum makes the weights add to one, so a flat row stays flat even where
        // the kernel is cut off.
        for (auto& entry : list)
            entry.second /= sum;
        return list;
    };
    double value = 0;
    // The filter is separable: each input pixel gets the product of its row and column weights,
    // summed in doubles with no rounding between the axes.
    for (const auto& [row, wy] : weights(in.Height(), outHeight, y))
        for (const auto& [column, wx] : weights(in.Width(), outWidth, x))
            value += wy * wx * in.Row(row)[column * in.BytesPerPixel() + channel];
    return value;
}

} // namespace

TEST(Resample, KernelValues)
{
    const struct {
        ResampleFilter filter;
        double x, value;
    } cases[] = {
        { ResampleFilter::Triangle, 0.25, 0.75 },
        { ResampleFilter::Triangle, 1.0, 0.0 },
        { ResampleFilter::Hermite, 0.5, 0.5 },
        { ResampleFilter::Hermite, 0.0, 1.0 },
        { ResampleFilter::Bell, 0.0, 0.75 },
        { ResampleFilter::Bell, 1.0, 0.125 },
        { ResampleFilter::Bell, 1.5, 0.0 },
        { ResampleFilter::BSpline, 0.0, 2.0 / 3 },
        { ResampleFilter::BSpline, 1.0, 1.0 / 6 },
        { ResampleFilter::BSpline, -1.5, 1.0 / 48 },
        { ResampleFilter::Lanczos3, 0.0, 1.0 },
        { ResampleFilter::Lanczos3, 1.0, 0.0 },
        { ResampleFilter::Lanczos3, 0.5, 0.6079271 },
        { ResampleFilter::Lanczos3, 3.0, 0.0 },
        { ResampleFilter::Mitchell, 0.0, 8.0 / 9 },
        { ResampleFilter::Mitchell, 1.0, 1.0 / 18 },
        { ResampleFilter::Mitchell, 2.0, 0.0 },
    };
    // Lanczos3 at 0.5 is sinc(0.5) * sinc(0.5 / 3) = 0.63662 * 0.95493 ≈ 0.60793, and Triangle at
    // 0.25 is 1 - 0.25.
    for (const auto& c : cases)
        EXPECT_NEAR(ResampleFilterKernel(c.filter, c.x), c.value, 1e-6)
            << ResampleFilterName(c.filter) << " at " << c.x;
    EXPECT_EQ(ResampleFilterSupport(ResampleFilter::Bell), 1.5);
    EXPECT_EQ(ResampleFilterSupport(ResampleFilter::Lanczos3), 3.0);
}

TEST(Resample, FilterNamesInListOrder)
{
    const char* names[] = { "なし", "Triangle", "Hermite", "Bell", "BSpline", "Lanczos3", "Mitchell" };
    for (int i = 0; i < kResampleFilterCount; ++i) {
        const auto filter = ResampleFilterOfIndex(i);
        ASSERT_TRUE(filter);
        EXPECT_EQ(ResampleFilterName(*filter), names[i]);
        EXPECT_EQ(ResampleFilterOfName(names[i]), filter);
    }
    // Lookup by name ignores case and also takes "none", but a name that is only the start of one
    // is refused.
    EXPECT_EQ(ResampleFilterOfName("lanczos3"), ResampleFilter::Lanczos3);
    EXPECT_EQ(ResampleFilterOfName("none"), ResampleFilter::None);
    EXPECT_FALSE(ResampleFilterOfName("Lanczos"));
    // Seven names means index 7 is the first that is out of range.
    EXPECT_FALSE(ResampleFilterOfIndex(7));
    EXPECT_FALSE(ResampleFilterOfIndex(-1));
}

// Every filter, reducing and enlarging, in both depths: one colour stays exactly that colour.
TEST(Resample, FlatPictureStaysFlat)
{
    // The sizes cover reducing, enlarging, one axis of each at once, 1x1 and the unchanged size.
    // An exact match needs the fixed-point weights of every output pixel to add up to exactly full
    // scale.
    const struct {
        int width, height;
    } sizes[] = { { 11, 50 }, { 90, 7 }, { 1, 1 }, { 37, 23 }, { 200, 3 } };
    for (int bits : { 24, 32 }) {
        Bitmap flat(37, 23, bits);
        flat.Fill(201, 7, 255);
        for (int i = 0; i < kResampleFilterCount; ++i)
            for (const auto& size : sizes) {
                Bitmap out;
                ASSERT_TRUE(Resample(flat, out, size.width, size.height, *ResampleFilterOfIndex(i)));
                Bitmap expected(size.width, size.height, bits);
                expected.Fill(201, 7, 255);
                EXPECT_EQ(out, expected) << "filter " << i << " to " << size.width << "x" << size.height << ", " << bits
                                         << " bits";
            }
    }
}

TEST(Resample, NearestDuplicatesAndPicksCentres)
{
    const Bitmap in = RandomPicture(5, 3, 0, 255, 1);
    Bitmap twice;
    ASSERT_TRUE(Resample(in, twice, 10, 6, ResampleFilter::None));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(testimaging::Bgr(twice, x, y), testimaging::Bgr(in, x / 2, y / 2)) << x << "," << y;

    // Reducing by three puts the centre of output x at (x + 0.5) * 3 - 0.5 = 3x + 1 in the input,
    // so nearest picks the middle pixel of each 3x3 block.
    const Bitmap big = RandomPicture(9, 6, 0, 255, 2);
    Bitmap third;
    ASSERT_TRUE(Resample(big, third, 3, 2, ResampleFilter::None));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(testimaging::Bgr(third, x, y), testimaging::Bgr(big, 3 * x + 1, 3 * y + 1));
}

// Each filter against its kernel on a small picture, reduced, enlarged and
// both at once; the values stay inside 0..255 so that no clipping between
// the passes shows. Fixed-point weights and the rounding between the passes
// keep every byte within one of the real-number result.
TEST(Resample, EachFilterFollowsItsKernel)
{
    const Bitmap in = RandomPicture(13, 9, 60, 190, 3);
    // The four sizes reduce, enlarge, do both at once (narrower and taller) and keep 13x9
    // unchanged.
    const struct {
        int width, height;
    } sizes[] = { { 6, 4 }, { 31, 20 }, { 5, 17 }, { 13, 9 } };
    for (ResampleFilter filter : kSmoothFilters)
        for (const auto& size : sizes) {
            Bitmap out;
            ASSERT_TRUE(Resample(in, out, size.width, size.height, filter));
            int worst = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const double expected = Reference(in, filter, size.width, size.height, x, y, c);
                        worst = std::max(
                            worst, std::abs(out.Row(y)[x * 3 + c] - static_cast<int>(std::lround(expected))));
                    }
            EXPECT_LE(worst, 1) << ResampleFilterName(filter) << " to " << size.width << "x" << size.height;
        }
}

// An edge from black to white: Lanczos and Mitchell ring, and the result is
// clipped to 0..255, never wrapped round.
TEST(Resample, OvershootIsClippedNotWrapped)
{
    // Bytes 8*3 to 16*3 of each row are set to 255, so the right half is white and the left half
    // keeps its default bytes.
    Bitmap edge(16, 2);
    for (int y = 0; y < 2; ++y)
        std::fill(edge.Row(y) + 8 * 3, edge.Row(y) + 16 * 3, 255);
    Bitmap out;
    ASSERT_TRUE(Resample(edge, out, 41, 2, ResampleFilter::Lanczos3));
    // The edge at input 7.5 maps to output x where (x + 0.5) * 16 / 41 - 0.5 = 7.5, that is x =
    // 20. The pixels 18..23 next to it lie on the ramp and are not checked, and only channel 0 of
    // row 1 is read.
    for (int x = 0; x < 41; ++x) {
        const int v = out.Row(1)[x * 3];
        if (x < 18) {
            EXPECT_LT(v, 128) << x; // a wrapped undershoot would show as a bright pixel
        } else if (x > 23) {
            EXPECT_GT(v, 128) << x;
        }
    }
}

TEST(Resample, RefusesBadSizesAndLeavesTheTargetAlone)
{
    const Bitmap in = RandomPicture(8, 8, 0, 255, 4);
    Bitmap out(3, 3);
    out.Fill(1, 2, 3);
    const Bitmap before = out;
    EXPECT_FALSE(Resample(in, out, 0, 5, ResampleFilter::Mitchell));
    EXPECT_FALSE(Resample(in, out, 5, -1, ResampleFilter::Mitchell));
    EXPECT_FALSE(Resample(Bitmap(), out, 5, 5, ResampleFilter::Mitchell));
    // 9 is outside the filter list.
    EXPECT_FALSE(Resample(in, out, 5, 5, static_cast<ResampleFilter>(9)));
    // The picture is large enough for the progress callback to be called, and its false return
    // must count as a refusal.
    EXPECT_FALSE(Resample(RandomPicture(600, 700, 0, 255, 5), out, 300, 900, ResampleFilter::Lanczos3,
        [](int, int) { return false; })); // asked to stop
    EXPECT_EQ(out, before);

    // The target may be the source itself.
    Bitmap same = in;
    // The same Bitmap as source and target must give the bytes of a separate target.
    ASSERT_TRUE(Resample(same, same, 4, 4, ResampleFilter::Triangle));
    Bitmap separate;
    ASSERT_TRUE(Resample(in, separate, 4, 4, ResampleFilter::Triangle));
    EXPECT_EQ(same, separate);
}

// A picture large enough for two threads and many row blocks, reduced (rows
// summed first) and enlarged (rows filtered along first, through the ring of
// rows): the rows at the block edges follow the kernel like the others, and
// progress ends at 100.
TEST(Resample, LargePictureFollowsTheKernelAtBlockEdges)
{
    const Bitmap in = RandomPicture(700, 500, 60, 190, 6);
    for (ResampleFilter filter : { ResampleFilter::Lanczos3, ResampleFilter::BSpline })
        for (const auto& [width, height] : { std::pair { 350, 250 }, std::pair { 1000, 900 } }) {
            Bitmap out;
            int last = -1;
            ASSERT_TRUE(Resample(in, out, width, height, filter, [&](int done, int total) {
                // The product is taken in 64 bits so that done * 100 cannot overflow. The last
                // call must report done equal to total, giving 100.
                const int percent = int(int64_t(done) * 100 / total);
                last = percent;
                return true;
            }));
            EXPECT_EQ(last, 100);
            int worst = 0;
            // The rows on both sides of 64 and 128, and both edges, are checked on channel 1 only,
            // because Reference is slow for every pixel.
            for (int y : { 0, 1, 63, 64, 65, 127, 128, 200, height - 1 })
                for (int x : { 0, 1, 2, width / 3, width - 2, width - 1 }) {
                    const double expected = Reference(in, filter, width, height, x, y, 1);
                    worst = std::max(worst, std::abs(out.Row(y)[x * 3 + 1] - static_cast<int>(std::lround(expected))));
                }
            EXPECT_LE(worst, 1) << ResampleFilterName(filter) << " to " << width << "x" << height;
        }
}

// The AVX2 row loops give the plain loops' bytes.
TEST(Resample, VectorRowsMatchPlainRows)
{
    if (!platform::HasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(7);
    for (int channels : { 3, 4 })
        for (ResampleFilter filter : kSmoothFilters)
            for (const auto& [inWidth, outWidth] :
                { std::pair { 97, 40 }, std::pair { 40, 97 }, std::pair { 50, 3 } }) {
                const resample::AxisWeights axis = resample::MakeAxisWeights(filter, inWidth, outWidth, 4);
                // The first window may start before pixel 0, so that many pixels plus two are kept
                // in front of the row pointer.
                const int pad = std::max(0, -axis.first.front()) + 2;
                // This covers the far end of the last window plus slack for vector loads. All
                // padding is random too, so both loops read the same bytes even outside the
                // picture.
                const int reach = axis.first.back() + axis.taps + pad + 16;
                std::vector<uint8_t> row((pad + std::max(reach, inWidth)) * channels + 64);
                for (auto& b : row)
                    b = static_cast<uint8_t>(random());
                std::vector<uint8_t> plain(outWidth * channels), vector(outWidth * channels);
                resample::FilterAlongRowPlain(row.data() + pad * channels, plain.data(), outWidth, axis, channels);
                resample::FilterAlongRowAvx2(row.data() + pad * channels, vector.data(), outWidth, axis, channels);
                EXPECT_EQ(plain, vector) << ResampleFilterName(filter) << " " << channels;
            }
    // 77 bytes is not a multiple of a vector width, so the tail code is used. The tap counts reach
    // from two up to fourteen.
    for (int taps : { 2, 4, 12, 14 }) {
        std::vector<std::vector<uint8_t>> rows(taps, std::vector<uint8_t>(77));
        std::vector<const uint8_t*> pointers;
        for (auto& r : rows) {
            for (auto& b : r)
                b = static_cast<uint8_t>(random());
            pointers.push_back(r.data());
        }
        std::vector<int16_t> weights(taps);
        int sum = 0;
        for (int k = 1; k < taps; ++k) {
            weights[k] = static_cast<int16_t>(static_cast<int>(random() % 9000) - 3000);
            sum += weights[k];
        }
        // weights[0] makes the weights add to exactly 1 << kWeightBits. The others range over
        // -3000..5998, so sums fall well outside 0..255 and the clipping of both loops is
        // compared.
        weights[0] = static_cast<int16_t>((1 << resample::kWeightBits) - sum);
        std::vector<uint8_t> plain(77), vector(77);
        resample::FilterAcrossRowsPlain(pointers.data(), weights.data(), taps, plain.data(), 77);
        resample::FilterAcrossRowsAvx2(pointers.data(), weights.data(), taps, vector.data(), 77);
        EXPECT_EQ(plain, vector) << taps << " taps";
    }
}
