#include "support/MakerNoteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace notetest {

void Put16(Bytes& b, size_t at, uint16_t v, bool little)
{
    b[at] = static_cast<uint8_t>(little ? v : v >> 8);
    b[at + 1] = static_cast<uint8_t>(little ? v >> 8 : v);
}

void Put32(Bytes& b, size_t at, uint32_t v, bool little)
{
    Put16(b, at + (little ? 0 : 2), static_cast<uint16_t>(v), little);
    Put16(b, at + (little ? 2 : 0), static_cast<uint16_t>(v >> 16), little);
}

Bytes BuildNote(const NoteSpec& spec, uint32_t noteOffset)
{
    Bytes b(spec.header.begin(), spec.header.end());
    const size_t dir = b.size();
    const size_t n = spec.entries.size();
    b.resize(dir + 2 + 12 * n + 4 + spec.gap, 0);
    Put16(b, dir, static_cast<uint16_t>(spec.countOverride >= 0 ? spec.countOverride : n), spec.little);
    for (size_t i = 0; i < n; ++i) {
        const NoteEntry& e = spec.entries[i];
        const size_t at = dir + 2 + 12 * i;
        Put16(b, at, e.tag, spec.little);
        Put16(b, at + 2, e.type, spec.little);
        Put32(b, at + 4, e.count, spec.little);
        if (e.rawField) {
            Put32(b, at + 8, e.field, spec.little);
        } else if (e.data.size() <= 4) {
            std::copy(e.data.begin(), e.data.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        } else {
            const size_t pos = b.size();
            b.insert(b.end(), e.data.begin(), e.data.end());
            if (b.size() % 2)
                b.push_back(0);
            const uint32_t shift = spec.origin == Origin::kTiffBase ? noteOffset + spec.movedBy : 0;
            const uint32_t back = spec.origin == Origin::kNikonHeader ? 10 : spec.origin == Origin::kEntry ? at : 0;
            Put32(b, at + 8, static_cast<uint32_t>(pos) + shift - static_cast<uint32_t>(back), spec.little);
        }
    }
    if (spec.canonFooter) {
        const size_t at = b.size();
        b.resize(at + 8);
        std::memcpy(b.data() + at, spec.little ? "II*\0" : "MM\0*", 4);
        Put32(b, at + 4, noteOffset + spec.movedBy, spec.little);
    }
    return b;
}

namespace {

// 16- or 32-bit values in the given byte order.
template <class T> Bytes Values(bool little, std::initializer_list<T> values)
{
    Bytes b(values.size() * sizeof(T));
    size_t at = 0;
    for (T v : values) {
        if constexpr (sizeof(T) == 2)
            Put16(b, at, v, little);
        else
            Put32(b, at, v, little);
        at += sizeof(T);
    }
    return b;
}

} // namespace

Bytes Shorts(bool little, std::initializer_list<uint16_t> values)
{
    return Values(little, values);
}

Bytes Longs(bool little, std::initializer_list<uint32_t> values)
{
    return Values(little, values);
}

Bytes Rationals(bool little, std::initializer_list<std::pair<uint32_t, uint32_t>> values)
{
    Bytes b;
    for (auto [n, d] : values) {
        Bytes r = Longs(little, { n, d });
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

NoteEntry Short(uint16_t tag, std::initializer_list<uint16_t> v, bool little)
{
    return { tag, 3, static_cast<uint32_t>(v.size()), Shorts(little, v) };
}

NoteEntry Long(uint16_t tag, std::initializer_list<uint32_t> v, bool little)
{
    return { tag, 4, static_cast<uint32_t>(v.size()), Longs(little, v) };
}

NoteEntry Rational(uint16_t tag, std::initializer_list<std::pair<uint32_t, uint32_t>> v, bool little)
{
    return { tag, 5, static_cast<uint32_t>(v.size()), Rationals(little, v) };
}

NoteEntry Ascii(uint16_t tag, const std::string& s)
{
    return { tag, 2, static_cast<uint32_t>(s.size()), Text(s) };
}

NoteEntry Undefined(uint16_t tag, const Bytes& data)
{
    return { tag, 7, static_cast<uint32_t>(data.size()), data };
}

Bytes BuildNoteFile(const Fixture& f, uint32_t* noteOffset)
{
    const auto build = [&](uint32_t noteOffset) {
        exiftest::TiffBuilder tiff(f.fileLittle);
        if (*f.make)
            tiff.ifd0.Ascii(271, f.make);
        if (*f.model)
            tiff.ifd0.Ascii(272, f.model);
        tiff.withExif = true;
        tiff.exif.Rational(37386, { { 16, 1 } });
        tiff.exif.Undefined(37500, BuildNote(f.note, noteOffset));
        tiff.exif.Ascii(36867, "2003:01:02 03:04:05");
        for (const auto& [tag, value] : f.exifLongs)
            tiff.exif.Long(tag, { value });
        if (f.orientation != 0)
            tiff.ifd0.Short(274, { f.orientation });
        if (f.withThumbnail) {
            tiff.exif.Undefined(36864, Text("0220"));
            tiff.withIfd1 = true;
            tiff.thumbnailJpeg = exiftest::EncodeJpeg(16, 12);
        }
        return tiff.Build();
    };
    const uint32_t l = build(0).valueOffsets.at({ 1, 37500 });
    const exiftest::BuiltTiff built = build(l);
    EXPECT_EQ(built.valueOffsets.at({ 1, 37500 }), l);
    if (noteOffset)
        *noteOffset = l;
    if (f.inJpeg)
        return exiftest::JpegBuilder().Exif(built.bytes).Frame(f.jpegWidth, f.jpegHeight).Build();
    return built.bytes;
}

} // namespace notetest
