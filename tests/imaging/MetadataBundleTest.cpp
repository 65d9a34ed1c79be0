// The metadata bundle read from every container: what each kind of source
// holds comes back whole, and damaged or oversized pieces are left out
// without taking memory for what they claim.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "imaging/Decompress.h"
#include "imaging/NclxProfile.h"
#include "imaging/PictureMetadata.h"
#include "support/BundleFixtures.h"
#include "support/ExifBuilder.h"
#include "support/ModernFixtures.h"
#include "support/TestSupport.h"

using imaging::PictureMetadata;
using namespace bundletest;

namespace {

bool Holds(const std::vector<uint8_t>& block, const std::string& text)
{
    return std::search(block.begin(), block.end(), text.begin(), text.end()) != block.end();
}

PictureMetadata ReadBundle(const Bytes& file, const std::string& name)
{
    PictureMetadata m;
    EXPECT_TRUE(imaging::ReadPictureMetadataFromMemory(file.data(), file.size(), name, m)) << name;
    return m;
}

} // namespace

TEST(MetadataBundle, EveryContainerGivesWhatItHolds)
{
    const Bundle b = StandardBundle(48, 32);
    struct Case {
        Kind kind;
        bool exifAsStored; // the block as it was put in (else gathered from the file's directories)
        bool icc, iptc, comment;
        int dpi; // the file's own, else its Exif data's
    };
    const Case cases[] = {
        { Kind::Jpeg, true, true, true, true, 300 },
        { Kind::Tiff, false, true, true, false, 300 },
        { Kind::Png, true, true, false, true, 300 },
        { Kind::Heif, true, true, false, false, 300 },
        { Kind::Avif, true, true, false, false, 300 },
        { Kind::WebP, true, true, false, false, 300 },
        { Kind::Jxl, true, true, false, false, 300 },
        { Kind::JxlCompressed, true, true, false, false, 300 },
        { Kind::Raw, false, false, true, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        const Bytes file = Source(c.kind, 48, 32, b);
        if (!moderntest::Encoded(file, NameOf(c.kind)))
            continue;
        const PictureMetadata m = ReadBundle(file, std::string("photo") + ExtensionOf(c.kind));
        if (c.exifAsStored)
            EXPECT_EQ(m.exif, b.exif);
        else
            EXPECT_TRUE(Holds(m.exif, "VC-1") && Holds(m.exif, "2024:05:06 07:08:09"));
        EXPECT_EQ(m.iccProfile, c.icc ? b.icc : Bytes());
        EXPECT_EQ(m.xmp, b.xmp);
        EXPECT_EQ(m.iptc, c.iptc ? b.iptc : Bytes());
        EXPECT_EQ(m.CommentText(), c.comment ? b.comment : "");
        EXPECT_EQ(m.dotsPerInchX, c.dpi);
        EXPECT_EQ(m.dotsPerInchY, c.dpi);
    }
}

TEST(MetadataBundle, PhotoshopResourcesKeepWhatASaveDoesNotContradict)
{
    // Resolution (0x03ED) and thumbnail (0x040C) go; the IPTC block and an
    // unknown resource with a name stay, padding included.
    Bytes resources = exiftest::PhotoshopThumbnailResources(exiftest::EncodeJpeg(8, 8));
    const Bytes iptc = IptcRecords("k", "odd");
    const Bytes named = { '8', 'B', 'I', 'M', 0x0B, 0xB7, 3, 'a', 'b', 'c', 0, 0, 0, 3, 1, 2, 3, 0 };
    resources.insert(resources.end(), named.begin(), named.end());
    const Bytes iptcBlock = imaging::PhotoshopResourcesOfIptc(iptc);
    resources.insert(resources.end(), iptcBlock.begin(), iptcBlock.end());
    Bytes foundIptc;
    const Bytes kept = imaging::KeptPhotoshopResources(resources, &foundIptc);
    Bytes expected = named;
    expected.insert(expected.end(), iptcBlock.begin(), iptcBlock.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(foundIptc, iptc);
}

TEST(MetadataBundle, HeifColourNumbersBecomeAProfileUnlessSrgb)
{
    EXPECT_TRUE(imaging::ProfileForNclx(1, 13).empty());
    EXPECT_TRUE(imaging::ProfileForNclx(2, 2).empty());
    EXPECT_TRUE(imaging::ProfileForNclx(9, 16).empty()); // PQ: no curve can say it
    const Bytes p3 = imaging::ProfileForNclx(12, 13);
    ASSERT_GT(p3.size(), 128u);
    EXPECT_EQ(imaging::ProfileModelOf(p3), imaging::ProfileModel::Rgb);
    EXPECT_EQ(uint32_t(p3[0] << 24 | p3[1] << 16 | p3[2] << 8 | p3[3]), p3.size());

    Bundle b = StandardBundle(16, 16);
    moderntest::Extras extras;
    extras.nclxPrimaries = 12;
    extras.nclxTransfer = 13;
    const Bytes heic = moderntest::EncodeHeifWith(16, 16, 200, 30, 30, false, extras);
    if (!moderntest::Encoded(heic, "HEIF"))
        return;
    EXPECT_EQ(ReadBundle(heic, "p3.heic").iccProfile, p3);
    extras.nclxPrimaries = 1;
    EXPECT_TRUE(
        ReadBundle(moderntest::EncodeHeifWith(16, 16, 200, 30, 30, false, extras), "srgb.heic").iccProfile.empty());
}

TEST(MetadataBundle, DamagedAndOversizedPiecesAreLeftOut)
{
    const Bundle b = StandardBundle(8, 8);
    // A chunk that claims 4 GB: the walk ends there, nothing is allocated for it.
    Bytes huge = PngChunk("eXIf", b.exif);
    std::fill_n(huge.begin(), 4, 0xFF);
    EXPECT_TRUE(ReadBundle(PngWithChunks(8, 8, { huge }), "a.png").exif.empty());

    // A profile that inflates past the bound of one piece (16 MiB) is left out.
    const Bytes zeros(size_t(17) << 20, 0);
    uLongf size = compressBound(uLong(zeros.size()));
    Bytes bomb(size);
    compress(bomb.data(), &size, zeros.data(), uLong(zeros.size()));
    bomb.resize(size);
    Bytes iccp = bomb;
    iccp.insert(iccp.begin(), { 'x', 0, 0 }); // a name, its end, the method
    EXPECT_TRUE(ReadBundle(PngWithChunks(8, 8, { PngChunk("iCCP", iccp) }), "b.png").iccProfile.empty());
    std::vector<uint8_t> out;
    EXPECT_FALSE(imaging::InflateBounded(bomb.data(), bomb.size(), 1000, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(imaging::InflateBounded(bomb.data(), bomb.size() / 2, size_t(32) << 20, out)); // cut short

    // JPEG profile pieces numbered twice make no profile.
    const Bytes half(b.icc.begin(), b.icc.begin() + ptrdiff_t(b.icc.size() / 2));
    exiftest::JpegBuilder twice;
    twice.IccPart(half, 1, 2).IccPart(half, 1, 2).Frame(8, 8);
    EXPECT_TRUE(ReadBundle(twice.Build(), "c.jpg").iccProfile.empty());

    // A Brotli box whose stream is damaged: its Exif data are left out, the other box is still read.
    Bytes jxl = Source(Kind::JxlCompressed, 8, 8, b);
    if (!moderntest::Encoded(jxl, "JPEG XL"))
        return;
    const std::string brob = "brobExif";
    const auto at = std::search(jxl.begin(), jxl.end(), brob.begin(), brob.end());
    ASSERT_NE(at, jxl.end());
    std::fill_n(at + 8, 6, 0xEE);
    const PictureMetadata m = ReadBundle(jxl, "d.jxl");
    EXPECT_TRUE(m.exif.empty());
    EXPECT_EQ(m.xmp, b.xmp);
}
