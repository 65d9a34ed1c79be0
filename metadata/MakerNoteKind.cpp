/*
 * Works out which maker-note kind a MakerNote entry holds, where its directory starts
 * (directory.MakerOffset, relative to the TIFF base) and a text describing the note.
 * RecognizeMakerFromMake and then RecognizeMakerFromModel pick a kind from the Make and Model
 * strings, and a later match overwrites an earlier one. RecognizeMakerNote then checks the note's
 * own bytes for that kind, or sniffs a five-byte header when the kind has no case of its own.
 * Last, a modern header may override both the kind and the offset.
 */
#include "metadata/MakerNoteKind.h"

#include <algorithm>
#include <string_view>

#include "metadata/NumberText.h"
#include "metadata/TextDecode.h"
#include "metadata/ValueText.h"

namespace metadata {

namespace {

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool BeginsWith(std::string_view text, std::string_view part)
{
    return text.substr(0, part.size()) == part;
}

// Folds only ASCII letters, and texts of different lengths never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The header bytes of a note no format matched, as far as they are printable ASCII
// (the rest are binary and would show as stray characters).
std::string PrintableHeader(std::string_view header)
{
    std::string text;
    for (char c : header)
        if (c >= 0x20 && c < 0x7F)
            text += c;
    return text;
}

std::string Num(uint64_t value)
{
    return DecimalText(static_cast<int64_t>(value));
}

// "<label> Format : N" + "Byte (Offset:" + offset + ")" + tail.
std::string FormatText(const char* label, uint32_t count, uint64_t offset, const char* tail = "")
{
    // For example ("Canon", 120, 512, " ") gives "Canon Format : 120Byte (Offset:512) ", with the
    // count run into "Byte".
    return std::string(label) + " Format : " + Num(count) + "Byte (Offset:" + Num(offset) + ")" + tail;
}

// The first `length` bytes of the note, or empty when the note is not longer than length - 1.
std::string Head(EntryValue& v, uint32_t length)
{
    // A 3-byte note asked for 5 bytes gives "", which equals no five-letter header.
    if (v.Entry().count < length)
        return std::string();
    return v.RawBytes(length);
}

// The whole note as raw text (bounded), NUL bytes kept or dropped.
std::string NoteText(EntryValue& v, bool dropNul)
{
    v.RequireInFile();
    // The read is capped at kMaxTextBytes, so a longer note yields only that many leading bytes.
    std::string bytes = v.RawBytes(std::min<uint64_t>(v.Entry().count, kMaxTextBytes));
    std::string kept;
    for (char c : bytes)
        if (!dropNul || c != '\0')
            kept += c;
    return kept;
}

// A note whose first five bytes equal header gets kind, and its directory is taken at valueOffset
// + offsetDelta.
struct HeaderFormat {
    const char* header;
    int32_t kind;
    uint64_t offsetDelta;
    const char* label;
    bool showsRelative; // offset text is L + 12 instead of the absolute position
    const char* tail;
};

// Every header is five distinct bytes, so at most one row matches and the order of the rows does
// not matter.
const HeaderFormat kHeaders[] = {
    { "AGFA ", 1, 8, "AGFA", false, "" },
    { "OLYMP", 1, 8, "Olympus", false, "" },
    { "EPSON", 2, 8, "EPSON", true, "" },
    { "SANYO", 3, 8, "SANYO", true, "" },
    { "Nikon", 5, 8, "Nikon COOLPIX", false, "" },
    { "SONY ", 17, 12, "SONY", false, "" },
    { "FUJIF", 12, 12, "FUJIFILM", false, "" },
    { "KDK00", 13, 17, "KDK", false, "" },
    { "KYOCE", 24, 22, "KYOCERA", false, "" },
    { "Panas", 25, 12, "Panasonic", false, "" },
    { "KONIC", 9, 22, "KONICA", true, " " },
};

std::string HeaderTest(EntryValue& v, uint64_t tiffBase, int32_t& kind, TSubIFDResult& directory)
{
    const uint32_t n = v.Entry().count;
    const uint64_t l = v.Entry().valueOffset;
    const uint64_t a = tiffBase + l;
    const std::string h = Head(v, 5);
    for (const HeaderFormat& f : kHeaders) {
        if (h != f.header)
            continue;
        kind = f.kind;
        // Example: a "Nikon" note at valueOffset 1000 with tiffBase 12 gets MakerOffset 1008 and
        // "Offset:1012"; an "EPSON" note at the same place shows 1012 whatever the base.
        directory.MakerOffset = static_cast<int32_t>(l + f.offsetDelta);
        return FormatText(f.label, n, f.showsRelative ? l + 12 : a, f.tail);
    }
    // No row matched: the directory is taken to start 8 bytes in, and the kind found from Make or
    // Model stays. Only a kind still 0 gets the "Unknown" text; any other kind shows its header.
    directory.MakerOffset = static_cast<int32_t>(l + 8);
    if (kind == 0)
        return FormatText("Unknown", n, a) + PrintableHeader(h);
    return CleanText(h);
}

// "EOS D" followed by a digit (EOS D30, D60, D2000): the early bodies, not "EOS DIGITAL REBEL" and its kin.
bool HasEosDNumber(std::string_view model)
{
    // Every occurrence is tried. In "Canon EOS D60" the byte after "EOS D" is '6', so it counts;
    // in "EOS DIGITAL" it is 'I', so the search goes on.
    for (size_t p = model.find("EOS D"); p != std::string_view::npos; p = model.find("EOS D", p + 1))
        if (p + 5 < model.size() && model[p + 5] >= '0' && model[p + 5] <= '9')
            return true;
    return false;
}

// Notes of today's cameras carry a header of their own, whatever the Make and
// Model tests decided: the reader finds their directory behind it, so the note
// is taken from its start.
void RecognizeModernHeader(EntryValue& v, uint64_t tiffBase, int32_t& kind, TSubIFDResult& directory, std::string& text)
{
    const uint32_t n = v.Entry().count;
    const uint64_t l = v.Entry().valueOffset;
    const uint64_t a = tiffBase + l;
    // At most n bytes are asked for, so a note shorter than 10 bytes still yields all its bytes;
    // begins then checks each prefix against what was read.
    const std::string head = Head(v, std::min<uint32_t>(n, 10));
    const auto begins
        = [&](std::string_view h) { return head.size() >= h.size() && head.compare(0, h.size(), h) == 0; };
    // Taken before kind is overwritten, so the text is replaced only when no earlier stage
    // recognised the note. The Nikon and plain OLYMPUS headers carry no label and never replace
    // it.
    const bool unknown = kind == 0;
    int32_t modern = 0;
    const char* label = nullptr;
    // The prefixes contain NUL bytes, so they are built with explicit lengths; a plain literal
    // would end at the first NUL.
    if (begins(std::string_view("Nikon\0\x02", 7))) {
        modern = 6;
    } else if (begins(std::string_view("OLYMPUS\0", 8))) {
        modern = 1;
    } else if (begins(std::string_view("OM SYSTEM\0", 10))) {
        modern = 1;
        label = "Olympus";
    } else if (begins(std::string_view("QVC\0", 4))) {
        modern = 27;
        label = "CASIO";
    } else if (begins(std::string_view("AOC\0", 4)) || begins(std::string_view("PENTAX \0", 8))) {
        modern = 26;
        label = "PENTAX";
    }
    if (modern == 0)
        return;
    kind = modern;
    directory.MakerOffset = static_cast<int32_t>(l);
    if (label && unknown)
        text = FormatText(label, n, a);
}

} // namespace

// Each test is a case-sensitive substring test. A later match overwrites an earlier one, and kind
// is left as the caller had it when nothing matches.
void RecognizeMakerFromMake(const std::string& make, int32_t& kind)
{
    if (Contains(make, "RICOH"))
        kind = 4;
    if (Contains(make, "CASIO"))
        kind = 7;
    if (Contains(make, "Canon"))
        kind = 8;
    if (Contains(make, "TOSHIBA"))
        kind = 10;
    if (Contains(make, "Kodak"))
        kind = 11;
}

// Order decides: HasEosDNumber sets 13, then "EOS D30" or a model beginning "Canon EOS D60" resets
// it to 8. So "Canon EOS D2000" stays 13, "Canon EOS D30" ends at 8, and "EOS D60" without "Canon
// " stays 13.
void RecognizeMakerFromModel(const std::string& model, int32_t& kind, TSubIFDResult& mainDirectory)
{
    for (const char* prefix : { "E990", "E995", "E885", "E5000", "E2500", "NIKON D1", "Mod NIKON D1" })
        if (BeginsWith(model, prefix))
            kind = 6;
    if (Contains(model, "Dimage EX"))
        kind = 11;
    if (Contains(model, "DiMAGE 7") || Contains(model, "DiMAGE S304") || Contains(model, "DiMAGE 5"))
        kind = 18;
    if (Contains(model, "DiMAGE X")) {
        kind = 18;
        mainDirectory.MakerText = "DiMAGE X";
    }
    if (Contains(model, "Dimage 2330 Zoom"))
        kind = 18;
    if (HasEosDNumber(model))
        kind = 13;
    if (Contains(model, "EOS D30"))
        kind = 8;
    if (BeginsWith(model, "Canon EOS D60"))
        kind = 8;
    if (Contains(model, "KODAK DC4800"))
        kind = 15;
    if (Contains(model, "DS-230HD"))
        kind = 14;
    if (Contains(model, "PENTAX Optio 330") || Contains(model, "PENTAX Optio 430"))
        kind = 19;
    if (Contains(model, "SP-1500"))
        kind = 16;
    if (Contains(model, "Caplio") || Contains(model, "RDC-i500"))
        kind = 20;
}

// The design's recognition by the kind known so far.
static std::string RecognizeByKind(EntryValue& v, uint64_t tiffBase, int32_t& kind, TSubIFDResult& directory)
{
    const TiffEntry& e = v.Entry();
    const uint32_t n = e.count;
    const uint64_t l = e.valueOffset;
    const uint64_t a = tiffBase + l;
    const auto setOffset = [&](uint64_t offset) { directory.MakerOffset = static_cast<int32_t>(offset); };
    // Cases 4 and 10 set no MakerOffset, so it keeps the caller's value. Kinds without a case go
    // to HeaderTest, which may still change the kind.
    switch (kind) {
    case 4:
        directory.MakerText = DecodeFileText(NoteText(v, true));
        return "RIOCH Format : " + Num(n) + "," + Num(l) + "," + directory.MakerText;
    case 6:
        // With a count of 1, the four bytes at entryPos + 8 (the entry's value field) are read
        // little-endian as the offset; otherwise valueOffset is used.
        setOffset(n == 1 ? v.File().U32(e.entryPos + 8, true) : l);
        return "Nikon D1 Format : " + Num(n) + "Byte (Offset:" + DecimalText(directory.MakerOffset) + ") ";
    case 7:
        setOffset(l);
        // Casio, Canon, Konica, Kodak and Minolta show valueOffset + 12 rather than the absolute
        // position; only Konica's directory starts 8 bytes into the note.
        return FormatText("CASIO", n, l + 12, " ");
    case 8:
        setOffset(l);
        return FormatText("Canon", n, l + 12, " ");
    case 9:
        setOffset(l + 8);
        return FormatText("KONICA", n, l + 12, " ");
    case 10: {
        // NUL bytes are kept so that every byte is written as two hex digits into MakerText, the
        // text ReadToshibaNote later decodes.
        const std::string bytes = NoteText(v, false);
        std::string hex;
        hex.reserve(bytes.size() * 2);
        for (char c : bytes)
            hex += HexByte(static_cast<uint8_t>(c));
        directory.MakerText = hex;
        return "TOSHIBA Format : " + hex + " (" + Num(n) + "Byte)";
    }
    case 11:
        setOffset(l);
        return FormatText("Kodak", n, l + 12, " ");
    case 14: {
        std::string h = Head(v, 5);
        if (h == "FUJIF") {
            setOffset(l + 12);
            return FormatText("FUJIFILM 230HD", n, a);
        }
        // Without its header the note drops to kind 0 and shows only its printable header;
        // RecognizeModernHeader can still claim it after this.
        kind = 0;
        return PrintableHeader(h);
    }
    case 15: {
        std::string h = Head(v, 14);
        if (h == "KDK INFODC4800") {
            setOffset(l + 16);
            return FormatText("KODAK INFODC4800", n, a);
        }
        kind = 0;
        return PrintableHeader(h);
    }
    case 16:
        setOffset(l + 9);
        directory.MakerText = DecodeFileText(NoteText(v, false));
        return "FUJIFILM FDI Format : " + CleanText(directory.MakerText);
    case 18:
        setOffset(l);
        return FormatText("Minolta", n, l + 12, " ");
    case 19:
        setOffset(l);
        // The Optio shows the relative offset itself, without the 12 the other kinds add.
        return FormatText("PENTAX", n, l, " ");
    case 20:
        // Caplio notes begin "RICOH"; the Caplio Pro G3 writes "Ricoh".
        if (EqualsIgnoringCase(Head(v, 5), "RICOH")) {
            setOffset(l + 8);
            return FormatText("RIOCH Caplio", n, l + 8, " ");
        }
        kind = 0;
        return FormatText("Unknown", n, a);
    default:
        // Covers kind 0 and every kind with no case above, among them 13 set for the early EOS D
        // bodies.
        return HeaderTest(v, tiffBase, kind, directory);
    }
}

std::string RecognizeMakerNote(EntryValue& v, uint64_t tiffBase, int32_t& kind, TSubIFDResult& directory)
{
    // The modern header is tested last, so its kind and offset win over anything Make, Model or
    // the older headers chose.
    std::string text = RecognizeByKind(v, tiffBase, kind, directory);
    RecognizeModernHeader(v, tiffBase, kind, directory, text);
    return text;
}

} // namespace metadata
