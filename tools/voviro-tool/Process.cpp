// voviro-tool process FILE [--noise DARK [--threshold T]] [--blur T]
// [--correct B,Or,Og,Ob,t,z [--direct]] [--trim RATIO[:portrait]]
// [--resize WxH|P% [--filter NAME]] --out OUT [--quality Q] [--dpi N]: the
// picture processing commands on the file's decode, turned by its Exif
// orientation as the viewer shows it, in this order: the long-exposure noise
// reduction against the dark frame DARK (threshold 0-255, default 8; the dark
// frame is loaded first and turned like the photo), the near-pixel blur of
// strength T (0-255; the window offers 0-20), the image correction with the
// six parameters (with --direct from a JPEG file's own Y, Cb, Cr samples
// without clipping; a file without them is corrected from its decode, and
// stderr says so), trimming to 1:1, 5:4, 4:3 or 3:2, resizing with one of the
// seven filters (default BSpline), then the save in the format of OUT's
// extension (.jpg .jpeg .jpe .png .tif .tiff .bmp .dib .pcx; a name without
// one gets .jpg) with JPEG quality Q (1-100, default 90) and N dots per inch
// (default 72), keeping the source's Exif data and ICC profile in JPEG, PNG
// and TIFF. Prints the path written.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "imaging/BitmapTransform.h"
#include "imaging/LoadPicture.h"
#include "imaging/PictureMetadata.h"
#include "imaging/SavePicture.h"
#include "metadata/ExifRead.h"
#include "processing/CorrectionDirect.h"
#include "processing/DarkFrame.h"
#include "processing/NearPixelBlur.h"
#include "processing/NoiseReduction.h"
#include "processing/ProcessOptions.h"
#include "tools/voviro-tool/Commands.h"

namespace voviro_tool {

namespace {

struct ProcessArgs {
    std::string file, out, dark;
    std::optional<int> threshold, blur;
    std::optional<processing::CorrectionParams> correct;
    bool direct = false;
    std::optional<processing::TrimParams> trim;
    std::optional<processing::ResizeOption> resize;
    std::optional<imaging::ResampleFilter> filter;
    int quality = 90;
    int dpi = 72;
};

// A whole decimal number within [low, high].
bool TakeNumber(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

bool ParseArgs(const std::vector<std::string>& args, ProcessArgs& p)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        int number = 0;
        if (a == "--out" && hasValue) {
            p.out = args[++i];
        } else if (a == "--noise" && hasValue) {
            p.dark = args[++i];
        } else if (a == "--threshold" && hasValue && TakeNumber(args[++i], 0, 255, number)) {
            p.threshold = number;
        } else if (a == "--blur" && hasValue && TakeNumber(args[++i], 0, 255, number)) {
            p.blur = number;
        } else if (a == "--correct" && hasValue) {
            if (!(p.correct = processing::ParseCorrectionOption(args[++i])))
                return false;
        } else if (a == "--direct") {
            p.direct = true;
        } else if (a == "--trim" && hasValue) {
            if (!(p.trim = processing::ParseTrimOption(args[++i])))
                return false;
        } else if (a == "--resize" && hasValue) {
            if (!(p.resize = processing::ParseResizeOption(args[++i])))
                return false;
        } else if (a == "--filter" && hasValue) {
            if (!(p.filter = imaging::ResampleFilterOfName(args[++i])))
                return false;
        } else if (a == "--quality" && hasValue && TakeNumber(args[++i], 1, 100, number)) {
            p.quality = number;
        } else if (a == "--dpi" && hasValue && TakeNumber(args[++i], 1, 65535, number)) {
            p.dpi = number;
        } else if (p.file.empty() && !a.empty() && a.rfind("--", 0) != 0) {
            p.file = a;
        } else {
            return false;
        }
    }
    // A threshold belongs to a noise reduction, a filter to a resize and
    // --direct to a correction; the file's own samples know nothing of a
    // filter run before the correction.
    return !p.file.empty() && !p.out.empty() && (p.dark.empty() ? !p.threshold : true) && (p.resize || !p.filter)
        && (p.correct || !p.direct) && !(p.direct && (!p.dark.empty() || p.blur));
}

// The quarter turns the viewer gives the photo from its Exif orientation.
int ExifRotation(const std::string& file)
{
    try {
        metadata::TExifData exif;
        imaging::Bitmap thumbnail;
        metadata::PhotoshopLocator locator;
        metadata::ReadExifData(file, thumbnail, locator, exif);
        return exif.ContainerKind != 0 && exif.ContainerKind != 99 ? exif.Main.RotationHint : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "voviro-tool process: %s\n", what.c_str());
    return 1;
}

} // namespace

int RunProcess(const std::vector<std::string>& args)
{
    ProcessArgs p;
    if (!ParseArgs(args, p))
        return UsageOf("process");
    const std::string out = imaging::WithSaveExtension(p.out);
    // A name the writer would refuse is refused before the work.
    if (const std::string refusal = imaging::SaveTargetRefusal(out); !refusal.empty())
        return Fail(out + ": " + refusal);

    imaging::Bitmap picture;
    std::string reason;
    if (!imaging::LoadPicture(p.file, picture, {}, &reason))
        return Fail(p.file + ": " + reason);
    const processing::PhotoTurn turn { ExifRotation(p.file), false, false };
    imaging::OrientBitmap(picture, turn.rotation, false, false);

    if (!p.dark.empty()) {
        imaging::Bitmap dark;
        processing::Result r = processing::LoadDarkFrame(p.dark, turn, picture.Width(), picture.Height(), dark);
        if (r.Ok())
            r = processing::NoiseReduction(picture, picture, { &dark, p.threshold.value_or(8) });
        if (!r.Ok())
            return Fail(r.message);
    }
    if (p.blur) {
        const processing::Result r = processing::NearPixelBlur(picture, picture, { *p.blur });
        if (!r.Ok())
            return Fail(r.message);
    }

    if (p.correct) {
        bool corrected = false;
        if (p.direct) {
            std::string why;
            corrected = processing::CorrectFromJpegYcc(p.file, { turn.rotation, false, false }, picture.Width(),
                            picture.Height(), *p.correct, picture, {}, &why)
                == processing::DirectCorrection::Done;
            if (!corrected)
                std::fprintf(stderr, "voviro-tool process: %s: --direct not used: %s\n", p.file.c_str(), why.c_str());
        }
        if (!corrected && !processing::Correct(picture, picture, *p.correct))
            return Fail("the correction failed");
    }
    if (p.trim && !processing::Trim(picture, picture, *p.trim))
        return Fail("the trimming failed");
    if (p.resize) {
        const auto [width, height] = p.resize->SizeFor(picture.Width(), picture.Height());
        if (!processing::Resize(
                picture, picture, { width, height, p.filter.value_or(processing::kDefaultResizeFilter) }))
            return Fail("the resize failed");
    }

    imaging::SaveOptions options;
    options.jpegQuality = p.quality;
    options.dotsPerInch = p.dpi;
    imaging::PictureMetadata kept;
    if (imaging::ReadPictureMetadata(p.file, kept)) {
        options.exif = std::move(kept.exif);
        options.iccProfile = std::move(kept.iccProfile);
    }
    const imaging::SaveResult saved = imaging::SavePicture(out, picture, options);
    if (!saved.Ok())
        return Fail(out + ": " + saved.error);
    std::printf("%s\n", out.c_str());
    return 0;
}

} // namespace voviro_tool
