// Colour-managed display: the choice of the input profile, its status texts,
// the conversion against Little CMS itself, and the failure paths.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <cmath>

#include "colour/ColourManagement.h"
#include "support/ColourTestSupport.h"
#include "support/ExifBuilder.h"
#include "support/TestSupport.h"

namespace {

using colour::ColourSettings;
using colour::PhotoColour;

// The input profiles as the settings name them, built here from the white
// points and primaries of their definitions, not by the code under test.
colour::ProfileHandle ReferenceInput(const std::string& name)
{
    // An empty name stands for sRGB, built by Little CMS itself.
    if (name.empty())
        return colour::ProfileHandle(cmsCreate_sRGBProfile());
    // NTSC is built from white point (0.31, 0.316) and its three primaries, with the gamma-curve
    // helper.
    if (name == "NTSC")
        return colour::ProfileHandle(colourtest::GammaRgbProfile(
            { 0.31, 0.316, 1 }, { { 0.67, 0.33, 1 }, { 0.21, 0.71, 1 }, { 0.14, 0.08, 1 } }));
    // The AdobeRGB white is the library's 6504 K daylight point, not a fixed xy pair.
    if (name == "AdobeRGB") {
        cmsCIExyY d65;
        cmsWhitePointFromTemp(&d65, 6504);
        return colour::ProfileHandle(
            colourtest::GammaRgbProfile(d65, { { 0.64, 0.33, 1 }, { 0.21, 0.71, 1 }, { 0.15, 0.06, 1 } }));
    }
    // Any other name is taken as a profile file path.
    return colour::OpenProfileFile(name);
}

// This builds Exif data with a single maker-note item holding the given key and text. Count is set
// to 1 so the item is counted.
metadata::TExifData MakerSays(int32_t key, const std::string& text)
{
    metadata::TExifData exif;
    exif.Maker.Items.push_back({ key, "item", text });
    exif.Maker.Count = 1;
    return exif;
}

class ColourManagementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wide-gamut RGB file is the monitor (output) profile. The CMYK file is used where a
        // profile must fail as input or output.
        monitor = colourtest::WriteProfile(dir.Path(), "wide.icc", colourtest::WideRgbProfileBytes());
        srgbFile = colourtest::WriteProfile(dir.Path(), "srgb.icc", colourtest::SrgbProfileBytes());
        cmyk = colourtest::WriteProfile(dir.Path(), "cmyk.icc", colourtest::CmykProfileBytes());
        const std::vector<uint8_t> srgb = colourtest::SrgbProfileBytes();
        embeddedJpeg = (dir.Path() / "embedded.jpg").string();
        // The JPEG embeds the sRGB profile bytes, so a conversion through the embedded profile
        // must match the sRGB file.
        testsupport::WriteFile(embeddedJpeg, exiftest::JpegBuilder().Icc(srgb).Frame(8, 8).Build());
        // The profile follows SOI, the APP2 marker and length, "ICC_PROFILE"
        // with its zero, and the two sequence bytes.
        embeddedOffset = 20;
        embeddedLength = static_cast<int64_t>(srgb.size());
        damagedJpeg = (dir.Path() / "damaged.jpg").string();
        // The damaged JPEG embeds 300 bytes that do not form a profile.
        testsupport::WriteFile(
            damagedJpeg, exiftest::JpegBuilder().Icc(std::vector<uint8_t>(300, 9)).Frame(8, 8).Build());
        settings.OutputProfileName = monitor;
    }

    // The picture converted from the named built-in or file profile into the monitor profile.
    imaging::Bitmap Expected(
        const std::string& inputName, int intent = 0, cmsUInt32Number flags = cmsFLAGS_BLACKPOINTCOMPENSATION)
    {
        // This is the reference result, computed with Little CMS directly. By default it uses
        // intent 0 with black point compensation, the form the precedence test compares against.
        colour::ProfileHandle input = ReferenceInput(inputName);
        colour::ProfileHandle output = colour::OpenProfileFile(monitor);
        return colourtest::ReferenceConvert(input.get(), output.get(), intent, flags, source);
    }

    colour::ColourOutcome Run(const PhotoColour* photo)
    {
        // displayed is reset to the source before every run, so an unconverted outcome shows up as
        // displayed equal to source.
        displayed = source;
        return colour::ColourManage(settings, photo, source, displayed);
    }

    testsupport::TempDir dir;
    std::string monitor, srgbFile, cmyk, embeddedJpeg, damagedJpeg;
    int64_t embeddedOffset = 0, embeddedLength = 0;
    ColourSettings settings;
    imaging::Bitmap source = colourtest::ColourfulPicture(37, 23);
    imaging::Bitmap displayed;
};

