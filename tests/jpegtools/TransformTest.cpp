// Lossless turns: the pixels match the jpegtran reference for every sampling,
// scan mode and size; the Exif data follow the turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "jpegtools/LosslessTransform.h"
#include "metadata/ExifData.h"
#include "metadata/ExifRead.h"
#include "support/ExifBuilder.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"

using namespace jpegtest;

namespace {

const PictureShape kPictures[] = {
    { "baseline 4:2:0", 64, 48 },
    { "odd size 4:2:0", 77, 53 },
    { "4:2:2", 61, 35, 3, 2, 1 },
    { "4:4:4", 45, 29, 3, 1, 1 },
    { "4:1:1", 67, 45, 3, 4, 1 },
    { "progressive", 70, 41, 3, 2, 2, true },
    { "restart interval", 83, 67, 3, 2, 2, false, 2 },
    { "greyscale", 37, 50, 1, 1, 1 },
    { "greyscale progressive", 50, 19, 1, 1, 1, true },
};

// The picture as a viewer shows it with Orientation o applied.
Pixels Oriented(const Pixels& p, int o)
{
    const bool swap = o >= 5;
    Pixels out { swap ? p.height : p.width, swap ? p.width : p.height, p.components, Bytes(p.samples.size()) };
    const int w = p.width, h = p.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int to[9][2] = { {}, { x, y }, { w - 1 - x, y }, { w - 1 - x, h - 1 - y }, { x, h - 1 - y }, { y, x },
                { h - 1 - y, x }, { h - 1 - y, w - 1 - x }, { y, w - 1 - x } };
            const auto [tx, ty] = to[o];
            for (int c = 0; c < p.components; ++c)
                out.samples[(size_t(ty) * out.width + tx) * p.components + c]
                    = p.samples[(size_t(y) * w + x) * p.components + c];
        }
    return out;
}

int WorstDifference(const Pixels& a, const Pixels& b)
{
    if (a.width != b.width || a.height != b.height || a.samples.size() != b.samples.size())
        return 256;
    int worst = 0;
    for (size_t i = 0; i < a.samples.size(); ++i)
        worst = std::max(worst, std::abs(int(a.samples[i]) - int(b.samples[i])));
    return worst;
}

// What the metadata reader finds in a file: its record and the embedded thumbnail.
struct ReadBack {
    explicit ReadBack(const Bytes& file)
    {
        testsupport::TempDir dir;
        const auto path = dir.Path() / "r.jpg";
        testsupport::WriteFile(path, file);
        metadata::PhotoshopLocator locator;
        metadata::ReadExifData(path.string(), thumb, locator, exif);
    }
    metadata::TExifData exif;
    imaging::Bitmap thumb;
};

// The Orientation values of every Exif segment (little-endian fixtures).
std::vector<int> Orientations(const Bytes& jpeg)
{
    std::vector<int> found;
    for (const Seg& s : Segments(jpeg)) {
        const size_t tiff = s.offset + 4 + 6;
        if (s.code != 0xE1 || jpeg[s.offset + 4] != 'E' || jpeg[tiff] != 'I')
            continue;
        const auto u16 = [&](size_t at) { return jpeg[tiff + at] | jpeg[tiff + at + 1] << 8; };
        const size_t ifd0 = u16(4) | size_t(u16(6)) << 16;
        for (int i = 0; i < u16(ifd0); ++i)
            if (u16(ifd0 + 2 + 12 * i) == 274)
                found.push_back(u16(ifd0 + 2 + 12 * i + 8));
    }
    return found;
}

} // namespace

TEST(LosslessTransform, PixelsMatchJpegtranForEveryLayout)
{
    if (!HaveJpegtran())
        GTEST_SKIP() << "jpegtran (libjpeg-turbo-progs) is not installed";
    for (const PictureShape& shape : kPictures)
        for (int code = 1; code <= 3; ++code) {
            SCOPED_TRACE(std::string(shape.name) + " code " + std::to_string(code));
            const Bytes source = MakeJpeg(shape);
            std::vector<uint8_t> turned;
            std::string error;
            ASSERT_TRUE(jpegtools::TurnPhoto(source.data(), source.size(), code, turned, error)) << error;
            const Pixels mine = Decode(turned), reference = Decode(Jpegtran(source, code));
            ASSERT_GT(reference.width, 0);
            EXPECT_EQ(mine.width, reference.width);
            EXPECT_EQ(mine.height, reference.height);
            EXPECT_TRUE(mine == reference);
            // A progressive file stays progressive.
            const std::vector<Seg> segments = Segments(turned);
            const bool sof2
                = std::any_of(segments.begin(), segments.end(), [](const Seg& s) { return s.code == 0xC2; });
            EXPECT_EQ(sof2, shape.progressive);
        }
}

