#pragma once
// A photo's culling marks (a rating, a rejection, a colour label) and how
// they stand in XMP as other programs write them: xmp:Rating (-1 rejected,
// 0 unrated, 1-5 stars), xmp:Label (the colour's name) and darktable's
// darktable:colorlabels (a list of 0 red to 4 purple).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace metadata {

class XmpPacket;

enum class ColourLabel : uint8_t { None = 0, Red, Yellow, Green, Blue, Purple };

inline constexpr int kRejected = -1;
inline constexpr int kMaxRating = 5;

struct Marks {
    int8_t rating = 0; // kRejected, 0 (none) or 1..kMaxRating
    ColourLabel label = ColourLabel::None;
    bool operator==(const Marks&) const = default;
};

// "Red" ... "Purple" (the names written into xmp:Label); "" for None.
const char* LabelName(ColourLabel label);
// "red" ... "purple", "none": the tool's words.
const char* LabelWord(ColourLabel label);
// A label written by another program: the colour names in any case, the
// default names Bridge gives them ("Select", "Second", "Approved", "Review",
// "To Do") and Lightroom's Japanese ones. Empty for any other text (an empty
// text is no label: None).
std::optional<ColourLabel> ParseLabel(std::string_view text);

// What one XMP packet says of the marks; a property it lacks stays empty.
struct XmpMarks {
    std::optional<int> rating;
    std::optional<ColourLabel> label;
    bool Any() const { return rating || label; }
    // The marks with what is missing taken as unset.
    Marks Value() const;
};

// The marks a packet holds. xmp:Rating is read rounded and kept within
// -1..5 (a larger one is 5; below -1, rejected). The label is xmp:Label's;
// where the packet has darktable:colorlabels (darktable keeps that list and
// does not know xmp:Label) the label must be one of its colours, else the
// list's lowest colour shows.
XmpMarks MarksOfXmp(const XmpPacket& packet);

// Writes marks into a packet, leaving everything else as it is: xmp:Rating
// always (0 when unrated), xmp:Label (removed for no label), and, where the
// packet has darktable:colorlabels or is darktable's (darktable:xmp_version),
// that list: the colour the packet showed before is taken out and the new
// one put in, so darktable's other colours stay. False when the library
// refused a change.
bool PutMarks(XmpPacket& packet, const Marks& marks);

} // namespace metadata
