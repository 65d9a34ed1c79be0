#pragma once
// Maker notes built in code: a note's header, its directory and its values
// placed where that format's value offsets point, inside the Exif directory
// of a TIFF or JPEG file.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/ExifBuilder.h"

namespace notetest {

using exiftest::Bytes;

struct NoteEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    Bytes data; // in the note's byte order
    bool rawField = false; // `field` is written as the offset instead of placing `data`
    uint32_t field = 0;
};

// How value offsets inside the note count.
enum class Origin {
    kTiffBase, // from the TIFF base (most makers)
    kNote, // from the note's first byte (Fujifilm, Olympus new style, "PENTAX")
    kNikonHeader, // from the TIFF header 10 bytes into the note
    kEntry, // from the entry's own first byte (Pentax Optio 330/430, Kyocera)
};

struct NoteSpec {
    std::string header; // bytes before the directory
    bool little = true; // the note's byte order
    Origin origin = Origin::kTiffBase;
    std::vector<NoteEntry> entries;
    int countOverride = -1; // the entry count written instead of the number of entries
    // Offsets from the TIFF base written as if the note stood this much further
    // on (software that moved the note and left them); 0 where it stands.
    int32_t movedBy = 0;
    uint32_t gap = 0; // bytes between the directory's link and its first value
    bool canonFooter = false; // "II*\0" or "MM\0*" and the note's original offset at its end
};

void Put16(Bytes& b, size_t at, uint16_t v, bool little);
void Put32(Bytes& b, size_t at, uint32_t v, bool little);
// The note's bytes when it lies `noteOffset` bytes from the TIFF base.
Bytes BuildNote(const NoteSpec& spec, uint32_t noteOffset);

Bytes Shorts(bool little, std::initializer_list<uint16_t> values);
Bytes Longs(bool little, std::initializer_list<uint32_t> values);
Bytes Rationals(bool little, std::initializer_list<std::pair<uint32_t, uint32_t>> values);
Bytes Text(const std::string& s);
NoteEntry Short(uint16_t tag, std::initializer_list<uint16_t> v, bool little = true);
NoteEntry Long(uint16_t tag, std::initializer_list<uint32_t> v, bool little = true);
NoteEntry Rational(uint16_t tag, std::initializer_list<std::pair<uint32_t, uint32_t>> v, bool little = true);
NoteEntry Ascii(uint16_t tag, const std::string& s);
NoteEntry Undefined(uint16_t tag, const Bytes& data);

struct Fixture {
    const char* make;
    const char* model;
    NoteSpec note;
    bool fileLittle = true;
    bool inJpeg = false;
    bool withThumbnail = false;
    // Further Exif entries (pixel dimensions) and IFD0 entries (orientation).
    std::vector<std::pair<uint16_t, uint32_t>> exifLongs = {};
    uint16_t orientation = 0; // 0: none
    int jpegWidth = 8, jpegHeight = 8; // the frame of the JPEG file
};

// The file's bytes (a TIFF, or a JPEG with it as its Exif segment), built
// twice: once to learn where the note lands, then with its offsets filled in.
// `noteOffset` receives the note's offset from the TIFF base.
Bytes BuildNoteFile(const Fixture& f, uint32_t* noteOffset = nullptr);

} // namespace notetest
