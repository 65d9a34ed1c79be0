// voviro-tool view FILE --out OUT.(png|bmp|jpg|tif|pcx) [--mode MODE] [--monitor PROFILE]
// [--input sRGB|NTSC|AdobeRGB|PROFILE] [--intent 0-3] [--bpc] [--no-embedded]
// [--no-maker]: opens the picture as the viewer does (JPEG through the fast
// decoder, turned by the Exif orientation), then writes the displayed
// picture after one view mode (the marked picture for the clipping checks)
// or after colour management with the given settings, and prints the status
// text the viewer's channel panel would end with (an empty line for none).
// The picture is written by the one picture writer, in the extension's format.
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "analysis/ViewModes.h"
#include "colour/ColourManagement.h"
#include "imaging/BitmapTransform.h"
#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"
#include "imaging/RowPipe.h"
#include "imaging/SavePicture.h"
#include "metadata/ExifRead.h"
#include "tools/voviro-tool/Commands.h"

namespace voviro_tool {

namespace {

const std::map<std::string, int> kModes = {
    { "r", analysis::kModeRed },
    { "g", analysis::kModeGreen },
    { "b", analysis::kModeBlue },
    { "rover", analysis::kModeRedOver },
    { "gover", analysis::kModeGreenOver },
    { "bover", analysis::kModeBlueOver },
    { "wover", analysis::kModeWhiteOver },
    { "tobi-all", analysis::kModeTobiAll },
    { "tobi-r", analysis::kModeTobiRed },
    { "tobi-g", analysis::kModeTobiGreen },
    { "tobi-b", analysis::kModeTobiBlue },
    { "tobi-w", analysis::kModeTobiWhite },
    { "ycc", analysis::kModeYccWarning },
};

struct ViewArgs {
    std::string file, out;
    int mode = -1;
    bool colourManaged = false;
    colour::ColourSettings settings;
};

bool ParseArgs(const std::vector<std::string>& args, ViewArgs& v)
{
    v.settings.UseWB = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--out" && hasValue) {
            v.out = args[++i];
        } else if (a == "--mode" && hasValue) {
            const auto it = kModes.find(args[++i]);
            if (it == kModes.end())
                return false;
            v.mode = it->second;
        } else if (a == "--monitor" && hasValue) {
            v.settings.OutputProfileName = args[++i];
            v.colourManaged = true;
        } else if (a == "--input" && hasValue) {
            const std::string name = args[++i];
            v.settings.InputProfileName = name == "sRGB" ? "" : name;
        } else if (a == "--intent" && hasValue) {
            const std::string intent = args[++i];
            if (intent.size() != 1 || intent[0] < '0' || intent[0] > '3')
                return false;
            v.settings.ICCMatch = static_cast<uint8_t>(intent[0] - '0');
        } else if (a == "--bpc") {
            v.settings.UseWB = true;
        } else if (a == "--no-embedded") {
            v.settings.UseICC = false;
        } else if (a == "--no-maker") {
            v.settings.UseMaker = false;
        } else if (v.file.empty() && !a.empty() && a.rfind("--", 0) != 0) {
            v.file = a;
        } else {
            return false;
        }
    }
    // One view at a time, as in the viewer: a mode or colour management.
    return !v.file.empty() && imaging::SaveFormatOfPath(v.out) && !(v.mode >= 0 && v.colourManaged);
}

// The viewer's load with its default settings (the fast JPEG decode).
bool LoadAsViewer(const std::string& file, imaging::Bitmap& picture, std::string* error = nullptr)
{
    imaging::PictureLoadOptions options;
    options.fastJpeg = true;
    return imaging::LoadPicture(file, picture, options, error);
}

// The end of a save: the status text, or the reason the file was not written.
int Saved(const ViewArgs& v, const imaging::SaveResult& saved, const std::string& status)
{
    if (!saved.Ok()) {
        std::fprintf(stderr, "voviro-tool view: cannot write %s: %s\n", v.out.c_str(), saved.error.c_str());
        return 1;
    }
    std::printf("%s\n", status.c_str());
    return 0;
}

