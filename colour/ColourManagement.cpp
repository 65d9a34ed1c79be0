/*
 * Converts a 24-bit blue-green-red picture from the photo's input colour profile to the configured
 * monitor profile. ChooseInputProfile picks the input: the configured name, then "AdobeRGB" if a
 * maker-note item mentions it, then an embedded profile if one opens. MonitorTransform::Prepare
 * builds one lcms2 transform from that choice and fills in the outcome's ran and status.
 * ConvertForMonitor then passes row blocks through the transform on one or two threads.
 * ColourManage does nothing at all when no monitor profile path is set.
 */
#include "colour/ColourManagement.h"

#include <algorithm>

#include <lcms2.h>

#include "platform/RowBlocks.h"

namespace colour {

namespace {

// The number of rows per block handed to ForRowBlocks, and so the interval between progress
// reports.
constexpr int kProgressRows = 100;
// Below this many pixels one thread is quicker than starting a second.
constexpr int64_t kThreadedPixels = 1 << 20;

// Any occurrence of the text "AdobeRGB" in the item's text form counts as a match.
bool MakerDeclaresAdobeRgb(const metadata::TExifData& exif, int32_t key)
{
    return metadata::GetExifValueText(key, exif).find("AdobeRGB") != std::string::npos;
}

struct Primaries {
    cmsCIExyY red, green, blue;
};

ProfileHandle BuildRgbProfile(const cmsCIExyY& white, const Primaries& p)
{
    UseQuietLibrary();
    // One gamma-2.2 curve serves all three channels.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    if (!curve)
        return nullptr;
    cmsToneCurve* curves[3] = { curve, curve, curve };
    const cmsCIExyYTRIPLE primaries = { p.red, p.green, p.blue };
    ProfileHandle profile(cmsCreateRGBProfile(&white, &primaries, curves));
    // The profile keeps its own copies of the curves.
    cmsFreeToneCurve(curve);
    return profile;
}

} // namespace

InputChoice ChooseInputProfile(const ColourSettings& settings, const PhotoColour* photo)
{
    InputChoice choice;
    choice.inputName = settings.InputProfileName;
    choice.status = kStatusIcm;
    if (!photo)
        return choice;
    if (settings.UseMaker && photo->Exif) {
        // Either key can switch the input to AdobeRGB; a key that does not match never switches it
        // back.
        for (int32_t key : { kMakerColourSpaceKey, kMakerColourMatrixKey })
            if (MakerDeclaresAdobeRgb(*photo->Exif, key)) {
                choice.inputName = "AdobeRGB";
                choice.status = kStatusAuto;
            }
    }
    // This runs after the maker-note check, so an embedded profile that opens overrides both the
    // name and the status.
    if (settings.UseICC && photo->IccOffset != 0
        && OpenEmbeddedProfile(photo->FileName, photo->IccOffset, photo->IccLength, choice.embedded)) {
        choice.embeddedTaken = true;
        choice.status = kStatusEmbedded;
    }
    return choice;
}

ProfileHandle CreateNamedProfile(const std::string& name)
{
    UseQuietLibrary();
    if (name.empty())
        return ProfileHandle(cmsCreate_sRGBProfile());
    if (name == "NTSC") {
        // The white point and primaries are chromaticities (x, y) with Y = 1.
        const cmsCIExyY white = { 0.31, 0.316, 1.0 };
        return BuildRgbProfile(white, { { 0.67, 0.33, 1.0 }, { 0.21, 0.71, 1.0 }, { 0.14, 0.08, 1.0 } });
    }
    if (name == "AdobeRGB") {
        cmsCIExyY white;
        // The white point is derived from a 6504 K colour temperature; if that fails, the result
        // is null.
        if (!cmsWhitePointFromTemp(&white, 6504.0))
            return nullptr;
        return BuildRgbProfile(white, { { 0.64, 0.33, 1.0 }, { 0.21, 0.71, 1.0 }, { 0.15, 0.06, 1.0 } });
    }
    return OpenProfileFile(name);
}

MonitorTransform MonitorTransform::Prepare(const ColourSettings& settings, InputChoice input)
{
    MonitorTransform prepared;
    if (settings.OutputProfileName.empty())
        return prepared;
    // ran is set before any failure, so a failed input profile still reports a status.
    prepared.outcome_.ran = true;
    prepared.outcome_.status = input.status;
    const ProfileHandle inputProfile
        = input.embeddedTaken ? std::move(input.embedded) : CreateNamedProfile(input.inputName);
    // Both sides of the transform are 8-bit BGR, so a non-RGB input profile is marked failed.
    if (!inputProfile || ColorSpaceOf(inputProfile.get()) != kRgbSpace) {
        prepared.outcome_.status = kStatusFailed;
        return prepared;
    }
    const ProfileHandle monitor = OpenProfileFile(settings.OutputProfileName);
    // A monitor profile that fails to open leaves Ready() false but keeps the input status rather
    // than the failed one.
    if (!monitor)
        return prepared;
    // One transform shared by the threads: without its cache it keeps no per-call state.
    const cmsUInt32Number flags = (settings.UseWB ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0) | cmsFLAGS_NOCACHE;
    // ICCMatch is passed as the rendering intent; if creation fails, transform_ stays null and
    // Ready() is false.
    prepared.transform_.reset(
        cmsCreateTransform(inputProfile.get(), TYPE_BGR_8, monitor.get(), TYPE_BGR_8, settings.ICCMatch, flags));
    return prepared;
}

void MonitorTransform::Convert(
    const uint8_t* in, uint8_t* out, int width, int rows, size_t inStride, size_t outStride) const
{
    cmsDoTransformLineStride(transform_.get(), in, out, static_cast<cmsUInt32Number>(width),
        static_cast<cmsUInt32Number>(rows), static_cast<cmsUInt32Number>(inStride),
        static_cast<cmsUInt32Number>(outStride), 0, 0);
}

ColourOutcome ConvertForMonitor(const ColourSettings& settings, InputChoice input, const imaging::Bitmap& source,
    imaging::Bitmap& displayed, const platform::Progress& progress)
{
    const MonitorTransform transform = MonitorTransform::Prepare(settings, std::move(input));
    ColourOutcome outcome = transform.Outcome();
    // Only 24-bit sources are converted; any other depth returns with converted false.
    if (!transform.Ready() || source.BitsPerPixel() != 24)
        return outcome;
    const int width = source.Width(), height = source.Height();
    if (displayed.Width() != width || displayed.Height() != height || displayed.BitsPerPixel() != 24)
        displayed.Resize(width, height, 24);
    // A 1024 by 1024 picture (1,048,576 pixels) uses two threads; 1000 by 1000 uses one.
    const bool twoThreads = static_cast<int64_t>(width) * height >= kThreadedPixels;
    const auto rows = [&](int first, int count) {
        // Rows are padded alike in both pictures, so a block of rows is one call.
        transform.Convert(
            source.Row(first), displayed.Row(first), width, count, size_t(source.Stride()), size_t(displayed.Stride()));
    };
    platform::ForRowBlocks(height, kProgressRows, twoThreads, rows, progress);
    // A last report of (height, height) tells the caller the picture is complete.
    if (progress)
        progress(height, height);
    outcome.converted = true;
    return outcome;
}

ColourOutcome ColourManage(const ColourSettings& settings, const PhotoColour* photo, const imaging::Bitmap& source,
    imaging::Bitmap& displayed, const platform::Progress& progress)
{
    // The default outcome has ran false, and the photo's file is not opened.
    if (settings.OutputProfileName.empty())
        return {};
    return ConvertForMonitor(settings, ChooseInputProfile(settings, photo), source, displayed, progress);
}

} // namespace colour
