// The profile made for a HEIF file's nclx colour numbers converts colours as
// Little CMS's own profile of the same primaries and curve does.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>

#include "imaging/NclxProfile.h"

// Each case builds a profile from nclx codes with ProfileForNclx and a reference profile straight
// from Little CMS. Both convert the same grid of 4096 colours into sRGB, and every channel must
// agree within one step.
TEST(NclxProfile, ConvertsAsLittleCmsDoes)
{
    struct Case {
        int primaries, transfer;
        cmsCIExyYTRIPLE xy;
        // A gamma above zero selects a plain power curve; zero selects the parametric sRGB curve
        // built below.
        double gamma; // 0: the sRGB curve
    };
    // Each case pairs nclx primaries and transfer codes with the xy chromaticities and curve that
    // the reference profile is built from.
    const Case cases[] = {
        { 12, 13, { { 0.680, 0.320, 1 }, { 0.265, 0.690, 1 }, { 0.150, 0.060, 1 } }, 0 }, // Display P3
        { 9, 4, { { 0.708, 0.292, 1 }, { 0.170, 0.797, 1 }, { 0.131, 0.046, 1 } }, 2.2 }, // BT.2020, gamma 2.2
    };
    // The white point both profiles are measured against, as xyY.
    const cmsCIExyY d65 = { 0.3127, 0.3290, 1 };
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    for (const Case& c : cases) {
        // Failures are tagged with the primaries code, so each case can be told apart.
        SCOPED_TRACE(c.primaries);
        const std::vector<uint8_t> bytes = imaging::ProfileForNclx(c.primaries, c.transfer);
        cmsHPROFILE made = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
        ASSERT_NE(made, nullptr);
        // These are Little CMS parametric type 4 parameters: g=2.4, a=1/1.055, b=0.055/1.055,
        // c=1/12.92, d=0.04045. They give Y=(aX+b)^g from X=d upward and Y=cX below it.
        const cmsFloat64Number srgbCurve[5] = { 2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045 };
        cmsToneCurve* curve
            = c.gamma > 0 ? cmsBuildGamma(nullptr, c.gamma) : cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
        // The same curve pointer serves all three channels, so it is freed only once.
        cmsToneCurve* curves[3] = { curve, curve, curve };
        cmsHPROFILE reference = cmsCreateRGBProfile(&d65, &c.xy, curves);
        cmsFreeToneCurve(curve);
        // Both transforms end in the same sRGB profile with the same intent, so any difference
        // between them comes from the profile under test.
        cmsHTRANSFORM ours = cmsCreateTransform(made, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsHTRANSFORM theirs
            = cmsCreateTransform(reference, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
        ASSERT_NE(ours, nullptr);
        int worst = 0;
        for (int v = 0; v < 4096; ++v) {
            // The 12 bits of v give 16 levels per channel, each level times 17, so 0 to 255. For
            // example, v=0x2F3 gives R=3*17=51, G=15*17=255 and B=2*17=34.
            const uint8_t in[3] = { uint8_t((v & 15) * 17), uint8_t((v >> 4 & 15) * 17), uint8_t((v >> 8) * 17) };
            uint8_t a[3], b[3];
            cmsDoTransform(ours, in, a, 1);
            cmsDoTransform(theirs, in, b, 1);
            for (int i = 0; i < 3; ++i)
                worst = std::max(worst, std::abs(a[i] - b[i]));
        }
        // One step is allowed for rounding between the two pipelines.
        EXPECT_LE(worst, 1);
        cmsDeleteTransform(ours);
        cmsDeleteTransform(theirs);
        cmsCloseProfile(made);
        cmsCloseProfile(reference);
    }
    cmsCloseProfile(srgb);
}