TEST_F(ColourManagementTest, InputProfilePrecedenceAndStatusTexts)
{
    // Each test of the maker-note path builds its own Exif: a colour-space item, a colour-matrix
    // text that contains AdobeRGB, and a colour space of sRGB.
    const metadata::TExifData nikon = MakerSays(colour::kMakerColourSpaceKey, "AdobeRGB");
    const metadata::TExifData canon = MakerSays(colour::kMakerColourMatrixKey, "マトリックス4(AdobeRGB)");
    const metadata::TExifData plain = MakerSays(colour::kMakerColourSpaceKey, "sRGB");
    struct Case {
        const char* what;
        PhotoColour photo;
        bool useIcc, useMaker;
        std::string input; // configured input name
        std::string status;
        std::string usedProfile; // the conversion matches this input ("embedded" = sRGB from the file)
    };
    const Case cases[] = {
        { "no metadata: the configured input", { embeddedJpeg, 0, 0, nullptr }, true, true, srgbFile, "ICM", srgbFile },
        { "Nikon colour space", { embeddedJpeg, 0, 0, &nikon }, true, true, srgbFile, "ICM(自動)", "AdobeRGB" },
        { "Canon colour matrix 4", { embeddedJpeg, 0, 0, &canon }, true, true, "", "ICM(自動)", "AdobeRGB" },
        { "maker note says sRGB", { embeddedJpeg, 0, 0, &plain }, true, true, "NTSC", "ICM", "NTSC" },
        { "maker note ignored", { embeddedJpeg, 0, 0, &nikon }, true, false, "", "ICM", "" },
        { "embedded wins over the maker note", { embeddedJpeg, embeddedOffset, embeddedLength, &nikon }, true, true,
            "NTSC", "ICM(内蔵)", "embedded" },
        { "embedded ignored", { embeddedJpeg, embeddedOffset, embeddedLength, nullptr }, false, true, "NTSC", "ICM",
            "NTSC" },
        { "damaged embedded profile", { damagedJpeg, embeddedOffset, 300, &nikon }, true, true, "", "ICM(失敗)", "-" },
        { "embedded profile in a missing file", { embeddedJpeg + "x", embeddedOffset, embeddedLength, nullptr }, true,
            true, "NTSC", "ICM", "NTSC" },
        { "CMYK input profile", { embeddedJpeg, 0, 0, nullptr }, true, true, cmyk, "ICM(失敗)", "-" },
        { "missing input file", { embeddedJpeg, 0, 0, nullptr }, true, true, cmyk + ".none", "ICM(失敗)", "-" },
        { "names are exact", { embeddedJpeg, 0, 0, nullptr }, true, true, "adobergb", "ICM(失敗)", "-" },
    };
    // Each case sets all three settings, so nothing carries over from the previous case.
    for (const Case& c : cases) {
        settings.UseICC = c.useIcc;
        settings.UseMaker = c.useMaker;
        settings.InputProfileName = c.input;
        const colour::ColourOutcome outcome = Run(&c.photo);
        EXPECT_TRUE(outcome.ran) << c.what;
        EXPECT_EQ(outcome.status, c.status) << c.what;
        // The "-" mark expects no conversion and an untouched picture.
        if (c.usedProfile == "-") {
            EXPECT_FALSE(outcome.converted) << c.what;
            EXPECT_EQ(displayed, source) << c.what;
        } else {
            EXPECT_TRUE(outcome.converted) << c.what;
            // "embedded" is compared against the sRGB file, because the embedded bytes are the
            // same sRGB profile.
            EXPECT_EQ(displayed, Expected(c.usedProfile == "embedded" ? srgbFile : c.usedProfile)) << c.what;
        }
    }
    // No current file: only the configured input decides.
    settings.InputProfileName = "AdobeRGB";
    EXPECT_EQ(Run(nullptr).status, "ICM");
    EXPECT_EQ(displayed, Expected("AdobeRGB"));
}

