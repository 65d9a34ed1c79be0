// Nikon focus points. AF information 2 (tag 0x00B7) places the area of
// contrast-detect focusing (live view, the Z cameras) in a frame of its own,
// and numbers the phase-detect points of the viewfinder's grid; the older AF
// information (0x0088) names up to eleven points. Where the points are only
// named or numbered their places are not recorded, so only the centre point
// can be placed.
#include "metadata/makernotes/FocusRules.h"

namespace metadata::makernote {

namespace {

constexpr uint16_t kAfInfo = 0x0088;
constexpr uint16_t kAfInfo2 = 0x00B7;

// The eleven named points of the older viewfinders, by number and by bit.
const char* const kElevenPoints[] = { "Center", "Top", "Bottom", "Mid-left", "Mid-right", "Upper-left", "Upper-right",
    "Lower-left", "Lower-right", "Far Left", "Far Right" };
// The same points as AF information 2 orders them (its 11-point cameras).
const char* const kElevenPoints2[] = { "Center", "Top", "Bottom", "Mid-left", "Upper-left", "Lower-left", "Far Left",
    "Mid-right", "Upper-right", "Lower-right", "Far Right" };

void KeepNikon(FocusNote& note, EntryValue& v)
{
    KeepIf(note, v, { kAfInfo, kAfInfo2 });
}

// Tag 0x0088: area mode, the chosen point, the mask of points in focus (16
// bits, big-endian from the D cameras, little-endian from the others).
void ReadAfInfo(KeptValue v, const std::string& model, FocusPoints& out)
{
    v.littleEndian = model.rfind("NIKON D", 0) != 0;
    std::vector<FocusPoint> named;
    if (const auto point = v.U8(1); point && *point < std::size(kElevenPoints))
        MarkNamed(named, kElevenPoints[*point], false, true);
    if (const auto mask = v.U16(2))
        for (size_t bit = 0; bit < std::size(kElevenPoints); ++bit)
            if (*mask & (1u << bit))
                MarkNamed(named, kElevenPoints[bit], true, false);
    NamedPoints(out, std::move(named), { "Center" });
}

// The contrast-detect area: the frame, the area's centre and size (16-bit
// values from `at`), and the byte that says whether it was in focus.
bool ReadArea(const KeptValue& v, size_t at, std::optional<size_t> inFocusAt, FocusPoints& out)
{
    const auto fw = v.U16(at), fh = v.U16(at + 2), x = v.U16(at + 4), y = v.U16(at + 6);
    const auto w = v.U16(at + 8), h = v.U16(at + 10);
    if (!fw || !fh || !x || !y || !w || !h || *fw == 0 || *fh == 0 || *w == 0 || *h == 0)
        return false;
    FocusPoint p;
    p.x = *x - *w / 2.0;
    p.y = *y - *h / 2.0;
    p.w = *w;
    p.h = *h;
    p.selected = true;
    if (inFocusAt)
        p.inFocus = v.U8(*inFocusAt).value_or(0) == 1;
    out.layout = FocusLayout::Known;
    out.width = *fw;
    out.height = *fh;
    out.points = { p };
    out.system = "contrast-detect";
    return true;
}

// A phase-detect grid: which masks (byte offsets, lengths) mark the points.
struct Grid {
    const char* system;
    size_t usedAt, usedLength; // the points used (taken as in focus where no mask of its own says so)
    std::optional<size_t> primaryAt;
    std::optional<size_t> inFocusAt = {}, selectedAt = {}; // masks of the same length
};

void MarkMask(const KeptValue& v, size_t at, size_t length, bool inFocus, std::vector<FocusPoint>& named)
{
    for (size_t i = 0; i < length; ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (v.U8(at + i).value_or(0) & (1 << bit))
                MarkNamed(named, std::to_string(8 * i + bit + 1), inFocus, !inFocus);
}

std::optional<Grid> GridOf(const std::string& version, uint8_t phase)
{
    const bool v03 = version.rfind("03", 0) == 0;
    switch (phase) {
    case 1:
        return v03 ? Grid { "51-point", 0x0A, 7, 0x08 } : Grid { "51-point", 0x08, 7, 0x07 };
    case 3:
        return Grid { "39-point", 0x08, 5, 0x07 };
    case 7:
        if (version == "0101")
            return Grid { "153-point", 0x08, 0, 0x44, 0x30, 0x1C };
        return Grid { "153-point", 0x08, 20, 0x07 };
    case 8:
        return v03 ? std::optional<Grid>(Grid { "81-point", 0x0A, 11, 0x08 }) : std::nullopt;
    case 9:
        return v03 ? std::optional<Grid>(Grid { "105-point", 0x0A, 14, 0x38 }) : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool ReadPhaseDetect(const KeptValue& v, const std::string& version, FocusPoints& out)
{
    const uint8_t phase = v.U8(6).value_or(0);
    std::vector<FocusPoint> named;
    if (phase == 2) {
        // Eleven named points: the primary by number from 1, the points used as a little-endian mask.
        const auto primary = v.U8(version == "0101" ? 0x44 : 0x07);
        if (primary && *primary >= 1 && *primary <= std::size(kElevenPoints2))
            MarkNamed(named, kElevenPoints2[*primary - 1], false, true);
        const uint16_t used = static_cast<uint16_t>(v.U8(8).value_or(0) | (v.U8(9).value_or(0) << 8));
        for (size_t bit = 0; bit < std::size(kElevenPoints2); ++bit)
            if (used & (1u << bit))
                MarkNamed(named, kElevenPoints2[bit], true, false);
        out.system = "11-point";
        NamedPoints(out, std::move(named), { "Center" });
        return out.layout != FocusLayout::None;
    }
    const std::optional<Grid> grid = GridOf(version, phase);
    if (!grid)
        return false;
    if (grid->inFocusAt)
        MarkMask(v, *grid->inFocusAt, 20, true, named);
    if (grid->selectedAt)
        MarkMask(v, *grid->selectedAt, 20, false, named);
    MarkMask(v, grid->usedAt, grid->usedLength, true, named);
    if (const auto primary = grid->primaryAt ? v.U8(*grid->primaryAt) : std::nullopt; primary && *primary > 0)
        MarkNamed(named, std::to_string(*primary), false, true);
    out.system = grid->system;
    // The points are numbered from the centre: point 1 is the centre of every grid.
    NamedPoints(out, std::move(named), { "1" });
    return out.layout != FocusLayout::None;
}

bool ReadAfInfo2(const KeptValue& v, FocusPoints& out)
{
    std::string version;
    for (size_t i = 0; i < 4; ++i)
        version += static_cast<char>(v.U8(i).value_or(0));
    const uint8_t contrast = v.U8(4).value_or(0);
    if (version == "0400")
        return ReadArea(v, 0x3E, 0x4A, out);
    if (version.rfind("03", 0) == 0 && (contrast == 2 || (contrast == 1 && version == "0301"))
        && ReadArea(v, 0x2A, std::nullopt, out))
        return true;
    if (version == "0100" && contrast != 0 && ReadArea(v, 0x10, 0x1C, out))
        return true;
    if (version == "0101" && contrast == 1 && ReadArea(v, 0x46, 0x52, out))
        return true;
    return ReadPhaseDetect(v, version, out);
}

void FinishNikon(const FocusNote& note, FocusPoints& out)
{
    if (const KeptValue* v = note.Find(kAfInfo2); v && ReadAfInfo2(*v, out))
        return;
    out = {};
    if (const KeptValue* v = note.Find(kAfInfo))
        ReadAfInfo(*v, note.model, out);
}

} // namespace

const FocusReading kNikonFocus = { KeepNikon, FinishNikon };

} // namespace metadata::makernote
