/*
 * Reads one TIFF directory's 12-byte entries into a TSubIFDResult: for each entry ReadDirectory
 * applies the location effects, then the directory effects, then forms the value text, and stores
 * tag, name and text as an item. ReadThumbnailDirectory applies only the location effects. The
 * effects write into the caller's TSubIFDResult and into the TiffContext's TempData and maker-note
 * fields. All directory readers of one call share that context, so what one directory records is
 * seen by the next. A value that cannot be read loses only its effect or its text.
 */
#include "metadata/TiffDirectory.h"

#include "metadata/ExifRead.h"
#include "metadata/MakerNoteKind.h"
#include "metadata/TagNames.h"
#include "metadata/TiffEntry.h"
#include "metadata/ValueText.h"

namespace metadata {

namespace {

// Caps how many thumbnail-directory entries are looked at, since the entry count read from the
// file can be as large as 65535.
constexpr uint32_t kMaxThumbnailEntries = 100;

bool IsShortOrLong(uint16_t type)
{
    return type == kShort || type == kLong;
}

// Directory pointers are LONG, or IFD (type 13) in files that follow the TIFF extension.
bool IsPointer(const TiffEntry& e)
{
    return (e.type == kLong || e.type == kIfd) && e.count > 0;
}

// The last value of a SHORT or LONG entry (the one that counts for multi-valued tags).
uint32_t LastValue(EntryValue& v)
{
    const uint32_t last = v.Entry().count - 1;
    return v.Entry().type == kShort ? v.Short(last) : v.Long(last);
}

// The location of an entry's data when it lies inside the file, else nothing.
bool NoteLocation(TiffContext& c, const TiffEntry& e, uint64_t& offset, uint64_t& length)
{
    if (!c.file.Contains(e.valuePos, e.ByteLength()))
        return false;
    offset = e.valuePos;
    length = e.ByteLength();
    return true;
}

// Effects shared by IFD0/Exif and IFD1: picture size, strips, thumbnail location.
void LocationEffects(TiffContext& c, TSubIFDResult& target, EntryValue& v, bool& compression6)
{
    // compression6 lives in the caller across all entries of one directory, so the strip entries
    // become the thumbnail location only after a compression entry of 6: 259=6, then 273=5000 and
    // 279=800, give ThumbOffset 5000 and ThumbLength 800.
    const TiffEntry& e = v.Entry();
    if (e.count == 0)
        return;
    TempData& t = c.temp;
    if (IsShortOrLong(e.type)) {
        switch (e.tag) {
        case 256:
            t.Width = LastValue(v);
            return;
        case 257:
            t.Height = LastValue(v);
            return;
        case 262:
            t.Photometric = static_cast<uint8_t>(LastValue(v) & 0xFF);
            return;
        case 273:
            t.StripOffset = LastValue(v);
            if (compression6)
                target.ThumbOffset = static_cast<int32_t>(t.StripOffset);
            return;
        case 279:
            t.StripByteCount = LastValue(v);
            if (compression6)
                target.ThumbLength = static_cast<int32_t>(t.StripByteCount);
            return;
        default:
            break;
        }
    }
    // Only a SHORT compression value counts, and a later compression entry replaces the flag for
    // the entries after it.
    if (e.type == kShort && e.tag == 259)
        compression6 = v.Short(0) == 6;
    if (e.type != kLong)
        return;
    switch (e.tag) {
    case 254:
        t.NewSubfileType = LastValue(v);
        break;
    case 513:
        target.ThumbOffset = static_cast<int32_t>(LastValue(v));
        break;
    case 514:
        target.ThumbLength = static_cast<int32_t>(LastValue(v));
        break;
    default:
        break;
    }
}

// Effects of IFD0 and Exif entries beyond the thumbnail location.
void DirectoryEffects(TiffContext& c, TSubIFDResult& target, EntryValue& v)
{
    const TiffEntry& e = v.Entry();
    TempData& t = c.temp;
    switch (e.tag) {
    case 34665:
        if (IsPointer(e))
            target.ExifOffset = static_cast<int32_t>(LastValue(v));
        break;
    case 34853:
        if (IsPointer(e))
            target.GpsOffset = static_cast<int32_t>(LastValue(v));
        break;
    case 274:
        if (e.type == kShort && e.count > 0) {
            target.Orientation = v.Short(0);
            // Orientation: 6 and 7 want a quarter turn clockwise, 3 and 4 a half
            // turn, 5 and 8 a quarter turn counter-clockwise.
            switch (v.Short(0)) {
            case 3:
            case 4:
                target.RotationHint = 2;
                break;
            case 6:
            case 7:
                target.RotationHint = 1;
                break;
            case 5:
            case 8:
                target.RotationHint = 3;
                break;
            default:
                break;
            }
        }
        break;
    case 37386:
        if (e.type == kRational && e.count > 0) {
            auto [n, d] = v.Rational(0);
            target.FocalLength = d == 0 ? 0.0 : static_cast<double>(static_cast<long double>(n) / d);
        }
        break;
    case 33723:
        NoteLocation(c, e, t.IptcOffset, t.IptcLength);
        break;
    case 34377:
        // BYTE as Photoshop writes it, UNDEFINED as exiftool does.
        if (e.type == kByte || e.type == kUndefined)
            NoteLocation(c, e, t.PhotoshopOffset, t.PhotoshopLength);
        break;
    case 34675:
        if (e.type == kUndefined)
            NoteLocation(c, e, t.TiffIccOffset, t.TiffIccLength);
        break;
    default:
        break;
    }
}

// The value text, with the effects that come from the text itself.
std::string EntryText(TiffContext& c, TSubIFDResult& target, EntryValue& v)
{
    const TiffEntry& e = v.Entry();
    if (e.tag == 37500 && e.type == kUndefined) {
        // Keeps the maker note's absolute start and its count, which is its byte length because
        // UNDEFINED values are one byte each; RecognizeMakerNote gets the maker kind recorded from
        // Make and Model texts read earlier in this context.
        c.makerNoteStart = e.valuePos;
        c.makerNoteLength = e.count;
        return RecognizeMakerNote(v, c.tiffBase, c.makerNoteKind, target);
    }
    std::string text = TiffValueText(v);
    if (e.type == kAscii && e.tag == 271)
        RecognizeMakerFromMake(text, c.makerNoteKind);
    if (e.type == kAscii && e.tag == 272) {
        target.Model = text;
        RecognizeMakerFromModel(text, c.makerNoteKind, target);
    }
    if (e.tag == 36864 && (e.type == kUndefined || e.type == kAscii))
        target.Version = text;
    // The dotted byte text from TiffValueText gets a prefix: bytes 1,0,0,0 give EP1.0.0.0.
    if (e.tag == 37398 && e.type == kByte)
        target.Version = "EP" + text;
    return text;
}

} // namespace

uint64_t ReadDirectory(TiffContext& c, TSubIFDResult& target, uint64_t pos)
{
    // Resets every per-directory result field, so a reused TSubIFDResult keeps nothing from an
    // earlier directory; of TempData only the ICC location is cleared, and the other scratch
    // values carry over.
    target.ExifOffset = target.NextOffset = target.ThumbLength = target.ThumbOffset = target.GpsOffset = 0;
    target.RotationHint = 0;
    target.Orientation = 0;
    target.Count = 0;
    target.Damaged = 0;
    target.Items.clear();
    c.temp.TiffIccOffset = c.temp.TiffIccLength = 0;

    uint16_t n = 0;
    try {
        // An unreadable entry count ends the read at once and returns pos unchanged.
        n = c.file.U16(pos, c.littleEndian);
    } catch (const ExifReadError&) {
        target.Count = -1;
        target.Damaged = 1;
        return pos;
    }
    bool compression6 = false;
    // Reads and stores at most kMaxDirectoryItems entries; the rest are passed over.
    const uint32_t stored = std::min<uint32_t>(n, kMaxDirectoryItems);
    target.Items.reserve(stored);
    for (uint32_t i = 0; i < stored; ++i) {
        // ReadTiffEntry is outside any try, so an entry cut by the end of the file raises out of
        // ReadDirectory; Count is updated after each push and so matches the items stored before
        // the cut.
        const TiffEntry e = ReadTiffEntry(c.file, pos + 2 + 12 * static_cast<uint64_t>(i), c.littleEndian, c.tiffBase);
        EntryValue v(c.file, e, c.littleEndian);
        try {
            LocationEffects(c, target, v, compression6);
            DirectoryEffects(c, target, v);
        } catch (const ExifReadError&) {
            // A value outside the file has no effect; its text below comes out empty.
        }
        std::string text;
        try {
            text = EntryText(c, target, v);
        } catch (const ExifReadError&) {
            text.clear();
        }
        target.Items.push_back({ e.tag, TiffTagName(e.tag, e.type, e.count), std::move(text) });
        target.Count = static_cast<int32_t>(target.Items.size());
    }
    // The link position uses the stored count n, not the capped one, so it is right even for an
    // overlong table: 3 entries at 8 give 8 + 2 + 36 = 46.
    return pos + 2 + 12 * static_cast<uint64_t>(n);
}

void ReadThumbnailDirectory(TiffContext& c, TSubIFDResult& scratch, uint64_t pos)
{
    scratch.ThumbLength = scratch.ThumbOffset = 0;
    scratch.Damaged = 0;
    uint16_t n = 0;
    // Bounds checks keep this reader from raising: a missing count or a cut entry sets Damaged and
    // returns, keeping any location found so far.
    if (!c.file.Contains(pos, 2)) {
        scratch.Damaged = 1;
        return;
    }
    n = c.file.U16(pos, c.littleEndian);
    bool compression6 = false;
    const uint32_t looked = std::min<uint32_t>(n, kMaxThumbnailEntries);
    for (uint32_t i = 0; i < looked; ++i) {
        const uint64_t entryPos = pos + 2 + 12 * static_cast<uint64_t>(i);
        if (!c.file.Contains(entryPos, 12)) {
            scratch.Damaged = 1;
            return;
        }
        EntryValue v(c.file, ReadTiffEntry(c.file, entryPos, c.littleEndian, c.tiffBase), c.littleEndian);
        try {
            LocationEffects(c, scratch, v, compression6);
        } catch (const ExifReadError&) {
            // An entry whose value cannot be read is skipped.
        }
    }
}

} // namespace metadata
