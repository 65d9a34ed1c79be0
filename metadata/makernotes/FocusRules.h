#pragma once
// What the makers' focus rules work with: the raw values of the note entries
// that carry autofocus points, kept while the note is walked, and the
// function per maker that turns them into FocusPoints once the walk is done.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "metadata/FocusPoints.h"
#include "metadata/TiffEntry.h"

namespace metadata::makernote {

// The bytes of one entry's value as the file holds them (at most kMaxKeptBytes).
struct KeptValue {
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;
    bool littleEndian = true;

    // Numbers at a byte offset; nothing when they lie beyond the bytes kept.
    std::optional<uint8_t> U8(size_t at) const;
    std::optional<uint16_t> U16(size_t at) const;
    std::optional<int16_t> S16(size_t at) const;
    std::optional<uint32_t> U32(size_t at) const;
    // Element i of an array of 16-bit values.
    std::optional<uint16_t> Short(size_t i) const { return U16(2 * i); }
    std::optional<int16_t> SShort(size_t i) const { return S16(2 * i); }
    // Element i of an array of (signed) rationals as a quotient; nothing when its denominator is 0.
    std::optional<double> Ratio(size_t i, bool isSigned) const;
};

inline constexpr size_t kMaxKeptBytes = 8192;

// One note while its focus values are gathered.
struct FocusNote {
    FileReader& file;
    bool littleEndian = true; // the note's byte order
    uint64_t base = 0; // where the note's value offsets count from
    std::string model; // IFD0 Model
    int32_t exifWidth = 0, exifHeight = 0; // the Exif pixel dimensions, 0 when absent
    // Kept values by tag; entries of a sub-directory by (directory tag << 16) | tag.
    std::map<uint32_t, KeptValue> kept;

    const KeptValue* Find(uint32_t key) const;
};

// Keeps the entry's value under `key` when its tag is one of `tags` (a value
// outside the file is not kept).
void KeepIf(FocusNote& note, EntryValue& value, std::initializer_list<uint16_t> tags);
void Keep(FocusNote& note, EntryValue& value, uint32_t key);

// The part of a maker's note decoder that reads focus points.
struct FocusReading {
    void (*keep)(FocusNote&, EntryValue&); // called for every entry of the note
    void (*finish)(const FocusNote&, FocusPoints&); // after the walk; `points` starts as layout None
};

extern const FocusReading kCanonFocus;
extern const FocusReading kNikonFocus;
extern const FocusReading kSonyFocus;
extern const FocusReading kOlympusFocus;
extern const FocusReading kPentaxFocus;
extern const FocusReading kFujifilmFocus;

// Shared by the rules: a point placed at the centre of a frame (no area of its own).
FocusPoint CentrePoint(double width, double height, std::string name, bool inFocus, bool selected);
// Marks the point `name` among `named` in focus or selected, adding it when it is not there yet.
void MarkNamed(std::vector<FocusPoint>& named, const std::string& name, bool inFocus, bool selected);
// Named points without places: layout Known when every one is the frame's centre
// (`centreNames` are its names), placed there on a unit frame; else Unknown.
void NamedPoints(FocusPoints& out, std::vector<FocusPoint> named, std::initializer_list<const char*> centreNames);

} // namespace metadata::makernote
