// Today's camera files through the one loader: the previews of the raw
// containers (which one is shown, which makes the thumbnail, turned by the
// file's orientation), recognition by content, and HEIF, AVIF, WebP and JPEG
// XL pictures made by the libraries' own encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "imaging/LoadPicture.h"
#include "imaging/ModernFormats.h"
#include "imaging/RawPreview.h"
#include "support/ModernFixtures.h"
#include "support/TestSupport.h"

namespace {

using imaging::PictureFormat;
using moderntest::Bytes;

// Preview sizes are kept sorted, so they compare equal however the file orders its previews.
struct PreviewSizes {
    std::vector<std::pair<int, int>> previews;
    int sensorWidth = 0, sensorHeight = 0;
};

PreviewSizes Sizes(const Bytes& file)
{
    imaging::ByteSource source(file.data(), file.size());
    const imaging::RawPreviews found = imaging::FindRawPreviews(source);
    PreviewSizes sizes { {}, found.sensorWidth, found.sensorHeight };
    for (const imaging::EmbeddedJpeg& p : found.previews)
        sizes.previews.emplace_back(p.width, p.height);
    // Pairs sort by width, then by height.
    std::sort(sizes.previews.begin(), sizes.previews.end());
    return sizes;
}

// A small TIFF-style raw with a two-byte mark and one 320 × 240 JPEG blob. Its directory gives the
// sensor size as tags 2 and 3, 1600 × 1200, the figures the RW2 rows below expect.
Bytes Rw2()
{
    using E = moderntest::RawEntry;
    moderntest::RawTiff raw;
    // The explicit length keeps the NUL, which a plain literal would drop.
    raw.mark = std::string("U\0", 2);
    raw.blobs = { moderntest::Jpeg(320, 240) };
    raw.directories
        = { { { E::Short(2, { 1600 }), E::Short(3, { 1200 }), E::Text(271, "Panasonic"), E::Value(0x2E, 0) }, -1 } };
    return moderntest::BuildRawTiff(raw);
}

struct Loaded {
    bool ok = false;
    imaging::Bitmap picture;
    imaging::DecodeInfo info;
    PictureFormat format = PictureFormat::Unknown;
};

// With box 0 the file loads as the viewer shows it. With a box it loads as thumbnails do: chosen
// by name and reduced into box × box.
Loaded Load(const Bytes& bytes, const std::string& name, int box = 0)
{
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / name).string();
    testsupport::WriteFile(path, bytes);
    Loaded loaded;
    imaging::PictureLoadOptions options;
    options.info = &loaded.info;
    options.format = &loaded.format;
    options.byExtension = box > 0; // as the thumbnails load
    options.boxWidth = options.boxHeight = box;
    options.reduce = box > 0;
    loaded.ok = imaging::LoadPicture(path, loaded.picture, options);
    return loaded;
}

// The pixel at (x, y) as red, green, blue.
std::array<int, 3> Rgb(const imaging::Bitmap& b, int x, int y)
{
    // Three bytes per pixel, stored blue, green, red, so the order is reversed here.
    const uint8_t* p = b.Row(y) + 3 * x;
    return { p[2], p[1], p[0] };
}

} // namespace

TEST(ModernFormats, RecognisedByTheirFirstBytes)
{
    // A 24-byte ftyp box: size 0x18, "ftyp", the major brand, four zero bytes, the compatible
    // brand and "iso8", six fields of four bytes each.
    const auto ftyp = [](const char* major, const char* compatible) {
        // The length 8 keeps the leading NUL bytes of the size field.
        std::string box("\0\0\0\x18"
                        "ftyp",
            8);
        return box + major + std::string("\0\0\0\0", 4) + compatible + "iso8";
    };
    // A TIFF header, the raw marks and the ISO brands with either order of major and compatible
    // brand. A plain video brand and a RIFF file that is not WebP stay Unknown. Both the bare JPEG
    // XL codestream start and the JPEG XL box container are recognised.
    const std::pair<std::string, PictureFormat> cases[] = {
        { std::string("II*\0", 4), PictureFormat::Tiff },
        { "IIRO\x08\0\0\0", PictureFormat::Raw },
        { "IIRS\x08\0\0\0", PictureFormat::Raw },
        { "MMOR\0\0\0\x08", PictureFormat::Raw },
        { std::string("IIU\0\x08\0\0\0", 8), PictureFormat::Raw },
        { "FUJIFILMCCD-RAW 0201", PictureFormat::Raw },
        { ftyp("crx ", "isom"), PictureFormat::Raw },
        { ftyp("heic", "mif1"), PictureFormat::Heif },
        { ftyp("heix", "mif1"), PictureFormat::Heif },
        { ftyp("hevc", "msf1"), PictureFormat::Heif },
        { ftyp("hevx", "msf1"), PictureFormat::Heif },
        { ftyp("mif1", "heic"), PictureFormat::Heif },
        { ftyp("msf1", "hevc"), PictureFormat::Heif },
        { ftyp("mif1", "avif"), PictureFormat::Avif },
        { ftyp("avif", "mif1"), PictureFormat::Avif },
        { ftyp("isom", "mp41"), PictureFormat::Unknown }, // a video
        { std::string("RIFF\0\0\0\0WEBPVP8L", 16), PictureFormat::WebP },
        { std::string("RIFF\0\0\0\0AVI LIST", 16), PictureFormat::Unknown },
        { std::string("\xFF\x0A\x00", 3), PictureFormat::Jxl },
        { std::string("\0\0\0\x0CJXL \r\n\x87\n", 12), PictureFormat::Jxl },
    };
    for (const auto& [head, format] : cases) {
        // Only the first 12 bytes go into the trace, since the heads hold NUL and other
        // non-printing bytes.
        SCOPED_TRACE(head.substr(0, 12));
        // Recognition from the bytes alone, with no file name.
        EXPECT_EQ(imaging::SniffPictureFormat(reinterpret_cast<const uint8_t*>(head.data()), head.size()), format);
    }
}

