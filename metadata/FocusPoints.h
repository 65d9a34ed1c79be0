#pragma once
// The autofocus points a camera recorded in its maker's note: where each point
// or area lies and whether it was in focus, selected or inactive. Read in the
// camera's own frame, then fitted to a picture's pixels and turned with it.

#include <cstdint>
#include <string>
#include <vector>

namespace metadata {

enum class FocusLayout {
    None, // no focus points recorded (no note, manual focus, or a maker without them)
    Known, // every point has its place
    Unknown, // the camera names its points, but where they lie on this model is not known
};

struct FocusPoint {
    // The area's top-left corner and size in the frame of FocusPoints; a
    // point without an area of its own has zero width and height.
    double x = 0, y = 0, w = 0, h = 0;
    bool inFocus = false;
    bool selected = false;
    std::string name; // the camera's name of the point ("Center", "C6", "3"), empty when it has none
};

struct FocusPoints {
    FocusLayout layout = FocusLayout::None;
    // The frame the points are given in: the camera's focus frame as read,
    // a picture's pixels once fitted.
    double width = 0, height = 0;
    // Known: every point of the layout (the inactive ones too). Unknown: the
    // points the camera marked, by name, their places left at zero.
    std::vector<FocusPoint> points;
    std::string model; // the camera model (IFD0 Model), for saying whose layout is unknown
    std::string system; // the focus system the note describes ("51-point phase detection"), when known
};

// The focus points of the file's maker note, in the camera's frame; layout
// None when there are none or the file cannot be read. Never throws.
FocusPoints ReadFocusPoints(const std::string& path);

// The points fitted to a picture of width × height as decoded, before any
// turn (the camera's frame scaled to it on each axis).
FocusPoints FitFocusPoints(const FocusPoints& points, int width, int height);

// The quarter turns clockwise and flips of a picture, in the viewer's terms:
// flipped upside down and mirrored left-right in the photo's own axes, then turned.
struct FocusTurn {
    int rotation = 0; // 0..3 quarter turns clockwise
    bool flipped = false;
    bool mirrored = false;
};

// The turn that shows a picture as a TIFF Orientation value (1..8) says; 1 for others.
FocusTurn TurnOfOrientation(int orientation);

// The points of a picture turned as `turn` says (the frame turns with them).
FocusPoints TurnFocusPoints(const FocusPoints& points, FocusTurn turn);

} // namespace metadata