TEST_F(ColourManagementTest, NothingHappensWithoutAUsableMonitorProfile)
{
    // With no monitor profile nothing runs: no status, and the picture is untouched, even with a
    // damaged embedded profile.
    settings.OutputProfileName.clear();
    const PhotoColour photo { damagedJpeg, embeddedOffset, 300, nullptr };
    const colour::ColourOutcome none = Run(&photo);
    EXPECT_FALSE(none.ran);
    EXPECT_TRUE(none.status.empty());
    EXPECT_EQ(displayed, source);

    // A monitor profile that does not open: unconverted, the status as far as it got.
    for (const std::string& bad : { monitor + ".missing", cmyk }) {
        settings.OutputProfileName = bad;
        const PhotoColour embedded { embeddedJpeg, embeddedOffset, embeddedLength, nullptr };
        const colour::ColourOutcome outcome = Run(&embedded);
        EXPECT_TRUE(outcome.ran);
        EXPECT_FALSE(outcome.converted) << bad;
        EXPECT_EQ(displayed, source) << bad;
    }
    EXPECT_EQ(Run(nullptr).status, "ICM");
}

TEST_F(ColourManagementTest, IntentsAndBlackPointCompensationReachTheTransform)
{
    colour::ProfileHandle input = ReferenceInput("NTSC");
    colour::ProfileHandle output = colour::OpenProfileFile(monitor);
    settings.InputProfileName = "NTSC";
    // Four intents times black point compensation on and off gives eight conversions, each checked
    // against the reference.
    for (int intent = 0; intent <= 3; ++intent)
        for (bool bpc : { false, true }) {
            settings.ICCMatch = static_cast<uint8_t>(intent);
            // UseWB is what turns on cmsFLAGS_BLACKPOINTCOMPENSATION here.
            settings.UseWB = bpc;
            ASSERT_TRUE(Run(nullptr).converted);
            EXPECT_EQ(displayed,
                colourtest::ReferenceConvert(
                    input.get(), output.get(), intent, bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0, source))
                << intent << " " << bpc;
        }
    // An intent the library does not know makes no transform: unconverted.
    settings.ICCMatch = 200;
    EXPECT_FALSE(Run(nullptr).converted);
    EXPECT_EQ(displayed, source);
}

// The chromaticity of a D50-adapted colorant tag taken back through the profile's adaptation matrix.
cmsCIExyY UnadaptedChromaticity(cmsHPROFILE profile, cmsTagSignature tag)
{
    const auto* chad = static_cast<const cmsMAT3*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag));
    // The white point is not read from its tag. The adapted white is D50, which the inverse
    // adaptation takes back to the profile's own white.
    const cmsCIEXYZ* xyz
        = tag == cmsSigMediaWhitePointTag ? cmsD50_XYZ() : static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag));
    cmsCIExyY xyY {};
    // A missing tag or matrix gives a zero xyY, which then fails the EXPECT_NEAR checks.
    if (!chad || !xyz)
        return xyY;
    cmsMAT3 inverse;
    if (!_cmsMAT3inverse(chad, &inverse))
        return xyY;
    const cmsVEC3 in = { { xyz->X, xyz->Y, xyz->Z } };
    cmsVEC3 out;
    // The inverse adaptation matrix times the D50-adapted XYZ gives the XYZ under the profile's
    // own white.
    _cmsMAT3eval(&out, &inverse, &in);
    const cmsCIEXYZ original = { out.n[0], out.n[1], out.n[2] };
    cmsXYZ2xyY(&xyY, &original);
    return xyY;
}

