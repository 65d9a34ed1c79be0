/*
 * Names the colour labels, reads labels that other programs write, and reads and writes a photo's
 * rating and label in an XMP packet. MarksOfXmp reconciles xmp:Label with darktable's colorlabels
 * list. PutMarks first asks MarksOfXmp which colour the packet shows, so that it takes only that
 * colour out of darktable's list before writing the new marks.
 */
#include "metadata/Marks.h"

#include <algorithm>
#include <set>
#include <vector>

#include "metadata/Xmp.h"

namespace metadata {

namespace {

struct LabelNames {
    ColourLabel label;
    const char* name; // written into xmp:Label
    const char* word; // the tool's word
    const char* bridge; // Bridge's default name of the colour
    const char* japanese; // Lightroom's Japanese name
};
// The rows follow the enum's order, and ParseLabel returns the first row whose names match.
constexpr LabelNames kLabels[] = {
    { ColourLabel::Red, "Red", "red", "Select", "レッド" },
    { ColourLabel::Yellow, "Yellow", "yellow", "Second", "イエロー" },
    { ColourLabel::Green, "Green", "green", "Approved", "グリーン" },
    { ColourLabel::Blue, "Blue", "blue", "Review", "ブルー" },
    { ColourLabel::Purple, "Purple", "purple", "To Do", "パープル" },
};

bool SameLetters(std::string_view a, std::string_view b)
{
    // Both lengths must match. Only ASCII letters are folded, which is why the Japanese names are
    // compared exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view Trimmed(std::string_view text)
{
    // Strips only spaces, tabs and newlines; a carriage return stays.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// darktable numbers its colours 0 red to 4 purple.
int DarktableNumber(ColourLabel label)
{
    // Red (1) gives 0 and Purple (5) gives 4. None would give -1, so callers pass only a colour.
    return static_cast<int>(label) - 1;
}

std::set<int> DarktableLabels(const XmpPacket& packet)
{
    std::set<int> numbers;
    for (const std::string& item : packet.GetItems(xmpns::kDarktable, "colorlabels")) {
        const std::string_view text = Trimmed(item);
        // Only a lone digit 0 to 4 counts, so "5" and "01" are dropped. The set removes duplicates
        // and sorts, so begin() is the lowest colour.
        if (text.size() == 1 && text[0] >= '0' && text[0] <= '4')
            numbers.insert(text[0] - '0');
    }
    return numbers;
}

} // namespace

const char* LabelName(ColourLabel label)
{
    for (const LabelNames& l : kLabels)
        if (l.label == label)
            return l.name;
    return "";
}

const char* LabelWord(ColourLabel label)
{
    for (const LabelNames& l : kLabels)
        if (l.label == label)
            return l.word;
    return "none";
}

std::optional<ColourLabel> ParseLabel(std::string_view text)
{
    text = Trimmed(text);
    // Whitespace alone is no label (None), not an unreadable one (nullopt).
    if (text.empty())
        return ColourLabel::None;
    for (const LabelNames& l : kLabels)
        if (SameLetters(text, l.name) || SameLetters(text, l.bridge) || text == l.japanese)
            return l.label;
    return std::nullopt;
}

Marks XmpMarks::Value() const
{
    Marks marks;
    marks.rating = static_cast<int8_t>(rating.value_or(0));
    marks.label = label.value_or(ColourLabel::None);
    return marks;
}

XmpMarks MarksOfXmp(const XmpPacket& packet)
{
    XmpMarks marks;
    if (const std::optional<long> rating = packet.GetInteger(xmpns::kXmp, "Rating"))
        marks.rating = *rating < 0 ? kRejected : static_cast<int>(std::min<long>(*rating, kMaxRating));
    std::optional<ColourLabel> label;
    if (const std::optional<std::string> text = packet.Get(xmpns::kXmp, "Label"))
        label = ParseLabel(*text);
    if (packet.Has(xmpns::kDarktable, "colorlabels")) {
        // xmp:Label stands only while darktable's list still holds that colour.
        const std::set<int> numbers = DarktableLabels(packet);
        // Example: xmp:Label "Red" with the list {2,4}: red (0) is not listed, so the label
        // becomes 2 + 1, Green. An empty or fully unreadable list gives None.
        if (!label || *label == ColourLabel::None || !numbers.count(DarktableNumber(*label)))
            label = numbers.empty() ? ColourLabel::None : static_cast<ColourLabel>(*numbers.begin() + 1);
    }
    marks.label = label;
    return marks;
}

bool PutMarks(XmpPacket& packet, const Marks& marks)
{
    // Read before xmp:Label is changed below, which would change what MarksOfXmp reports. With a
    // darktable list this is the colour shown, which may be the list's lowest.
    const ColourLabel before = MarksOfXmp(packet).label.value_or(ColourLabel::None);
    // Each call stands before "&& ok", so a failed change does not skip the ones after it.
    bool ok = packet.Set(xmpns::kXmp, "Rating", std::to_string(marks.rating));
    if (marks.label == ColourLabel::None)
        ok = packet.Remove(xmpns::kXmp, "Label") && ok;
    else
        ok = packet.Set(xmpns::kXmp, "Label", LabelName(marks.label)) && ok;
    if (packet.Has(xmpns::kDarktable, "colorlabels") || packet.Has(xmpns::kDarktable, "xmp_version")) {
        std::set<int> numbers = DarktableLabels(packet);
        // Example: list {0,2}, Red shown, new label Purple: 0 is taken out and 4 put in, giving
        // {2,4}.
        if (before != ColourLabel::None)
            numbers.erase(DarktableNumber(before));
        if (marks.label != ColourLabel::None)
            numbers.insert(DarktableNumber(marks.label));
        std::vector<std::string> items;
        for (int n : numbers)
            items.push_back(std::to_string(n));
        // A list left empty is removed rather than written as an empty Seq.
        if (items.empty())
            ok = packet.Remove(xmpns::kDarktable, "colorlabels") && ok;
        else
            ok = packet.SetItems(xmpns::kDarktable, "colorlabels", items, XmpArray::Seq) && ok;
    }
    return ok;
}

} // namespace metadata