TEST(LosslessTransform, OrientationThumbnailAndDimensionsFollowTheTurn)
{
    const Bytes thumbnail = MakeJpeg({ "thumb", 160, 120 });
    const PictureShape shape { "photo", 77, 53 };
    // Exif first (which the transform library adjusts itself) or behind the JFIF header; either byte order.
    for (const bool little : { true, false })
        for (const size_t at : { size_t(2), size_t(20) })
            for (int code = 1; code <= 3; ++code) {
                SCOPED_TRACE("code " + std::to_string(code) + (little ? " II" : " MM") + " at " + std::to_string(at));
                const Bytes photo = InsertSegment(MakeJpeg(shape), 0xE1, ExifPayload(6, 77, 53, thumbnail, little), at);
                std::vector<uint8_t> turned;
                std::string error;
                ASSERT_TRUE(jpegtools::TurnPhoto(photo.data(), photo.size(), code, turned, error)) << error;
                const ReadBack back(turned);
                const metadata::TExifData& exif = back.exif;
                const imaging::Bitmap& thumb = back.thumb;
                ASSERT_EQ(exif.ContainerKind, 1);
                const Pixels picture = Decode(turned);
                // Orientation 1 ("左上"; the fixture had 6), pixel dimensions of the turned (and trimmed) picture.
                EXPECT_EQ(metadata::GetMainValueText(274, exif.Main), "左上");
                EXPECT_EQ(metadata::GetExifValueText(40962, exif), std::to_string(picture.width));
                EXPECT_EQ(metadata::GetExifValueText(40963, exif), std::to_string(picture.height));
                // The thumbnail is turned exactly as jpegtran turns it.
                ASSERT_EQ(exif.HasThumbnail, -1);
                ASSERT_EQ(thumb.Width() > thumb.Height(), code == 2);
                if (HaveJpegtran()) {
                    const Pixels expected = Decode(Jpegtran(thumbnail, code));
                    const int w = expected.width, h = expected.height;
                    ASSERT_EQ(thumb.Width(), w);
                    ASSERT_EQ(thumb.Height(), h);
                    int worst = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            for (int c = 0; c < 3; ++c) // the bitmap holds blue, green, red
                                worst = std::max(worst,
                                    std::abs(
                                        int(thumb.Row(y)[x * 3 + 2 - c]) - int(expected.samples[(y * w + x) * 3 + c])));
                    EXPECT_LE(worst, 4); // decoders may round differently
                }
            }
}

TEST(LosslessTransform, LibraryCallFillsTheDestinationOrFailsLeavingIt)
{
    testsupport::TempDir dir;
    const auto good = dir.Path() / "good.jpg", bad = dir.Path() / "bad.jpg", out = dir.Path() / "out.tmp";
    const Bytes photo = MakeJpeg({ "photo", 40, 24 });
    testsupport::WriteFile(good, photo);
    testsupport::WriteFile(bad, Bytes(photo.begin(), photo.begin() + 200));
    testsupport::WriteFile(out, std::string());
    EXPECT_NE(jpegtools::jpegtran(1, 1, bad.c_str(), out.c_str()), 0);
    EXPECT_TRUE(testsupport::ReadFile(out).empty());
    EXPECT_NE(jpegtools::jpegtran(1, 1, (dir.Path() / "missing.jpg").c_str(), out.c_str()), 0);
    ASSERT_EQ(jpegtools::jpegtran(2, 1, good.c_str(), out.c_str()), 0);
    std::vector<uint8_t> expected;
    std::string error;
    ASSERT_TRUE(jpegtools::TurnPhoto(photo.data(), photo.size(), 2, expected, error));
    EXPECT_EQ(testsupport::ReadFile(out), expected);
}

