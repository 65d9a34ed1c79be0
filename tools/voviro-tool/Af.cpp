// voviro-tool af FILE [--json]: the autofocus points the camera recorded in
// its maker's note, in the pixels of the photo as its Orientation shows it.
// --json prints {"width":W,"height":H,"points":[{"x":..,"y":..,"w":..,"h":..,
// "in_focus":..,"selected":..}]}: x and y the top-left corner of each point's
// area (w and h are 0 for a point without one), every point of the layout,
// the inactive ones with both flags false, and an empty list when the camera
// recorded none. When the camera names its points but where they lie on its
// model is not known, the list is empty too and the object adds
// "layout":"unknown", "model", "system" and "named": the points it named, each
// {"name":..,"in_focus":..,"selected":..}. Plain output says the same in lines.
// Exit 0 when the file was read, 1 when it is no picture that can be read,
// 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/LoadPicture.h"
#include "metadata/ExifRead.h"
#include "metadata/FocusPoints.h"
#include "tools/voviro-tool/Commands.h"
#include "tools/voviro-tool/Json.h"

namespace voviro_tool {

namespace {

// Pixels are whole numbers, halves to the even neighbour.
long long Pixels(double v)
{
    return std::llrint(v);
}

// The photo's size as decoded before any turn, and its Orientation value.
struct Photo {
    int width = 0, height = 0;
    int orientation = 1;
};

bool ReadPhoto(const std::string& path, Photo& photo)
{
    metadata::TExifData exif;
    imaging::Bitmap thumbnail;
    metadata::PhotoshopLocator locator;
    try {
        metadata::ReadExifData(path, thumbnail, locator, exif);
    } catch (const std::exception&) {
        exif = {};
    }
    photo.orientation = exif.Main.Orientation >= 1 && exif.Main.Orientation <= 8 ? exif.Main.Orientation : 1;
    // The picture's own size, from a decode reduced as far as it goes.
    imaging::Bitmap small;
    imaging::DecodeInfo info;
    imaging::PictureFormat format = imaging::PictureFormat::Unknown;
    imaging::PictureLoadOptions options;
    options.boxWidth = options.boxHeight = 1;
    options.reduce = true;
    options.info = &info;
    options.format = &format;
    if (!imaging::LoadPicture(path, small, options) || info.fullWidth <= 0 || info.fullHeight <= 0)
        return false;
    photo.width = info.fullWidth;
    photo.height = info.fullHeight;
    // These decoders turn the picture as the file says: their size is the turned one.
    const bool turnedByDecoder = format == imaging::PictureFormat::Raw || format == imaging::PictureFormat::Heif
        || format == imaging::PictureFormat::Avif || format == imaging::PictureFormat::Jxl;
    if (turnedByDecoder && photo.orientation >= 5)
        std::swap(photo.width, photo.height);
    return true;
}

std::string Flag(bool value)
{
    return value ? "true" : "false";
}

std::string JsonText(const metadata::FocusPoints& p)
{
    std::string out = "{\"width\":" + std::to_string(Pixels(p.width))
        + ",\"height\":" + std::to_string(Pixels(p.height)) + ",\"points\":[";
    if (p.layout == metadata::FocusLayout::Known)
        for (size_t i = 0; i < p.points.size(); ++i) {
            const metadata::FocusPoint& f = p.points[i];
            out += (i > 0 ? ",{\"x\":" : "{\"x\":") + std::to_string(Pixels(f.x))
                + ",\"y\":" + std::to_string(Pixels(f.y)) + ",\"w\":" + std::to_string(Pixels(f.w))
                + ",\"h\":" + std::to_string(Pixels(f.h)) + ",\"in_focus\":" + Flag(f.inFocus)
                + ",\"selected\":" + Flag(f.selected) + "}";
        }
    out += "]";
    if (p.layout == metadata::FocusLayout::Unknown) {
        out += ",\"layout\":\"unknown\",\"model\":" + JsonString(p.model) + ",\"system\":" + JsonString(p.system)
            + ",\"named\":[";
        for (size_t i = 0; i < p.points.size(); ++i)
            out += std::string(i > 0 ? "," : "") + "{\"name\":" + JsonString(p.points[i].name)
                + ",\"in_focus\":" + Flag(p.points[i].inFocus) + ",\"selected\":" + Flag(p.points[i].selected) + "}";
        out += "]";
    }
    return out + "}\n";
}

std::string PlainText(const std::string& path, const metadata::FocusPoints& p)
{
    const auto state = [](const metadata::FocusPoint& f) {
        return std::string(f.inFocus ? " in-focus" : "") + (f.selected ? " selected" : "")
            + (!f.inFocus && !f.selected ? " inactive" : "");
    };
    std::string out = "== " + path + "\n  size: " + std::to_string(Pixels(p.width)) + " x "
        + std::to_string(Pixels(p.height)) + "\n";
    if (p.layout == metadata::FocusLayout::None)
        return out + "  no focus points recorded\n";
    if (p.layout == metadata::FocusLayout::Unknown) {
        out += "  layout unknown: " + p.model + (p.system.empty() ? "" : " (" + p.system + ")") + "\n";
        for (const metadata::FocusPoint& f : p.points)
            out += "  named " + f.name + ":" + state(f) + "\n";
        return out;
    }
    for (const metadata::FocusPoint& f : p.points)
        out += "  point " + std::to_string(Pixels(f.x)) + " " + std::to_string(Pixels(f.y)) + " "
            + std::to_string(Pixels(f.w)) + " " + std::to_string(Pixels(f.h)) + ":" + state(f) + "\n";
    return out;
}

} // namespace

int RunAf(const std::vector<std::string>& args)
{
    bool json = false;
    std::string path;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a.rfind("--", 0) == 0 || a.empty() || !path.empty())
            return UsageOf("af");
        else
            path = a;
    }
    if (path.empty())
        return UsageOf("af");
    Photo photo;
    if (!ReadPhoto(path, photo)) {
        std::fprintf(stderr, "voviro-tool af: %s: 画像を読み込めません\n", path.c_str());
        return 1;
    }
    const metadata::FocusPoints points = metadata::TurnFocusPoints(
        metadata::FitFocusPoints(metadata::ReadFocusPoints(path), photo.width, photo.height),
        metadata::TurnOfOrientation(photo.orientation));
    const std::string text = json ? JsonText(points) : PlainText(path, points);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace voviro_tool
