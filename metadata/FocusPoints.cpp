/*
 * Reads a file's autofocus points and maps them onto a shown picture. ReadFocusPoints runs the
 * metadata reader without drawing thumbnails, then walks the placed maker note, passing it the
 * Exif pixel dimensions. FitFocusPoints scales the camera frame to the decoded size, and
 * TurnFocusPoints applies the flips and quarter turns that TurnOfOrientation derives.
 */
#include "metadata/FocusPoints.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "imaging/Bitmap.h"
#include "metadata/ExifReadInternal.h"
#include "metadata/MakerNote.h"
#include "metadata/makernotes/FocusRules.h"

namespace metadata {

namespace {

constexpr int32_t kPixelXDimension = 40962;
constexpr int32_t kPixelYDimension = 40963;

// A whole number the Exif directory's item shows, 0 when it shows none.
int32_t NumberItem(const TSubIFDResult& directory, int32_t tag)
{
    const std::string text = GetMainValueText(tag, directory);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Only text that parses whole as a number from 1 to INT32_MAX − 1 counts: "6000" gives 6000,
    // while "6000px" or empty text gives 0.
    return !text.empty() && end && *end == '\0' && value > 0 && value < INT32_MAX ? static_cast<int32_t>(value) : 0;
}

// One clockwise quarter turn of the points of a width × height frame.
void TurnQuarter(FocusPoints& p)
{
    // The distance of a point's bottom edge from the frame's bottom becomes its new left edge. In
    // a 6000 × 4000 frame, x 100, y 200, w 10, h 20 becomes x 3780, y 100, w 20, h 10, and the
    // frame becomes 4000 × 6000.
    for (FocusPoint& point : p.points)
        point = { p.height - point.y - point.h, point.x, point.h, point.w, point.inFocus, point.selected,
            std::move(point.name) };
    std::swap(p.width, p.height);
}

} // namespace

FocusPoints ReadFocusPoints(const std::string& path)
{
    try {
        FileReader file(path);
        if (!file.Opened())
            return {};
        TExifData exif;
        imaging::Bitmap thumbnail;
        PhotoshopLocator locator;
        ReadExifDataFrom(file, path, thumbnail, locator, exif, ReadOptions { false });
        // With no maker note placed (kind 0), the result has layout None.
        if (exif.Maker.Place.kind == 0)
            return {};
        makernote::FocusNote note { file, true, 0, exif.Main.Model, NumberItem(exif.Exif, kPixelXDimension),
            NumberItem(exif.Exif, kPixelYDimension), {} };
        FocusPoints points = ReadMakerNoteFocus(file, exif.Maker.Place, note);
        points.model = exif.Main.Model;
        return points;
    } catch (const std::exception&) {
        return {};
    }
}

FocusPoints FitFocusPoints(const FocusPoints& points, int width, int height)
{
    FocusPoints fitted = points;
    fitted.width = width;
    fitted.height = height;
    // Points of a layout other than Known, or of a zero-sized camera frame, keep their values and
    // only the frame takes the picture's size. Otherwise 6000 × 4000 fitted to 1500 × 1000 scales
    // every coordinate by 0.25.
    if (points.layout != FocusLayout::Known || points.width <= 0 || points.height <= 0)
        return fitted;
    const double sx = width / points.width, sy = height / points.height;
    for (FocusPoint& p : fitted.points) {
        p.x *= sx;
        p.w *= sx;
        p.y *= sy;
        p.h *= sy;
    }
    return fitted;
}

FocusTurn TurnOfOrientation(int orientation)
{
    switch (orientation) {
    case 2:
        return { 0, false, true };
    case 3:
        return { 2, false, false };
    case 4:
        return { 0, true, false };
    case 5:
        return { 1, true, false };
    case 6:
        return { 1, false, false };
    case 7:
        return { 1, false, true };
    case 8:
        return { 3, false, false };
    default:
        return {};
    }
}

FocusPoints TurnFocusPoints(const FocusPoints& points, FocusTurn turn)
{
    FocusPoints turned = points;
    if (points.layout == FocusLayout::Known)
        for (FocusPoint& p : turned.points) {
            // Flips use the frame before any turn, so they act in the photo's own axes ahead of
            // the rotation.
            if (turn.flipped)
                p.y = turned.height - p.y - p.h;
            if (turn.mirrored)
                p.x = turned.width - p.x - p.w;
        }
    // The count is reduced to 0..3, so −1 turns three times; points without places only get their
    // frame swapped.
    for (int i = 0; i < (turn.rotation % 4 + 4) % 4; ++i) {
        if (turned.layout == FocusLayout::Known)
            TurnQuarter(turned);
        else
            std::swap(turned.width, turned.height);
    }
    return turned;
}

} // namespace metadata
