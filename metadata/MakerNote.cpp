#include "metadata/MakerNote.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "metadata/ExifRead.h"
#include "metadata/TiffEntry.h"
#include "metadata/makernotes/FocusRules.h"
#include "metadata/makernotes/NameTable.h"
#include "metadata/makernotes/NoteRules.h"

namespace metadata {

namespace {

using namespace makernote;

// Where a note's directory stands, where its value offsets count from, and its byte order.
struct Layout {
    uint64_t directory = 0;
    uint64_t base = 0;
    bool littleEndian = false;
    // The byte order is not fixed by the format: an entry count whose high byte is
    // set and larger than its low byte means the other order.
    bool orderFromCount = false;
    // Value offsets count from each entry's own first byte instead of `base`.
    bool entryBased = false;
};

struct LayoutInput {
    FileReader& file;
    uint64_t pos; // the directory (or the header) position the recognition found
    uint64_t tiffBase;
    bool fileLittleEndian;
};

using LayoutFn = Layout (*)(const LayoutInput&);

bool HeaderIs(FileReader& file, uint64_t pos, const char* text, size_t length)
{
    char bytes[16];
    return length <= sizeof bytes && file.ReadAt(pos, bytes, length) && std::memcmp(bytes, text, length) == 0;
}

// A byte-order mark at `pos` ("II" or "MM"), else the fallback.
bool OrderMark(FileReader& file, uint64_t pos, bool fallback)
{
    if (HeaderIs(file, pos, "II", 2))
        return true;
    if (HeaderIs(file, pos, "MM", 2))
        return false;
    return fallback;
}

Layout StandardLayout(const LayoutInput& in)
{
    return { in.pos, in.tiffBase, in.fileLittleEndian, false };
}

// Fujifilm: always little-endian, value offsets from the note's start ("FUJIFILM" + offset, 12 bytes before).
Layout FujifilmLayout(const LayoutInput& in)
{
    return { in.pos, in.pos >= 12 ? in.pos - 12 : 0, true, false };
}

// Pentax Optio 330/430 and Kyocera: offsets count from the entry that holds them.
Layout EntryBasedLayout(const LayoutInput& in)
{
    Layout layout = StandardLayout(in);
    layout.entryBased = true;
    return layout;
}

// Canon: a bare directory, often in the other byte order than the file when software rewrote it.
Layout CanonLayout(const LayoutInput& in)
{
    return { in.pos, in.tiffBase, in.fileLittleEndian, true };
}

// Nikon type 3 ("Nikon\0\2"): an embedded TIFF header 10 bytes in gives the byte order,
// the base of the value offsets and the directory's offset.
Layout NikonLayout(const LayoutInput& in)
{
    if (!HeaderIs(in.file, in.pos, "Nikon\0\x02", 7))
        return StandardLayout(in);
    const uint64_t header = in.pos + 10;
    const bool little = OrderMark(in.file, header, in.fileLittleEndian);
    return { header + in.file.U32(header + 4, little), header, little, false };
}

// Olympus new style ("OLYMPUS\0II") and OM System: directory behind the header, offsets from the note's start.
Layout OlympusLayout(const LayoutInput& in)
{
    if (HeaderIs(in.file, in.pos, "OLYMPUS\0", 8))
        return { in.pos + 12, in.pos, OrderMark(in.file, in.pos + 8, in.fileLittleEndian), true };
    if (HeaderIs(in.file, in.pos, "OM SYSTEM\0", 10))
        return { in.pos + 16, in.pos, OrderMark(in.file, in.pos + 12, in.fileLittleEndian), true };
    return StandardLayout(in);
}

// Casio "QVC\0\0\0": directory behind the 6-byte header, offsets from the TIFF base.
Layout CasioQvcLayout(const LayoutInput& in)
{
    return { in.pos + 6, in.tiffBase, in.fileLittleEndian, true };
}

// Pentax "AOC\0" + mark (offsets from the TIFF base) and "PENTAX \0" + mark (offsets from the note).
Layout PentaxLayout(const LayoutInput& in)
{
    if (HeaderIs(in.file, in.pos, "PENTAX \0", 8))
        return { in.pos + 10, in.pos, OrderMark(in.file, in.pos + 8, in.fileLittleEndian), true };
    return { in.pos + 6, in.tiffBase, OrderMark(in.file, in.pos + 4, in.fileLittleEndian), true };
}

struct Decoder {
    int32_t kind;
    LayoutFn layout;
    ValueRule rule; // nullptr: names and generic texts only
    const FocusReading* focus = nullptr; // the note's autofocus points, where the maker records them
};

const Decoder kDecoders[] = {
    { kOlympus, OlympusLayout, OlympusRule, &kOlympusFocus },
    { kEpson, StandardLayout, OlympusRule },
    { kSanyo, StandardLayout, SanyoRule },
    { kNikonHeader, StandardLayout, NikonRule, &kNikonFocus },
    { kNikon, NikonLayout, NikonRule, &kNikonFocus },
    { kCasio, StandardLayout, CasioRule },
    { kCanon, CanonLayout, CanonRule, &kCanonFocus },
    { kKonica, StandardLayout, nullptr },
    { kFujifilm, FujifilmLayout, FujifilmRule, &kFujifilmFocus },
    { kFujifilm230, StandardLayout, FujifilmRule },
    { kSony, StandardLayout, nullptr, &kSonyFocus },
    { kMinolta, StandardLayout, MinoltaRule },
    { kPentaxOptio, EntryBasedLayout, PentaxOptioRule },
    { kRicohCaplio, StandardLayout, RicohRule },
    { kKyocera, EntryBasedLayout, nullptr },
    { kPanasonic, StandardLayout, PanasonicRule },
    { kPentax, PentaxLayout, nullptr, &kPentaxFocus },
    { kCasio2, CasioQvcLayout, nullptr },
};

const Decoder* DecoderOf(int32_t kind)
{
    for (const Decoder& d : kDecoders)
        if (d.kind == kind)
            return &d;
    return nullptr;
}

bool IsKnownType(uint16_t type)
{
    return type >= kByte && type <= kDouble;
}

std::string ValueText(NoteContext& note, const Decoder& decoder, EntryValue& v, std::string& name)
{
    if (decoder.rule)
        if (std::optional<std::string> text = decoder.rule(note, v, name))
            return *std::move(text);
    if (std::optional<std::string> text = PrintImRule(note, v, name))
        return *std::move(text);
    return GenericNoteText(note, v);
}

// The entry count, or 0 when the directory is implausible (nothing of it is read):
// a table that does not fit in the file or in the note, or entries of unknown types only.
uint32_t PlausibleCount(FileReader& file, Layout& layout, MakerNoteSpan span)
{
    uint32_t count = file.U16(layout.directory, layout.littleEndian);
    if (layout.orderFromCount && (count >> 8) != 0 && (count >> 8) > (count & 0xFF)) {
        layout.littleEndian = !layout.littleEndian;
        count = file.U16(layout.directory, layout.littleEndian);
    }
    if (count == 0)
        return 0;
    const uint64_t tableLength = 2 + 12 * static_cast<uint64_t>(count);
    const uint64_t noteEnd = span.start + span.length;
    if (!file.Contains(layout.directory, tableLength)
        || (span.length > 0 && layout.directory >= span.start && layout.directory < noteEnd
            && layout.directory + tableLength > noteEnd))
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        if (IsKnownType(file.U16(layout.directory + 2 + 12 * static_cast<uint64_t>(i) + 2, layout.littleEndian)))
            return count;
    return 0;
}

uint64_t EntryPosition(const Layout& layout, uint32_t i)
{
    return layout.directory + 2 + 12 * static_cast<uint64_t>(i);
}

TiffEntry ReadNoteEntry(FileReader& file, const Layout& layout, uint32_t i)
{
    const uint64_t pos = EntryPosition(layout, i);
    return ReadTiffEntry(file, pos, layout.littleEndian, layout.entryBased ? pos : layout.base);
}

// Whether every value that does not fit in its entry lies inside the note
// once the value offsets count from `base`.
bool ValuesInsideNote(FileReader& file, Layout layout, uint32_t count, MakerNoteSpan span, uint64_t base)
{
    layout.base = base;
    for (uint32_t i = 0; i < count; ++i) {
        const TiffEntry e = ReadNoteEntry(file, layout, i);
        if (IsKnownType(e.type) && e.ByteLength() > 4
            && (e.valuePos < span.start || e.valuePos - span.start > span.length
                || e.ByteLength() > span.length - (e.valuePos - span.start)))
            return false;
    }
    return true;
}

// Canon: software that moves a note may leave an 8-byte footer at its end, a
// byte-order mark ("II*\0" or "MM\0*") and the note's original offset from the
// TIFF base. When the mark is the note's byte order and the offset differs
// from the note's place now, its values moved with it by the difference (taken
// only when they then lie inside the note).
void ApplyCanonFooter(FileReader& file, Layout& layout, uint32_t count, uint64_t tiffBase, MakerNoteSpan span)
{
    uint8_t footer[8];
    if (span.length < 8 || span.start < tiffBase || !file.ReadAt(span.start + span.length - 8, footer, 8))
        return;
    const bool little = std::memcmp(footer, "II*\0", 4) == 0;
    if ((!little && std::memcmp(footer, "MM\0*", 4) != 0) || little != layout.littleEndian)
        return;
    const uint64_t original = file.U32(span.start + span.length - 4, little);
    const uint64_t now = span.start - tiffBase;
    // Unsigned arithmetic: a base before the file's start wraps round and still adds up.
    const uint64_t base = layout.base + now - original;
    if (original != now && ValuesInsideNote(file, layout, count, span, base))
        layout.base = base;
}

// Casio "QVC" and Pentax "AOC" notes: the first value normally follows the
// directory's 4-byte link; a note moved by software starts it elsewhere, and
// its values are shifted back so that it lands there. `allowedGaps` are other
// places that some cameras use as they stand (Casio: 16 or 2 bytes instead of
// 4). Nothing is shifted unless every value then lies inside the note.
void ApplyValueGap(
    FileReader& file, Layout& layout, uint32_t count, MakerNoteSpan span, std::initializer_list<int64_t> allowedGaps)
{
    if (span.length == 0 || !file.Contains(span.start, span.length))
        return;
    const uint64_t expected = EntryPosition(layout, count) + 4;
    uint64_t first = UINT64_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        const TiffEntry e = ReadNoteEntry(file, layout, i);
        if (IsKnownType(e.type) && e.ByteLength() > 4)
            first = std::min(first, e.valuePos);
    }
    if (first == UINT64_MAX || first == expected)
        return;
    const int64_t gap = static_cast<int64_t>(first - expected); // the difference, either way
    for (int64_t allowed : allowedGaps)
        if (gap == allowed)
            return;
    const uint64_t base = layout.base - (first - expected);
    if (ValuesInsideNote(file, layout, count, span, base))
        layout.base = base;
}

// Value offsets that software or a camera left pointing beside their values.
void FixValueBase(FileReader& file, Layout& layout, int32_t kind, uint32_t count, uint64_t tiffBase, MakerNoteSpan span)
{
    if (kind == kCanon)
        ApplyCanonFooter(file, layout, count, tiffBase, span);
    else if (kind == kCasio2 && layout.base == tiffBase)
        ApplyValueGap(file, layout, count, span, { 12, -2 });
    else if (kind == kPentax && layout.base == tiffBase)
        ApplyValueGap(file, layout, count, span, {});
}

// Lays the note out and hands every entry of a plausible directory to `visit`
// (layout, entry, value); reads outside the file raise ExifReadError.
template <class Visit>
void WalkNote(FileReader& file, const Decoder& decoder, const MakerNotePlace& place, MakerNoteSpan span, Visit&& visit)
{
    Layout layout = decoder.layout({ file, place.directory, place.tiffBase, place.littleEndian });
    const uint32_t count = PlausibleCount(file, layout, span);
    FixValueBase(file, layout, decoder.kind, count, place.tiffBase, span);
    for (uint32_t i = 0; i < count; ++i) {
        const TiffEntry e = ReadNoteEntry(file, layout, i);
        EntryValue v(file, e, layout.littleEndian);
        visit(layout, v);
    }
}

} // namespace