// Colour management of a JPEG that needs no turn, the viewer's conversion of
// the viewer's decode, with the rows converted on a second thread while the
// decoder produces the later ones and written as they come; the picture is
// never held whole. False (nothing written) when the file is not such a JPEG
// or no transform can be made; the caller then takes the viewer's own
// sequence, which also gives the failure statuses. Otherwise exitCode is the
// command's.
bool ColourManageWhileDecoding(const ViewArgs& v, const colour::PhotoColour& photo, int& exitCode)
{
    int width = 0, height = 0;
    if (imaging::SniffPictureFile(v.file) != imaging::PictureFormat::Jpeg
        || !imaging::ReadJpegSize(v.file, width, height))
        return false;
    const colour::MonitorTransform transform
        = colour::MonitorTransform::Prepare(v.settings, colour::ChooseInputProfile(v.settings, &photo));
    if (!transform.Ready())
        return false;
    imaging::PictureWriter writer(v.out, width, height, 3, {});
    if (writer.Failed()) {
        exitCode = Saved(v, writer.Finish(), {});
        return true;
    }
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> converted;
    bool fits = true;
    imaging::DecodeInfo info;
    imaging::DecodeOptions options;
    options.info = &info;
    const bool decoded
        = imaging::StreamJpegRows(v.file, options, [&](int first, int rows, int rowWidth, const uint8_t* bgr) {
              fits = fits && rowWidth == width && first + rows <= height;
              if (!fits || writer.Failed())
                  return;
              converted.resize(rowBytes * size_t(rows));
              transform.Convert(bgr, converted.data(), width, rows, rowBytes, rowBytes);
              writer.PutRows(converted.data(), rows, rowBytes);
          });
    // The viewer's decoder gives CMYK files as four channels, which it does not convert.
    if (!decoded || !fits || info.fourChannels)
        return false; // a file begun is dropped: the target stays as it was
    exitCode = Saved(v, writer.Finish(), transform.Outcome().status);
    return true;
}

} // namespace

int RunView(const std::vector<std::string>& args)
{
    ViewArgs v;
    if (!ParseArgs(args, v))
        return UsageOf("view");
    metadata::TExifData exif;
    bool haveExif = false;
    try {
        imaging::Bitmap thumbnail;
        metadata::PhotoshopLocator locator;
        metadata::ReadExifData(v.file, thumbnail, locator, exif);
        haveExif = exif.ContainerKind != 0 && exif.ContainerKind != 99;
    } catch (const std::exception&) {
        exif = metadata::TExifData();
    }
    // The viewer turns a photo by its Exif orientation (quarter turns only).
    const int rotation = haveExif ? exif.Main.RotationHint : 0;
    const colour::PhotoColour photo { v.file, exif.IccOffset, exif.IccLength, haveExif ? &exif : nullptr };
    int exitCode = 0;
    if (v.colourManaged && rotation == 0 && ColourManageWhileDecoding(v, photo, exitCode))
        return exitCode;
    imaging::Bitmap displayed; // each view gives it the source's size
    std::string status;
    imaging::Bitmap source;
    std::string reason;
    if (!LoadAsViewer(v.file, source, &reason)) {
        std::fprintf(stderr, "voviro-tool view: cannot load %s: %s\n", v.file.c_str(), reason.c_str());
        return 1;
    }
    imaging::OrientBitmap(source, rotation, false, false);
    if (source.BitsPerPixel() != 24 && (v.mode >= 0 || v.colourManaged)) {
        std::fprintf(stderr, "voviro-tool view: the views need a 24-bit picture\n");
        return 1;
    }

    if (v.mode == analysis::kModeYccWarning) {
        std::string error;
        if (!analysis::ShowYccClipping(v.file, rotation, false, false, displayed, {}, &error)) {
            std::fprintf(
                stderr, "voviro-tool view: cannot decode the YCbCr samples of %s: %s\n", v.file.c_str(), error.c_str());
            return 1;
        }
        status = analysis::ViewModeChannelText(v.mode);
    } else if (v.mode >= 0) {
        analysis::ApplyPixelRule(v.mode, source, displayed);
        status = analysis::ViewModeChannelText(v.mode);
    } else if (v.colourManaged) {
        const colour::ColourOutcome outcome = colour::ColourManage(v.settings, &photo, source, displayed);
        status = outcome.status;
        if (!outcome.converted)
            displayed = std::move(source);
    } else {
        displayed = std::move(source);
    }

    return Saved(v, imaging::SavePicture(v.out, displayed), status);
}

} // namespace voviro_tool
