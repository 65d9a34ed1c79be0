// Canon focus points. The AF information records place every point: tag
// 0x0012 (older cameras, one area size for all points) and tags 0x0026 and
// 0x003C (newer ones, a size per point), in a frame centred on the picture,
// its y axis upwards on EOS cameras and downwards on PowerShots. Older
// cameras with three points only name them, in the camera settings (0x0001)
// and the shot information (0x0004).
#include "metadata/makernotes/FocusRules.h"

namespace metadata::makernote {

namespace {

constexpr uint16_t kCameraSettings = 0x0001;
constexpr uint16_t kShotInfo = 0x0004;
constexpr uint16_t kAfInfo = 0x0012;
constexpr uint16_t kAfInfo2 = 0x0026;
constexpr uint16_t kAfInfo3 = 0x003C;
constexpr uint16_t kMaxPoints = 1024;

void KeepCanon(FocusNote& note, EntryValue& v)
{
    KeepIf(note, v, { kCameraSettings, kShotInfo, kAfInfo, kAfInfo2, kAfInfo3 });
}

bool Bit(const KeptValue& v, size_t firstWord, size_t i)
{
    const std::optional<uint16_t> word = v.Short(firstWord + i / 16);
    return word && ((*word >> (i % 16)) & 1) != 0;
}

// The frame and the point count of a record, checked against what it holds.
struct Frame {
    size_t points = 0; // the points with valid places
    size_t declared = 0; // the points the arrays are sized for
    double width = 0, height = 0;
};

// `focus` is the element where the in-focus mask starts: every array before it
// and the mask must be there, or the record (cut short) places nothing.
std::optional<Frame> FrameOf(const KeptValue& v, size_t countAt, size_t validAt, size_t widthAt, size_t focus)
{
    const auto n = v.Short(countAt), valid = v.Short(validAt);
    const auto w = v.Short(widthAt), h = v.Short(widthAt + 1);
    if (!n || !valid || !w || !h || *n == 0 || *n > kMaxPoints || *w == 0 || *h == 0)
        return std::nullopt;
    Frame f;
    f.declared = *n;
    f.points = *valid > 0 && *valid <= *n ? *valid : *n;
    f.width = *w;
    f.height = *h;
    if (!v.Short(focus + (f.declared + 15) / 16 - 1))
        return std::nullopt;
    return f;
}

// A point of a record: its centre is (x, y) from the frame's centre.
FocusPoint Area(const Frame& f, double w, double h, int x, int y, bool yUp)
{
    FocusPoint p;
    const double cx = f.width / 2 + x;
    const double cy = f.height / 2 + (yUp ? -y : y);
    p.x = cx - w / 2;
    p.y = cy - h / 2;
    p.w = w;
    p.h = h;
    return p;
}

// Tags 0x0026 and 0x003C: size, mode, count, valid count, the camera's picture
// size, the frame, then widths, heights, x and y per point, the in-focus mask,
// the selected mask (EOS) or an unknown block and the primary point (PowerShot).
bool ReadAfInfo2(const KeptValue& v, bool eos, FocusPoints& out)
{
    const auto n = v.Short(2);
    if (!n)
        return false;
    const size_t words = (size_t { *n } + 15) / 16;
    const size_t widths = 8, heights = 8 + *n, xs = 8 + 2 * size_t { *n }, ys = 8 + 3 * size_t { *n };
    const size_t focus = 8 + 4 * size_t { *n }, selected = focus + words, primaryAt = focus + 2 * words + 1;
    const std::optional<Frame> f = FrameOf(v, 2, 3, 6, focus);
    if (!f)
        return false;
    const std::optional<uint16_t> primary = eos ? std::nullopt : v.Short(primaryAt);
    out.width = f->width;
    out.height = f->height;
    for (size_t i = 0; i < f->points; ++i) {
        FocusPoint p = Area(*f, *v.Short(widths + i), *v.Short(heights + i), *v.SShort(xs + i), *v.SShort(ys + i), eos);
        p.name = std::to_string(i);
        p.inFocus = Bit(v, focus, i);
        p.selected = eos ? Bit(v, selected, i) : primary && *primary == i;
        out.points.push_back(std::move(p));
    }
    out.layout = FocusLayout::Known;
    out.system = std::to_string(f->declared) + "-point";
    return true;
}

// Tag 0x0012: count, valid count, the camera's picture size, the frame, one
// area size, x and y per point, the in-focus mask, then (PowerShot) the
// primary point, after eight more values in some nine-point records.
bool ReadAfInfo(const KeptValue& v, bool eos, FocusPoints& out)
{
    const auto n = v.Short(0), areaW = v.Short(6), areaH = v.Short(7);
    if (!n || !areaW || !areaH)
        return false;
    const size_t words = (size_t { *n } + 15) / 16;
    const size_t xs = 8, ys = 8 + *n, focus = 8 + 2 * size_t { *n };
    const std::optional<Frame> f = FrameOf(v, 0, 1, 4, focus);
    if (!f)
        return false;
    std::optional<uint16_t> primary;
    if (!eos)
        primary = v.count == focus + words + 9 ? v.Short(focus + words + 8) : v.Short(focus + words);
    out.width = f->width;
    out.height = f->height;
    for (size_t i = 0; i < f->points; ++i) {
        FocusPoint p = Area(*f, *areaW, *areaH, *v.SShort(xs + i), *v.SShort(ys + i), eos);
        p.name = std::to_string(i);
        p.inFocus = Bit(v, focus, i);
        p.selected = primary && *primary == i;
        out.points.push_back(std::move(p));
    }
    out.layout = FocusLayout::Known;
    out.system = std::to_string(f->declared) + "-point";
    return true;
}

// Three points named in the camera settings (element 19: the point chosen)
// and the shot information (element 14: the points in focus).
void ReadThreePoints(const FocusNote& note, FocusPoints& out)
{
    std::vector<FocusPoint> named;
    if (const KeptValue* settings = note.Find(kCameraSettings))
        if (const auto chosen = settings->Short(19)) {
            const char* name = *chosen == 0x3002 ? "Right"
                : *chosen == 0x3003              ? "Center"
                : *chosen == 0x3004              ? "Left"
                                                 : nullptr;
            if (name)
                MarkNamed(named, name, false, true);
        }
    if (const KeptValue* shot = note.Find(kShotInfo))
        if (const auto inFocus = shot->Short(14); inFocus && (*inFocus & 0xF000) == 0x3000) {
            const std::pair<uint16_t, const char*> bits[] = { { 4, "Left" }, { 2, "Center" }, { 1, "Right" } };
            for (const auto& [bit, name] : bits)
                if (*inFocus & bit)
                    MarkNamed(named, name, true, false);
        }
    out.system = "3-point";
    NamedPoints(out, std::move(named), { "Center" });
}

void FinishCanon(const FocusNote& note, FocusPoints& out)
{
    const bool eos = note.model.find("EOS") != std::string::npos;
    for (uint16_t tag : { kAfInfo2, kAfInfo3 })
        if (const KeptValue* v = note.Find(tag); v && ReadAfInfo2(*v, eos, out))
            return;
    if (const KeptValue* v = note.Find(kAfInfo); v && ReadAfInfo(*v, eos, out))
        return;
    out = {};
    ReadThreePoints(note, out);
}

} // namespace

const FocusReading kCanonFocus = { KeepCanon, FinishCanon };

} // namespace metadata::makernote