TEST(LosslessTransform, EveryOrientationLooksAsItDidAfterTheTurnItAsksFor)
{
    // Whole blocks (no edge trimmed) and no chroma subsampling, so only the rounding of the
    // turned inverse DCT differs (by a few levels; a wrong turn or mirror differs by far more).
    const Bytes picture = MakeJpeg({ "asymmetric", 48, 32, 3, 1, 1 });
    const Pixels plain = Decode(picture);
    struct Case {
        int orientation, code; // the code a viewer takes from the orientation, or one chosen
    };
    const Case cases[] = { { 3, 2 }, { 4, 2 }, { 5, 3 }, { 6, 1 }, { 7, 1 }, { 8, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const Bytes photo = InsertSegment(picture, 0xE1, ExifPayload(uint16_t(c.orientation), 48, 32, {}));
        EXPECT_EQ(ReadBack(photo).exif.Main.RotationHint, c.code);
        std::vector<uint8_t> turned;
        std::string error;
        ASSERT_TRUE(jpegtools::TurnPhoto(photo.data(), photo.size(), c.code, turned, error)) << error;
        EXPECT_EQ(Orientations(turned), std::vector<int>({ 1 }));
        EXPECT_LE(WorstDifference(Decode(turned), Oriented(plain, c.orientation)), 4);
    }
    // Orientations 1 and 2 ask for no turn; a chosen turn of a mirrored photo keeps the mirror.
    for (const int code : { 1, 2, 3 }) {
        const Bytes photo = InsertSegment(picture, 0xE1, ExifPayload(2, 48, 32, {}));
        std::vector<uint8_t> turned;
        std::string error;
        ASSERT_TRUE(jpegtools::TurnPhoto(photo.data(), photo.size(), code, turned, error)) << error;
        const int clockwise[4] = { 1, 6, 3, 8 };
        EXPECT_LE(WorstDifference(Decode(turned), Oriented(Oriented(plain, 2), clockwise[code])), 4) << code;
    }
}

TEST(LosslessTransform, EveryExifSegmentIsResetAndTheFirstIsTheOneRead)
{
    const Bytes thumbnail = MakeJpeg({ "thumb", 160, 120 });
    Bytes photo = MakeJpeg({ "photo", 64, 48 });
    photo = InsertSegment(photo, 0xE1, ExifPayload(3, 64, 48, thumbnail));
    photo = InsertSegment(photo, 0xE1, ExifPayload(6, 64, 48, thumbnail));
    EXPECT_EQ(Orientations(photo), std::vector<int>({ 6, 3 }));
    EXPECT_EQ(ReadBack(photo).exif.Main.RotationHint, 1); // the first segment's 6, not the second's 3
    std::vector<uint8_t> turned;
    std::string error;
    ASSERT_TRUE(jpegtools::TurnPhoto(photo.data(), photo.size(), 1, turned, error)) << error;
    EXPECT_EQ(Orientations(turned), std::vector<int>({ 1, 1 }));
    EXPECT_EQ(ReadBack(turned).exif.Main.RotationHint, 0);
}

TEST(LosslessTransform, XmpOrientationAndJfxxThumbnailsFollowTheTurn)
{
    const std::string xml = "<x:xmpmeta><rdf:Description tiff:Orientation=\"6\" tiff:Make=\"6\">"
                            "<tiff:Orientation> 6 </tiff:Orientation></rdf:Description></x:xmpmeta>";
    Bytes xmp = exiftest::ToBytes(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + xml);
    // JFXX thumbnails: a JPEG stream (code 0x10) and 3 × 2 RGB pixels numbered 0..5 (code 0x13).
    const Bytes thumbnail = MakeJpeg({ "thumb", 32, 16 });
    Bytes jpegThumb = exiftest::ToBytes(std::string("JFXX\0\x10", 6));
    jpegThumb.insert(jpegThumb.end(), thumbnail.begin(), thumbnail.end());
    Bytes rgbThumb = exiftest::ToBytes(std::string("JFXX\0\x13\x03\x02", 8));
    for (uint8_t i = 0; i < 6; ++i)
        rgbThumb.insert(rgbThumb.end(), { i, i, i });
    const Bytes picture = MakeJpeg({ "photo", 64, 48 });
    const size_t afterJfif = Segments(picture)[0].offset + 2 + Segments(picture)[0].length;
    Bytes photo = InsertSegment(picture, 0xE0, rgbThumb, afterJfif);
    photo = InsertSegment(photo, 0xE0, jpegThumb, afterJfif);
    photo = InsertSegment(photo, 0xE1, xmp, afterJfif);
    std::vector<uint8_t> turned;
    std::string error;
    ASSERT_TRUE(jpegtools::TurnPhoto(photo.data(), photo.size(), 1, turned, error)) << error;

    const std::string text(turned.begin(), turned.end());
    EXPECT_NE(text.find("tiff:Orientation=\"1\" tiff:Make=\"6\""), std::string::npos);
    EXPECT_NE(text.find("<tiff:Orientation> 1 </tiff:Orientation>"), std::string::npos);
    const std::vector<Seg> segs = Segments(turned);
    ASSERT_GE(segs.size(), 4u);
    const auto payload
        = [&](const Seg& s) { return Bytes(turned.begin() + s.offset + 4, turned.begin() + s.offset + 2 + s.length); };
    const Bytes jfxxJpeg = payload(segs[2]), jfxxRgb = payload(segs[3]);
    ASSERT_EQ(jfxxJpeg.size() > 6 ? jfxxJpeg[5] : 0, 0x10);
    const Pixels turnedThumb = Decode(Bytes(jfxxJpeg.begin() + 6, jfxxJpeg.end()));
    EXPECT_EQ(turnedThumb.width, 16);
    EXPECT_EQ(turnedThumb.height, 32);
    // Turned clockwise, the 3 × 2 pixels 0 1 2 / 3 4 5 become 2 × 3: 3 0 / 4 1 / 5 2.
    Bytes expected = exiftest::ToBytes(std::string("JFXX\0\x13\x02\x03", 8));
    for (uint8_t i : { 3, 0, 4, 1, 5, 2 })
        expected.insert(expected.end(), { i, i, i });
    EXPECT_EQ(jfxxRgb, expected);
}
