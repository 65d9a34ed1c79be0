/*
 * Reads numbers out of the raw value bytes that Keep stores per tag. Each reader returns nothing
 * when the offset runs past those bytes. Multi-byte values follow the byte order recorded with the
 * value. The named-point helpers build a list of points with MarkNamed, then let NamedPoints
 * decide whether those names can be placed.
 */
#include "metadata/makernotes/FocusRules.h"

#include <algorithm>
#include <iterator>

namespace metadata::makernote {

std::optional<uint8_t> KeptValue::U8(size_t at) const
{
    if (at >= bytes.size())
        return std::nullopt;
    return bytes[at];
}

std::optional<uint16_t> KeptValue::U16(size_t at) const
{
    // The second test catches an offset so large that adding 2 wraps around.
    if (at + 2 > bytes.size() || at + 2 < at)
        return std::nullopt;
    const uint16_t a = bytes[at], b = bytes[at + 1];
    // For example, bytes 0x34 0x12 read as 0x1234 in little-endian order and as 0x3412 otherwise.
    return static_cast<uint16_t>(littleEndian ? a | (b << 8) : (a << 8) | b);
}

std::optional<int16_t> KeptValue::S16(size_t at) const
{
    const std::optional<uint16_t> v = U16(at);
    if (!v)
        return std::nullopt;
    return static_cast<int16_t>(*v);
}

std::optional<uint32_t> KeptValue::U32(size_t at) const
{
    const std::optional<uint16_t> first = U16(at), second = U16(at + 2);
    if (!first || !second)
        return std::nullopt;
    // Each half is already in host order. For example, little-endian bytes 01 00 02 00 give halves
    // 1 and 2, which combine to 0x00020001.
    return littleEndian ? *first | (uint32_t { *second } << 16) : (uint32_t { *first } << 16) | *second;
}

std::optional<double> KeptValue::Ratio(size_t i, bool isSigned) const
{
    // Each rational takes 8 bytes: the numerator at 8*i and the denominator at 8*i+4.
    const std::optional<uint32_t> n = U32(8 * i), d = U32(8 * i + 4);
    if (!n || !d || *d == 0)
        return std::nullopt;
    if (isSigned)
        return static_cast<double>(static_cast<int32_t>(*n)) / static_cast<int32_t>(*d);
    return static_cast<double>(*n) / *d;
}

const KeptValue* FocusNote::Find(uint32_t key) const
{
    const auto it = kept.find(key);
    return it == kept.end() ? nullptr : &it->second;
}

void Keep(FocusNote& note, EntryValue& v, uint32_t key)
{
    const TiffEntry& e = v.Entry();
    // Only the first kMaxKeptBytes are read. A short read keeps nothing, so the tag looks absent.
    // A second entry with the same key replaces the first.
    const uint64_t length = std::min<uint64_t>(e.ByteLength(), kMaxKeptBytes);
    std::vector<uint8_t> bytes = v.File().ReadRange(e.valuePos, static_cast<size_t>(length));
    if (bytes.size() != length)
        return;
    note.kept[key] = { e.type, e.count, std::move(bytes), v.LittleEndian() };
}

void KeepIf(FocusNote& note, EntryValue& v, std::initializer_list<uint16_t> tags)
{
    if (std::find(tags.begin(), tags.end(), v.Entry().tag) != tags.end())
        Keep(note, v, v.Entry().tag);
}

FocusPoint CentrePoint(double width, double height, std::string name, bool inFocus, bool selected)
{
    FocusPoint p;
    p.x = width / 2;
    p.y = height / 2;
    p.name = std::move(name);
    p.inFocus = inFocus;
    p.selected = selected;
    return p;
}

void MarkNamed(std::vector<FocusPoint>& named, const std::string& name, bool inFocus, bool selected)
{
    auto it = std::find_if(named.begin(), named.end(), [&](const FocusPoint& p) { return p.name == name; });
    if (it == named.end()) {
        named.push_back({});
        it = std::prev(named.end());
        it->name = name;
    }
    // Flags are ORed, so marking the same name twice keeps both its in-focus and selected marks.
    it->inFocus = it->inFocus || inFocus;
    it->selected = it->selected || selected;
}

void NamedPoints(FocusPoints& out, std::vector<FocusPoint> named, std::initializer_list<const char*> centreNames)
{
    // An empty list leaves `out` exactly as it was.
    if (named.empty())
        return;
    const auto isCentre = [&](const FocusPoint& p) {
        return std::any_of(centreNames.begin(), centreNames.end(), [&](const char* name) { return p.name == name; });
    };
    // One name outside `centreNames` makes the whole list unplaced. For example, with centre name
    // "Center", {"Center"} is placed at (0.5, 0.5) on a 1x1 frame, while {"Center", "Left"} gives
    // layout Unknown.
    if (!std::all_of(named.begin(), named.end(), isCentre)) {
        out.layout = FocusLayout::Unknown;
        out.points = std::move(named);
        return;
    }
    out.layout = FocusLayout::Known;
    out.width = out.height = 1;
    for (FocusPoint& p : named)
        out.points.push_back(CentrePoint(1, 1, std::move(p.name), p.inFocus, p.selected));
}

} // namespace metadata::makernote