bool IsDirectoryMakerNote(int32_t kind)
{
    return DecoderOf(kind) != nullptr;
}

void ReadMakerNote(FileReader& file, bool littleEndian, uint64_t tiffBase, TMakerResult& target, int32_t kind,
    uint64_t pos, MakerNoteSpan span)
{
    target.Items.clear();
    target.Count = 0;
    target.LensWide = target.LensTele = 0.0;
    target.Damaged = 0;
    const Decoder* decoder = DecoderOf(kind);
    if (!decoder)
        return;
    target.Place = { kind, pos, tiffBase, span.start, span.length, littleEndian };
    NoteContext note { target, kind, tiffBase, {}, {} };
    try {
        // A note cut off by the end of the file is damaged; what lies inside is still read.
        if (span.length > 0 && !file.Contains(span.start, span.length))
            target.Damaged = 1;
        WalkNote(file, *decoder, target.Place, span, [&](const Layout&, EntryValue& v) {
            const TiffEntry& e = v.Entry();
            std::string name = TagName(kind, e.tag, e.type, e.count);
            std::string value = ValueText(note, *decoder, v, name);
            if (!name.empty())
                note.Add(Key(kind, e.tag), std::move(name), std::move(value));
        });
    } catch (const ExifReadError&) {
        target.Damaged = 1;
    }
}

FocusPoints ReadMakerNoteFocus(FileReader& file, const MakerNotePlace& place, makernote::FocusNote& note)
{
    FocusPoints points;
    const Decoder* decoder = DecoderOf(place.kind);
    if (!decoder || !decoder->focus)
        return points;
    try {
        WalkNote(file, *decoder, place, { place.start, place.length }, [&](const Layout& layout, EntryValue& v) {
            note.littleEndian = layout.littleEndian;
            note.base = layout.base;
            decoder->focus->keep(note, v);
        });
    } catch (const ExifReadError&) {
        // The entries kept before the fault still count.
    }
    decoder->focus->finish(note, points);
    return points;
}

} // namespace metadata
