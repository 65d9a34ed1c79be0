// Fujifilm focus points: the focus pixel (tag 0x1023: x and y in the picture
// as the camera wrote it, whose size the Exif pixel dimensions give) and the
// focus warning (0x1301: 0 good, 1 out of focus).
#include "metadata/makernotes/FocusRules.h"

namespace metadata::makernote {

namespace {

constexpr uint16_t kFocusPixel = 0x1023;
constexpr uint16_t kFocusWarning = 0x1301;

void KeepFujifilm(FocusNote& note, EntryValue& v)
{
    KeepIf(note, v, { kFocusPixel, kFocusWarning });
}

void FinishFujifilm(const FocusNote& note, FocusPoints& out)
{
    const KeptValue* pixel = note.Find(kFocusPixel);
    if (!pixel)
        return;
    const auto x = pixel->Short(0), y = pixel->Short(1);
    if (!x || !y)
        return;
    FocusPoint p;
    p.x = *x;
    p.y = *y;
    p.selected = true;
    const KeptValue* warning = note.Find(kFocusWarning);
    p.inFocus = !warning || warning->Short(0).value_or(1) == 0;
    // Without the camera's picture size (or with a point outside it, the file
    // was resized or cropped) the point has no place.
    if (note.exifWidth <= 0 || note.exifHeight <= 0 || p.x > note.exifWidth || p.y > note.exifHeight) {
        p.x = p.y = 0;
        p.name = "FocusPixel";
        out.layout = FocusLayout::Unknown;
        out.points = { p };
        return;
    }
    out.layout = FocusLayout::Known;
    out.width = note.exifWidth;
    out.height = note.exifHeight;
    out.points = { p };
}

} // namespace

const FocusReading kFujifilmFocus = { KeepFujifilm, FinishFujifilm };

} // namespace metadata::makernote
