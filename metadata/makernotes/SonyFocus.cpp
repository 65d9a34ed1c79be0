// Sony focus points: the focus location (tag 0x2027: the camera's picture
// width and height, then the point's x and y) and, from newer cameras, the
// size of the focus frame centred on it (0x2037: width, height, and a
// non-zero third value when they hold).
#include "metadata/makernotes/FocusRules.h"

namespace metadata::makernote {

namespace {

constexpr uint16_t kFocusLocation = 0x2027;
constexpr uint16_t kFocusFrameSize = 0x2037;

void KeepSony(FocusNote& note, EntryValue& v)
{
    KeepIf(note, v, { kFocusLocation, kFocusFrameSize });
}

void FinishSony(const FocusNote& note, FocusPoints& out)
{
    const KeptValue* location = note.Find(kFocusLocation);
    if (!location)
        return;
    const auto width = location->Short(0), height = location->Short(1);
    const auto x = location->Short(2), y = location->Short(3);
    if (!width || !height || !x || !y || *width == 0 || *height == 0 || *x > *width || *y > *height)
        return;
    FocusPoint p;
    p.x = *x;
    p.y = *y;
    if (const KeptValue* frame = note.Find(kFocusFrameSize))
        if (const auto w = frame->Short(0), h = frame->Short(1), valid = frame->Short(2); w && h && valid && *valid) {
            p.w = *w;
            p.h = *h;
            p.x -= p.w / 2;
            p.y -= p.h / 2;
        }
    // The place the camera focused at.
    p.inFocus = p.selected = true;
    out.layout = FocusLayout::Known;
    out.width = *width;
    out.height = *height;
    out.points = { p };
}

} // namespace

const FocusReading kSonyFocus = { KeepSony, FinishSony };

} // namespace metadata::makernote
