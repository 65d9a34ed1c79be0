// voviro-tool exif [--json] FILE...: everything the metadata reader finds in
// each file. Plain output is a heading per file and one line per value or
// item; --json prints one JSON object per file per line ("damaged" lists the
// directories whose reading stopped at a fault). Exit 0 when every
// file could be opened, 1 otherwise, 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ZoomPosition.h"
#include "imaging/Bitmap.h"
#include "metadata/ExifRead.h"
#include "metadata/FileReader.h"
#include "metadata/NumberText.h"
#include "metadata/PhotoshopResources.h"
#include "platform/TextCodec.h"
#include "tools/voviro-tool/Commands.h"
#include "tools/voviro-tool/Json.h"

namespace voviro_tool {

namespace {

// One file's reading: opened comes from a separate open test, so a file that opens but fails to
// parse still counts as opened for the exit code; exif, locator and thumbnail are printed whether
// or not the reader raised.
struct FileResult {
    metadata::TExifData exif;
    metadata::PhotoshopLocator locator;
    imaging::Bitmap thumbnail;
    bool opened = false;
    std::string error; // set when the reader raised
};

FileResult ReadOne(const std::string& path)
{
    FileResult r;
    r.opened = metadata::FileReader(path).Opened();
    try {
        metadata::ReadExifData(path, r.thumbnail, r.locator, r.exif);
    } catch (const std::exception& e) {
        // An exception with an empty message still gets a text, because the printers treat a
        // non-empty error as the sign that the reader raised.
        r.error = e.what();
        if (r.error.empty())
            r.error = "read error";
    }
    // A thumbnail the data says is absent is dropped, so the printed thumbnail size only reflects
    // one the metadata reports.
    if (r.exif.HasThumbnail == 0)
        r.thumbnail = imaging::Bitmap();
    return r;
}

// Renders an item list as a JSON array, with a comma before every object but the first; an empty
// list gives [].
std::string JsonItems(const std::vector<metadata::TIFDItem>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ",";
        out += "{\"key\":" + std::to_string(items[i].Key) + ",\"name\":" + JsonString(items[i].Name)
            + ",\"value\":" + JsonString(items[i].Value) + "}";
    }
    return out + "]";
}

// Maker-note kind and state, the main and Exif values the captions use, the zoom bar.
std::string MakerFields(const metadata::TExifData& e)
{
    const auto field
        = [](const char* name, long long value) { return std::string(",\"") + name + "\":" + std::to_string(value); };
    // JSON has no NaN or infinity, so a non-finite value is written as null.
    const auto real = [](const char* name, double value) {
        return std::string(",\"") + name + "\":" + (std::isfinite(value) ? metadata::GeneralFloatText(value) : "null");
    };
    // The defaults -1 and 0 are what gets printed if FileZoomPosition leaves them unchanged.
    double position = -1, range = 0;
    catalogue::FileZoomPosition(e, position, range);
    return field("maker_kind", e.MakerNoteKind) + field("maker_offset", e.Exif.MakerOffset)
        + field("maker_damaged", e.Maker.Damaged) + ",\"version\":" + JsonString(e.Exif.Version)
        + ",\"model\":" + JsonString(e.Main.Model) + real("focal_length", e.Exif.FocalLength)
        + field("rotation_hint", e.Main.RotationHint) + real("lens_wide", e.Maker.LensWide)
        + real("lens_tele", e.Maker.LensTele) + real("zoom_position", position) + real("zoom_range", range)
        + field("thumbnail_offset", e.ThumbnailOffset) + field("thumbnail_length", e.ThumbnailLength);
}

// The directories whose reading stopped at a fault, by their item lists' names
// ("thumbnail" for IFD1, which has no list).
std::vector<std::string> DamagedDirectories(const metadata::TExifData& e)
{
    std::vector<std::string> names;
    // The order here is the order of the names in both the JSON and the plain output.
    const std::pair<const char*, int32_t> flags[] = { { "main", e.Main.Damaged }, { "exif", e.Exif.Damaged },
        { "maker", e.Maker.Damaged }, { "gps", e.Gps.Damaged }, { "thumbnail", e.ThumbnailDamaged } };
    for (const auto& [name, damaged] : flags)
        if (damaged)
            names.emplace_back(name);
    return names;
}

// Builds one JSON line per file: the error key appears only when the reader raised, and every
// other field is printed regardless, from whatever exif holds.
std::string JsonLine(const std::string& path, const FileResult& r)
{
    const metadata::TExifData& e = r.exif;
    const auto field
        = [](const char* name, long long value) { return std::string(",\"") + name + "\":" + std::to_string(value); };
    std::string out = "{\"file\":" + JsonString(path);
    if (!r.error.empty())
        out += ",\"error\":" + JsonString(r.error);
    out += field("failed", e.Failed) + field("container_kind", e.ContainerKind) + field("width", e.Width)
        + field("height", e.Height) + field("icc_offset", e.IccOffset) + field("icc_length", e.IccLength)
        + field("has_thumbnail", e.HasThumbnail) + field("thumbnail_width", r.thumbnail.Width())
        + field("thumbnail_height", r.thumbnail.Height()) + field("has_comment", e.HasComment)
        + ",\"comment\":" + JsonString(e.Comment) + ",\"photoshop\":{\"source\":" + std::to_string(r.locator.Source)
        + ",\"offset\":" + std::to_string(r.locator.Offset) + ",\"length\":" + std::to_string(r.locator.Length) + "}";
    out += MakerFields(e);
    out += ",\"damaged\":[";
    const std::vector<std::string> damaged = DamagedDirectories(e);
    for (size_t i = 0; i < damaged.size(); ++i)
        out += (i > 0 ? "," : "") + JsonString(damaged[i]);
    out += "]";
    out += ",\"main\":" + JsonItems(e.Main.Items) + ",\"exif\":" + JsonItems(e.Exif.Items)
        + ",\"maker\":" + JsonItems(e.Maker.Items) + ",\"gps\":" + JsonItems(e.Gps.Items);
    // The Photoshop block is read again from the file at the place the locator recorded; its
    // resources and IPTC keys are left out when empty, unlike the four directory lists, which
    // always appear, as [] if need be.
    const metadata::TPhotoshopData photoshop = metadata::ReadPhotoshopData(path, r.locator);
    if (!photoshop.Resources.Items.empty())
        out += ",\"photoshop_resources\":" + JsonItems(photoshop.Resources.Items);
    if (!photoshop.Iptc.Items.empty())
        out += ",\"iptc\":" + JsonItems(photoshop.Iptc.Items);
    return out + "}\n";
}

std::string PlainText(const std::string& path, const FileResult& r)
{
    const metadata::TExifData& e = r.exif;
    const auto line
        = [](const std::string& name, const std::string& value) { return "  " + name + ": " + value + "\n"; };
    const auto n = [](long long v) { return std::to_string(v); };
    // The path and comment pass through MakeValidUtf8 before printing; item names and values are
    // printed as they are.
    std::string out = "== " + platform::MakeValidUtf8(path) + "\n";
    if (!r.error.empty())
        out += line("error", r.error);
    out += line("failed", n(e.Failed)) + line("container_kind", n(e.ContainerKind))
        + line("size", n(e.Width) + " x " + n(e.Height)) + line("icc", n(e.IccOffset) + " +" + n(e.IccLength))
        + line("thumbnail", n(e.HasThumbnail) + " (" + n(r.thumbnail.Width()) + " x " + n(r.thumbnail.Height()) + ")")
        + line("comment", n(e.HasComment) + " " + platform::MakeValidUtf8(e.Comment))
        + line("photoshop", n(r.locator.Source) + " " + n(r.locator.Offset) + " +" + n(r.locator.Length));
    // Damaged directory names are joined with spaces, and the line is printed only when at least
    // one directory is damaged.
    std::string damaged;
    for (const std::string& name : DamagedDirectories(e))
        damaged += (damaged.empty() ? "" : " ") + name;
    if (!damaged.empty())
        out += line("damaged", damaged);
    // Each item prints as its group, numeric key, name and value on one line; the Photoshop
    // resources and IPTC items of the JSON form have no plain counterpart.
    const auto items = [&](const char* group, const std::vector<metadata::TIFDItem>& list) {
        for (const metadata::TIFDItem& item : list)
            out += "  " + std::string(group) + " " + n(item.Key) + " " + item.Name + ": " + item.Value + "\n";
    };
    items("main", e.Main.Items);
    items("exif", e.Exif.Items);
    items("maker", e.Maker.Items);
    items("gps", e.Gps.Items);
    return out;
}

} // namespace

// Any argument starting with -- other than --json, or an empty one, returns the usage exit code 2;
// --json may come anywhere among the files.
int RunExif(const std::vector<std::string>& args)
{
    bool json = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a.rfind("--", 0) == 0 || a.empty())
            return UsageOf("exif");
        else
            files.push_back(a);
    }
    if (files.empty())
        return UsageOf("exif");
    // Every file is read and printed even after one fails to open; only opening decides the
    // result, so a file whose reader raised still leaves exit 0. For example, two files of which
    // the second does not open print two blocks and exit 1, as does a failed flush of stdout.
    bool allOpened = true;
    for (const std::string& path : files) {
        const FileResult r = ReadOne(path);
        allOpened = allOpened && r.opened;
        const std::string text = json ? JsonLine(path, r) : PlainText(path, r);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return std::fflush(stdout) == 0 && allOpened ? 0 : 1;
}

} // namespace voviro_tool