TEST(RawPreviews, EveryJpegPreviewButNotTheLosslessSensorData)
{
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::pair<int, int>> previews;
        int sensorWidth, sensorHeight;
    };
    // Expected sizes are sorted as Sizes sorts them. The RAF's sensor size equals its only
    // preview, 640 × 480.
    const Case cases[] = {
        { "TIFF-based", moderntest::TiffRaw(), { { 160, 120 }, { 640, 480 } }, 1200, 900 },
        { "Olympus mark", moderntest::TiffRaw(1, "RO"), { { 160, 120 }, { 640, 480 } }, 1200, 900 },
        { "ORF maker note", moderntest::OrfWithNotePreview(), { { 320, 240 } }, 1200, 900 },
        { "CR3", moderntest::Cr3(), { { 160, 120 }, { 320, 240 }, { 640, 480 } }, 6000, 4000 },
        { "RAF", moderntest::Raf(), { { 640, 480 } }, 640, 480 },
        { "RW2", Rw2(), { { 320, 240 } }, 1600, 1200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewSizes sizes = Sizes(c.file);
        EXPECT_EQ(sizes.previews, c.previews);
        EXPECT_EQ(sizes.sensorWidth, c.sensorWidth);
        EXPECT_EQ(sizes.sensorHeight, c.sensorHeight);
    }
}