TEST(BuiltInProfiles, MatchTheirPrimariesWhitePointsAndGamma)
{
    struct Case {
        const char* name;
        double white[2], red[2], green[2], blue[2];
    };
    // AdobeRGB's white point is the library's 6504 K daylight.
    const Case cases[] = { { "NTSC", { 0.31, 0.316 }, { 0.67, 0.33 }, { 0.21, 0.71 }, { 0.14, 0.08 } },
        { "AdobeRGB", { 0.3127, 0.3291 }, { 0.64, 0.33 }, { 0.21, 0.71 }, { 0.15, 0.06 } } };
    for (const Case& c : cases) {
        colour::ProfileHandle profile = colour::CreateNamedProfile(c.name);
        ASSERT_TRUE(profile) << c.name;
        EXPECT_EQ(colour::ColorSpaceOf(profile.get()), colour::kRgbSpace);
        const struct {
            cmsTagSignature tag;
            const double* xy;
        } points[] = { { cmsSigMediaWhitePointTag, c.white }, { cmsSigRedColorantTag, c.red },
            { cmsSigGreenColorantTag, c.green }, { cmsSigBlueColorantTag, c.blue } };
        for (const auto& p : points) {
            const cmsCIExyY xyY = UnadaptedChromaticity(profile.get(), p.tag);
            // 0.001 in xy is the tolerance allowed for the profile's fixed-point storage.
            EXPECT_NEAR(xyY.x, p.xy[0], 0.001) << c.name << " " << p.tag;
            EXPECT_NEAR(xyY.y, p.xy[1], 0.001) << c.name << " " << p.tag;
        }
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile.get(), cmsSigGreenTRCTag));
        ASSERT_NE(curve, nullptr);
        // The gamma is estimated from the green curve to a precision of 0.01.
        EXPECT_NEAR(cmsEstimateGamma(curve, 0.01), 2.2, 0.01) << c.name;
    }
}

TEST_F(ColourManagementTest, ProgressEveryHundredRowsThenTheHeight)
{
    settings.InputProfileName = "";
    struct Case {
        int height;
        std::vector<int> positions;
    };
    // Progress is reported at 0, then every 100 rows, then at the height. For 250 rows that is 0,
    // 100, 200, 250; at 100 rows, 100 is not reported twice.
    const Case cases[] = { { 250, { 0, 100, 200, 250 } }, { 100, { 0, 100 } }, { 1, { 0, 1 } } };
    for (const Case& c : cases) {
        source = colourtest::ColourfulPicture(5, c.height);
        displayed = source;
        std::vector<int> positions;
        colour::ColourManage(settings, nullptr, source, displayed, [&](int position, int maximum) {
            EXPECT_EQ(maximum, c.height);
            positions.push_back(position);
            // Returning true lets the conversion go on.
            return true;
        });
        EXPECT_EQ(positions, c.positions) << c.height;
    }
}

TEST_F(ColourManagementTest, LargePicturesConvertAlikeOnTwoThreadsAndTheDisplayedSizeFollowsTheSource)
{
    settings.InputProfileName = "AdobeRGB";
    // 1501 × 777 is 1,166,277 pixels. The odd width makes rows need padding.
    source = colourtest::ColourfulPicture(1501, 777); // over a megapixel, odd row padding
    const imaging::Bitmap expected = Expected("AdobeRGB");
    std::vector<int> positions;
    // displayed starts out as 10×10, as empty, or at the source size. The result must match in
    // every case, so the conversion sizes it to the source.
    for (const imaging::Bitmap& start : { imaging::Bitmap(10, 10), imaging::Bitmap(), source }) {
        displayed = start;
        positions.clear();
        const colour::ColourOutcome outcome
            = colour::ColourManage(settings, nullptr, source, displayed, [&](int position, int) {
                  positions.push_back(position);
                  return true;
              });
        EXPECT_TRUE(outcome.converted);
        EXPECT_EQ(displayed, expected);
        ASSERT_FALSE(positions.empty());
        // Even with two threads converting, the positions arrive in order and end at the height.
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        EXPECT_EQ(positions.back(), 777);
    }
}

} // namespace
