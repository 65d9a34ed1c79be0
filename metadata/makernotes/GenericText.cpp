// The value texts of maker-note entries that no vendor rule covers.
#include "metadata/NumberText.h"
#include "metadata/TextDecode.h"
#include "metadata/ValueText.h"
#include "metadata/makernotes/NoteRules.h"

namespace metadata::makernote {

namespace {

constexpr uint32_t kMaxListedLongs = 1000;

// The count bytes of an ASCII value, bounded: up to the first NUL with the
// blanks at both ends trimmed, or with every NUL and blank dropped, or with
// each NUL shown as a blank.
std::string AsciiBytes(EntryValue& v, bool trimBoth, bool dropBlanks, bool nulAsBlank)
{
    v.RequireInFile();
    const std::string bytes = v.RawBytes(std::min<uint64_t>(v.Entry().count, kMaxTextBytes));
    if (trimBoth) {
        const std::string_view text = std::string_view(bytes).substr(0, bytes.find('\0'));
        const size_t first = text.find_first_not_of(' ');
        return first == std::string_view::npos ? std::string() : CleanText(text.substr(first));
    }
    if (!dropBlanks && !nulAsBlank)
        return CleanText(bytes);
    std::string kept;
    for (char c : bytes) {
        if (c == '\0' && nulAsBlank)
            kept += ' ';
        else if (c != '\0' && !(dropBlanks && c == ' '))
            kept += c;
    }
    return DecodeFileText(kept);
}

} // namespace

std::string GenericNoteText(NoteContext& note, EntryValue& v)
{
    const TiffEntry& e = v.Entry();
    const int32_t key = Key(note.kind, e.tag);
    switch (e.type) {
    case kByte:
        return DecimalText(v.Byte(0));
    case kAscii: {
        // Nikon and Canon texts end at their first NUL (the bytes behind it are
        // left-overs) and keep their inner blanks.
        const bool trimBoth = note.kind == kNikon || note.kind == kCanon;
        std::string text = AsciiBytes(v, trimBoth, key == Key(kOlympus, 0x101A), key == Key(kCasio, 0x0015));
        if (key == Key(kOlympus, 0x0207))
            note.cameraType = text;
        return text;
    }
    case kLong:
        if (e.count > kMaxListedLongs)
            return DecimalText(static_cast<int64_t>(e.count) * 4) + "Bytes";
        return GenericValueText(v);
    case kShort:
    case kRational:
    case kSRational:
        return GenericValueText(v);
    case kUndefined:
        return "Offset:" + DecimalText(static_cast<int64_t>(OffsetFromTiffBase(note, v)));
    case kSShort:
        v.RequireInFile();
        return JoinValues(e.count, ",", [&](uint32_t i) { return DecimalText(static_cast<int16_t>(v.Short(i))); });
    case kSLong:
        v.RequireInFile();
        return JoinValues(e.count, ",", [&](uint32_t i) { return DecimalText(static_cast<int32_t>(v.Long(i))); });
    default:
        return std::string();
    }
}

} // namespace metadata::makernote
