// The metadata of today's camera files: the TIFF-based raws and the raws with
// marks of their own, the CR3 boxes, RAF, and the Exif blocks of HEIF, AVIF,
// WebP and JPEG XL; content decides, faults stay in their directory.
#include <gtest/gtest.h>

#include "metadata/ReadFixture.h"
#include "support/BundleFixtures.h"
#include "support/ModernFixtures.h"

namespace {

using exiftest::ReadFileBytes;
using exiftest::ReadMemory;
using exiftest::ValueOf;
using moderntest::Bytes;

struct Expected {
    int32_t containerKind;
    std::string make;
    std::string exposure; // the Exif directory's ExposureTime text
    int32_t width, height;
};

void ExpectRead(const exiftest::ReadResult& r, const Expected& e)
{
    ASSERT_FALSE(r.raised);
    EXPECT_EQ(r.exif.Failed, 0);
    EXPECT_EQ(r.exif.ContainerKind, e.containerKind);
    EXPECT_EQ(ValueOf(r.exif.Main.Items, 271), e.make);
    EXPECT_EQ(ValueOf(r.exif.Exif.Items, 33434), e.exposure);
    EXPECT_EQ(r.exif.Width, e.width);
    EXPECT_EQ(r.exif.Height, e.height);
    EXPECT_EQ(r.exif.Main.Damaged + r.exif.Exif.Damaged, 0);
}

} // namespace

TEST(ModernContainer, RawsThroughTheirOwnContainers)
{
    struct Case {
        const char* name;
        Bytes file;
        Expected expected;
    };
    const Case cases[] = {
        { "a.cr2", moderntest::TiffRaw(), { 1, "Canon", "1/250秒", 1200, 900 } },
        { "a.DNG", moderntest::TiffRaw(), { 1, "Canon", "1/250秒", 1200, 900 } },
        // Olympus' "IIRO" mark, named as what it is and as something else: the content decides.
        { "a.orf", moderntest::TiffRaw(1, "RO"), { 2, "Canon", "1/250秒", 1200, 900 } },
        { "a.pef", moderntest::TiffRaw(1, "RO"), { 1, "Canon", "1/250秒", 1200, 900 } },
        { "a.rw2", moderntest::TiffRaw(1, std::string("U\0", 2)), { 1, "Canon", "1/250秒", 1200, 900 } },
        { "a.cr3", moderntest::Cr3(), { 1, "Canon", "1/125秒", 6000, 4000 } },
        { "a.raf", moderntest::Raf(), { 1, "FUJIFILM", "1/500秒", 640, 480 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRead(ReadFileBytes(c.file, c.name), c.expected);
        ExpectRead(ReadMemory(c.file, c.name), c.expected);
    }
}

TEST(ModernContainer, Cr3KeepsItsMakerNoteAndGps)
{
    const exiftest::ReadResult r = ReadMemory(moderntest::Cr3(), "IMG_0001.CR3");
    ASSERT_FALSE(r.raised);
    EXPECT_EQ(r.exif.MakerNoteKind, 8);
    EXPECT_EQ(ValueOf(r.exif.Maker.Items, 8 * 65536 + 6), "Canon EOS R Test");
    EXPECT_EQ(r.exif.Gps.Count, 1);
    EXPECT_EQ(r.exif.Maker.Damaged, 0);
}

TEST(ModernContainer, AFaultStaysInItsDirectory)
{
    // The CR3's moov box ends inside CMT2: IFD0 is whole, the rest is missing, nothing raises.
    const exiftest::ReadResult cut = ReadMemory(moderntest::Cr3CutInExif(), "cut.cr3");
    ASSERT_FALSE(cut.raised);
    EXPECT_EQ(ValueOf(cut.exif.Main.Items, 272), "Canon EOS R Test");
    EXPECT_EQ(ValueOf(cut.exif.Exif.Items, 33434), "<absent>");
    EXPECT_EQ(cut.exif.Exif.Damaged, 1);
    // Every cut of every container reads without a fault leaving its reader unguarded.
    for (const auto& [name, whole] : { std::pair { "a.cr3", moderntest::Cr3() },
             std::pair { "a.raf", moderntest::Raf() }, std::pair { "a.nef", moderntest::TiffRaw() },
             std::pair { "a.webp", moderntest::EncodeWebp(16, 16, 1, 2, 3, moderntest::ExifTiff("Acme")) } }) {
        for (size_t size = 0; size < whole.size(); size += 1 + size / 12) {
            const exiftest::ReadResult r
                = ReadMemory(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size)), name);
            (void)r; // ReadMemory catches ExifReadError, the one failure the reader may raise
        }
    }
}

TEST(ModernContainer, NoTurnIsLeftForPicturesTheDecoderTurns)
{
    // Orientation 8 asks for a counter-clockwise turn: the raw's preview comes
    // turned from the loader, a JPEG's picture does not.
    EXPECT_EQ(ReadMemory(moderntest::TiffRaw(8), "a.cr2").exif.Main.RotationHint, 0);
    EXPECT_EQ(ReadMemory(moderntest::TiffRaw(8), "a.tif").exif.Main.RotationHint, 3);
}

TEST(ModernContainer, AJpegNamedAsARawIsReadAsAJpeg)
{
    Bytes exif = exiftest::ToBytes(std::string("Exif\0\0", 6));
    const Bytes tiff = moderntest::ExifTiff("Nikon", 8);
    exif.insert(exif.end(), tiff.begin(), tiff.end());
    const Bytes jpeg = exiftest::JpegBuilder().Segment(0xFFE1, exif).Frame(320, 200).Build();
    for (const char* name : { "a.nef", "a.heic", "a.webp" }) {
        SCOPED_TRACE(name);
        const exiftest::ReadResult r = ReadMemory(jpeg, name);
        ExpectRead(r, { 1, "Nikon", "1/500秒", 320, 200 });
        EXPECT_EQ(r.exif.Main.RotationHint, 3);
    }
}

TEST(ModernContainer, ExifBlocksOfHeifWebpJpegXlAndPng)
{
    const Bytes exif = moderntest::ExifTiff("Acme", 6);
    moderntest::Extras compressed;
    compressed.exif = exif;
    compressed.compressBoxes = true; // a brob box, as cjxl writes it
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        { "a.webp", moderntest::EncodeWebp(64, 48, 1, 2, 3, exif) },
        { "a.jxl", moderntest::EncodeJxl(64, 48, 1, 2, 3, exif) },
        { "brob.jxl", moderntest::EncodeJxlWith(64, 48, 1, 2, 3, compressed) },
        { "a.png", bundletest::PngWithChunks(64, 48, { bundletest::PngChunk("eXIf", exif) }) },
        { "a.heic", moderntest::EncodeHeif(64, 48, 1, 2, 3, false, exif) },
        { "a.avif", moderntest::EncodeHeif(64, 48, 1, 2, 3, true, exif) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!moderntest::Encoded(c.file, c.name))
            continue;
        const exiftest::ReadResult r = ReadFileBytes(c.file, c.name);
        ExpectRead(r, { 1, "Acme", "1/500秒", 64, 48 });
        // Their pictures come as they are shown: no turn is left for the viewer.
        EXPECT_EQ(r.exif.Main.RotationHint, 0);
    }
    // Without an Exif block: no metadata, but the picture size.
    const exiftest::ReadResult plain = ReadMemory(moderntest::EncodeWebp(30, 20, 1, 2, 3), "plain.webp");
    EXPECT_EQ(plain.exif.Failed, 1);
    EXPECT_EQ(plain.exif.Width, 30);
    EXPECT_EQ(plain.exif.Height, 20);
}