TEST(RawPreviews, CutFilesGiveOnlyPreviewsThatAreWhole)
{
    // Every preview found in a file cut short lies wholly inside what is left.
    for (const Bytes& whole :
        { moderntest::TiffRaw(), moderntest::OrfWithNotePreview(), moderntest::Cr3(), moderntest::Raf(), Rw2() }) {
        // Cuts step by 1 up to 16, then by 1 + cut / 16, so 160 goes to 171. Long files are tried
        // at steps of about a sixteenth of the cut.
        for (size_t cut = 0; cut < whole.size(); cut += 1 + cut / 16) {
            const Bytes part(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
            imaging::ByteSource source(part.data(), part.size());
            for (const imaging::EmbeddedJpeg& p : imaging::FindRawPreviews(source).previews)
                ASSERT_LE(p.offset + p.length, cut);
        }
    }
}

TEST(RawPreviews, TheViewShowsTheLargestTheThumbnailTheSmallestThatFills)
{
    struct Case {
        const char* name;
        Bytes file;
        int largestWidth, largestHeight, sensorWidth, sensorHeight;
        // For example the cr2 has previews of 160 × 120 and 640 × 480, and 160 already fills the
        // box. The RAF has only a 640-wide preview, so that one is taken.
        int thumbnailPreview; // the long side of the preview a 160 × 160 box takes
    };
    const Case cases[] = {
        { "a.cr2", moderntest::TiffRaw(), 640, 480, 1200, 900, 160 },
        { "a.CR3", moderntest::Cr3(), 640, 480, 6000, 4000, 160 },
        { "a.raf", moderntest::Raf(), 640, 480, 640, 480, 640 },
        { "a.rw2", Rw2(), 320, 240, 1600, 1200, 320 },
        { "a.orf", moderntest::OrfWithNotePreview(), 320, 240, 1200, 900, 320 },
        // Orientation 6: shown turned a quarter clockwise, the sizes as shown.
        { "turned.nef", moderntest::TiffRaw(6), 480, 640, 900, 1200, 160 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded view = Load(c.file, c.name);
        ASSERT_TRUE(view.ok);
        EXPECT_EQ(view.format, PictureFormat::Raw);
        EXPECT_EQ(view.picture.Width(), c.largestWidth);
        EXPECT_EQ(view.picture.Height(), c.largestHeight);
        // The label, then the shown preview size and the sensor size, both in the orientation
        // shown.
        EXPECT_EQ(imaging::PreviewSizeText(view.info),
            "プレビュー " + std::to_string(c.largestWidth) + "×" + std::to_string(c.largestHeight) + " / "
                + std::to_string(c.sensorWidth) + "×" + std::to_string(c.sensorHeight));
        const Loaded thumb = Load(c.file, c.name, 160);
        ASSERT_TRUE(thumb.ok);
        EXPECT_LE(std::max(thumb.picture.Width(), thumb.picture.Height()), 160);
        // info reports the preview the thumbnail was made from, not the reduced result.
        EXPECT_EQ(std::max(thumb.info.previewWidth, thumb.info.previewHeight), c.thumbnailPreview);
    }
}

TEST(RawPreviews, TheOrientationTurnsThePreview)
{
    // A preview whose left half is dark and right half light: turned clockwise, the top is dark.
    const Loaded plain = Load(moderntest::TiffRaw(1), "a.nef");
    const Loaded turned = Load(moderntest::TiffRaw(6), "a.nef");
    ASSERT_TRUE(plain.ok && turned.ok);
    // Corners and middle of a 640 × 480 preview: 639 and 479 are the last column and row.
    for (int x : { 0, 200, 639 })
        for (int y : { 0, 240, 479 }) {
            // Pixel (x, y) of the stored picture lands at (height - 1 - y, x) after a clockwise quarter turn.
            EXPECT_EQ(Rgb(plain.picture, x, y), Rgb(turned.picture, 479 - y, x));
        }
}

TEST(ModernFormats, LibraryPicturesDecodeToTheirColours)
{
    struct Case {
        const char* name;
        Bytes file;
        // WebP and JPEG XL must give the colour exactly, HEIF and AVIF within 8 per channel.
        int tolerance;
    };
    const Case cases[] = {
        { "a.webp", moderntest::EncodeWebp(64, 48, 200, 100, 50), 0 },
        { "a.jxl", moderntest::EncodeJxl(64, 48, 200, 100, 50), 0 },
        { "withexif.jxl", moderntest::EncodeJxl(64, 48, 200, 100, 50, moderntest::ExifTiff("Acme")), 0 },
        { "a.heic", moderntest::EncodeHeif(64, 48, 200, 100, 50, false), 8 },
        { "a.avif", moderntest::EncodeHeif(64, 48, 200, 100, 50, true), 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips a case when Encoded reports that no file was made.
        if (!moderntest::Encoded(c.file, c.name))
            continue;
        const Loaded loaded = Load(c.file, c.name);
        ASSERT_TRUE(loaded.ok);
        ASSERT_EQ(loaded.picture.Width(), 64);
        ASSERT_EQ(loaded.picture.Height(), 48);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(
                Rgb(loaded.picture, 31, 23)[channel], (std::array<int, 3> { 200, 100, 50 })[channel], c.tolerance);
        // The thumbnail path reduces into its box.
        const Loaded thumb = Load(c.file, c.name, 32);
        ASSERT_TRUE(thumb.ok);
        EXPECT_EQ(thumb.picture.Width(), 32);
        EXPECT_EQ(thumb.picture.Height(), 24);
        EXPECT_EQ(thumb.info.fullWidth, 64);
    }
}

TEST(ModernFormats, TransparencyShowsOverWhite)
{
    // The last argument makes the picture transparent; black at no coverage over white must come
    // out 255 in every channel.
    const Loaded loaded = Load(moderntest::EncodeWebp(8, 8, 0, 0, 0, {}, true), "clear.webp");
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(Rgb(loaded.picture, 3, 3), (std::array<int, 3> { 255, 255, 255 }));
}

TEST(ModernFormats, DamagedFilesFailWithAReason)
{
    const Bytes webp = moderntest::EncodeWebp(64, 48, 1, 2, 3);
    const Bytes jxl = moderntest::EncodeJxl(64, 48, 1, 2, 3);
    const Bytes cr3 = moderntest::Cr3();
    // Each file is cut short: the WebP to 30 bytes, the JPEG XL to 12, and the CR3 to 60, which
    // leaves no preview to show.
    for (const auto& [name, bytes] : { std::pair { "cut.webp", Bytes(webp.begin(), webp.begin() + 30) },
             std::pair { "cut.jxl", Bytes(jxl.begin(), jxl.begin() + 12) },
             std::pair { "nopreview.cr3", Bytes(cr3.begin(), cr3.begin() + 60) } }) {
        SCOPED_TRACE(name);
        testsupport::TempDir dir;
        const std::string path = (dir.Path() / name).string();
        testsupport::WriteFile(path, bytes);
        imaging::Bitmap picture;
        std::string error;
        // Default options, so the format is found from the content of the cut file.
        EXPECT_FALSE(imaging::LoadPicture(path, picture, {}, &error));
        EXPECT_TRUE(picture.Empty());
        EXPECT_FALSE(error.empty());
    }
}
