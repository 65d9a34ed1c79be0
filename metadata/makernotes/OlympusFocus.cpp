// Olympus and OM System focus points, from the camera settings directory
// (tag 0x2020 of the note, a directory of its own whose offsets count from the
// note's start): the AF areas (0x0304: up to 64 areas, each packed into 32 bits
// as left, top, right and bottom from 0 to 255) and the point selected
// (0x0305: five signed rationals, the second and third its x and y as
// fractions of the picture).
#include "metadata/ExifRead.h"
#include "metadata/makernotes/FocusRules.h"

namespace metadata::makernote {

namespace {

constexpr uint16_t kCameraSettings = 0x2020;
constexpr uint16_t kAfAreas = 0x0304;
constexpr uint16_t kAfPointSelected = 0x0305;
constexpr uint32_t kMaxEntries = 512;
constexpr double kFrame = 255;

constexpr uint32_t SettingsKey(uint16_t tag)
{
    return (uint32_t { kCameraSettings } << 16) | tag;
}

// The camera settings directory: its entries' values are kept under SettingsKey.
void KeepSettings(FocusNote& note, uint64_t directory)
{
    FileReader& file = note.file;
    const uint32_t count = file.U16(directory, note.littleEndian);
    if (count > kMaxEntries)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const TiffEntry e = ReadTiffEntry(file, directory + 2 + 12 * uint64_t { i }, note.littleEndian, note.base);
        if (e.tag == kAfAreas || e.tag == kAfPointSelected) {
            EntryValue v(file, e, note.littleEndian);
            Keep(note, v, SettingsKey(e.tag));
        }
    }
}

void KeepOlympus(FocusNote& note, EntryValue& v)
{
    const TiffEntry& e = v.Entry();
    if (e.tag != kCameraSettings)
        return;
    try {
        // A directory in the value itself, or (type IFD or LONG) the offset of one.
        if (e.type == kIfd || (e.type == kLong && e.count == 1))
            KeepSettings(note, note.base + v.Long(0));
        else if (e.type == kUndefined)
            KeepSettings(note, e.valuePos);
    } catch (const ExifReadError&) {
        // A damaged settings directory gives no points; the rest of the note is still read.
    }
}

void FinishOlympus(const FocusNote& note, FocusPoints& out)
{
    std::vector<FocusPoint> points;
    if (const KeptValue* areas = note.Find(SettingsKey(kAfAreas)))
        for (size_t i = 0; i < 64; ++i) {
            const uint32_t packed = areas->U32(4 * i).value_or(0);
            const double left = packed >> 24, top = (packed >> 16) & 0xFF;
            const double right = (packed >> 8) & 0xFF, bottom = packed & 0xFF;
            if (packed == 0 || right < left || bottom < top)
                continue;
            FocusPoint p;
            p.x = left;
            p.y = top;
            p.w = right - left;
            p.h = bottom - top;
            p.selected = true;
            points.push_back(p);
        }
    if (const KeptValue* selected = note.Find(SettingsKey(kAfPointSelected))) {
        const auto x = selected->Ratio(1, true), y = selected->Ratio(2, true);
        if (x && y && (*x > 0 || *y > 0) && *x <= 1 && *y <= 1 && *x >= 0 && *y >= 0) {
            FocusPoint p;
            p.x = *x * kFrame;
            p.y = *y * kFrame;
            // The point the camera focused at.
            p.inFocus = p.selected = true;
            points.push_back(p);
        }
    }
    if (points.empty())
        return;
    out.layout = FocusLayout::Known;
    out.width = out.height = kFrame;
    out.points = std::move(points);
}

} // namespace

const FocusReading kOlympusFocus = { KeepOlympus, FinishOlympus };

} // namespace metadata::makernote
