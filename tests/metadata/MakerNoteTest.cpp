// Maker notes read through the whole reader: fixtures of each maker's note
// built in code (header, directory, values placed where that format's offsets
// point), with the value texts, sub-record items and lens ranges they give.
#include <gtest/gtest.h>

#include <cstring>

#include "metadata/ReadFixture.h"
#include "support/MakerNoteBuilder.h"

namespace {

using namespace notetest;

// Builds a whole file around the fixture's note and reads it from memory; "a.jpg" or "a.tif"
// follows f.inJpeg. noteOffset, when given, is filled by BuildNoteFile, and the entry-offset test
// below adds the block's place in the note to it.
exiftest::ReadResult ReadNote(const Fixture& f, uint32_t* noteOffset = nullptr)
{
    return exiftest::ReadMemory(BuildNoteFile(f, noteOffset), f.inJpeg ? "a.jpg" : "a.tif");
}

// Every item with `key`, values joined by "|"; "<absent>" when there is none.
std::string ValuesOf(const metadata::TMakerResult& maker, int key)
{
    // `any` tells "no item" apart from an item whose value is empty. An empty value gives ""
    // rather than "<absent>", as the Generic texts case expects for 0x0304.
    std::string joined;
    bool any = false;
    for (const metadata::TIFDItem& item : maker.Items) {
        if (item.Key != key)
            continue;
        // The first match gets no separator, so two items with values "a" and "b" give "a|b".
        joined += (any ? "|" : "") + item.Value;
        any = true;
    }
    return any ? joined : "<absent>";
}

// Key of a plain directory item: the note kind in the upper half and the tag in the lower. For
// example K(6, 0x0084) = 6·65536 + 0x84 = 0x60084. Sub-record items use other keys, such as
// 0x910019 or the small keys 0, 1, 2 and -1 in the cases below.
constexpr int K(int kind, int tag)
{
    return kind * 65536 + tag;
}

// One expected item: its key and its value text. "<absent>" means no item may have that key, and
// several items with one key are compared joined by "|".
struct Expect {
    int key;
    std::string value;
};

// A kind or lensWide of -1 leaves that check out. lensTele is only compared together with
// lensWide.
struct NoteCase {
    const char* what;
    Fixture fixture;
    std::vector<Expect> expected;
    int kind = -1; // the recognised kind, when checked
    double lensWide = -1, lensTele = -1; // when checked
};

// These headers are built with explicit lengths because they hold zero bytes, at which a
// std::string built from a plain C string would stop.
const std::string kOlympusHeader("OLYMP\0\x01\0", 8);
const std::string kNikon3Header("Nikon\0\x02\x10\0\0MM\0\x2A\0\0\0\x08", 18);
const std::string kNikon3HeaderLittle("Nikon\0\x02\x10\0\0II\x2A\0\x08\0\0\0", 18);

// Canon camera settings of `count` elements with the given elements set.
NoteEntry CanonSettings(uint32_t count, std::initializer_list<std::pair<uint32_t, uint16_t>> elements)
{
    std::vector<uint16_t> values(count, 0);
    // Element 0 holds the record's size in bytes, two per element, so 29 elements give 58.
    values[0] = static_cast<uint16_t>(count * 2);
    for (auto [i, v] : elements)
        values[i] = v;
    Bytes data(count * 2);
    for (uint32_t i = 0; i < count; ++i)
        Put16(data, 2 * i, values[i], true);
    // Tag 0x0001 of TIFF type 3 (SHORT), with one 16-bit value per element.
    return { 0x0001, 3, count, data };
}

// A zero-filled block of `length` bytes with the listed positions set. The SX55x cases use
// positions 157, 161 and 174.
Bytes PictureBlock(size_t length, std::initializer_list<std::pair<size_t, uint8_t>> bytes)
{
    Bytes b(length, 0);
    for (auto [at, v] : bytes)
        b[at] = v;
    return b;
}

// Each case builds one note and lists the items it must give. In the Casio digital-zoom cases the
// value reads as whole units of 65536 plus a fraction. So 65536 is 1 and shows "オフ", 131072+32768
// is 2.5 and shows "x2.50", and 131072+3277 shows "x2.05". 65536+65535, just under 2, rounds to
// "x2.00". In the Canon settings cases elements 24 and 23 give the wide and tele ends divided by
// element 25. Thus 7/1 and 21/1 give "7-21(mm)" and 35/10 gives 3.5 at both ends, while a divisor
// of 0 gives no range.
std::vector<NoteCase> Cases()
{
    const bool BE = false;
    // Keys written without K are sub-record items. 0x91nnnn and 0x90nnnn follow the element index
    // of the Canon settings and shot records: element 2 set to 100 gives 0x910002. Small keys such
    // as 0, 1 and 2 are positions in the Olympus special mode, Minolta and Toshiba records. -1 is
    // the SX55x picture settings, joined in block order 161, 157, 174, and a 165-byte block stops
    // before 174. Rationals with zero denominators show as fractions ("3/0", "F0/0"), except
    // Olympus zoom 0/0, which reads "1.00 倍", and exposure 7/0, which reads "EV±0". -2/3 rounds to
    // "EV-0.7".
    return {
        { "Olympus white balance",
            { "OLYMPUS", "C960",
                { kOlympusHeader, true, Origin::kTiffBase, { Short(0x1015, { 2, 5 }), Short(0x1004, { 3 }) } } },
            { { K(1, 0x1015), "4500K" }, { K(1, 0x1004), "強制" } }, 1 },
        { "Olympus white balance unknown and single",
            { "OLYMPUS", "C960",
                { kOlympusHeader, true, Origin::kTiffBase, { Short(0x1015, { 2, 9 }), Short(0x0202, { 2 }) } } },
            { { K(1, 0x1015), "Unknown (2,9)" }, { K(1, 0x0202), "スーパーマクロモード" } } },
        { "Olympus white balance of one value",
            { "OLYMPUS", "C960", { kOlympusHeader, true, Origin::kTiffBase, { Short(0x1015, { 1 }) } } },
            { { K(1, 0x1015), "オート" } } },
        { "Olympus zero denominators show the fraction",
            { "OLYMPUS", "C960",
                { kOlympusHeader, true, Origin::kTiffBase,
                    { Rational(0x0204, { { 3, 0 } }), Rational(0x1034, { { 5, 0 } }),
                        { 0x1023, 10, 1, Rationals(true, { { 7, 0 } }) } } } },
            { { K(1, 0x0204), "3/0" }, { K(1, 0x1034), "5/0" }, { K(1, 0x1023), "EV±0" } } },
        { "Olympus zoom and compression",
            { "OLYMPUS", "C960",
                { kOlympusHeader, true, Origin::kTiffBase,
                    { Rational(0x0204, { { 0, 0 } }), Rational(0x1034, { { 3, 2 } }),
                        { 0x1023, 10, 1, Rationals(true, { { static_cast<uint32_t>(-2), 3 } }) } } } },
            { { K(1, 0x0204), "1.00 倍" }, { K(1, 0x1034), "1/1.5 倍" }, { K(1, 0x1023), "EV-0.7" } } },
        { "Olympus panorama special mode",
            { "OLYMPUS", "C960", { kOlympusHeader, true, Origin::kTiffBase, { Long(0x0200, { 3, 5, 1 }) } } },
            { { 0, "パノラマモード" }, { 1, "5" }, { 2, "左から右" }, { K(1, 0x0200), "<absent>" } } },
        { "Olympus special mode of one value reads only that value",
            { "OLYMPUS", "C960", { kOlympusHeader, true, Origin::kTiffBase, { Long(0x0200, { 3 }) } } },
            { { 0, "パノラマモード" }, { 1, "<absent>" }, { 2, "<absent>" } } },
        { "SX552 picture settings",
            { "OLYMPUS", "C960",
                { kOlympusHeader, true, Origin::kTiffBase,
                    { Ascii(0x0207, std::string("SX552\0", 6)),
                        Undefined(0x0F00, PictureBlock(175, { { 161, 70 }, { 157, 99 }, { 174, 12 } })) } } },
            { { -1, "±0 (70)|Unknown(99)|青色+5 (12)" }, { K(1, 0x0207), "SX552" } } },
        { "SX553 block too short for its last positions",
            { "OLYMPUS", "C960",
                { kOlympusHeader, true, Origin::kTiffBase,
                    { Ascii(0x0207, std::string("SX553\0", 6)),
                        Undefined(0x0F00, PictureBlock(165, { { 161, 1 }, { 157, 18 } })) } } },
            { { -1, "Unknown(1)|±0 (18)" } } },
        { "Casio texts",
            { "CASIO", "QV-3000EX",
                { "", true, Origin::kTiffBase,
                    { Short(0x0018, { 12 }), Short(0x0005, { 12 }), Short(0x0019, { 11 }), Short(0x0014, { 100 }),
                        Long(0x0006, { 1200 }) } } },
            { { K(7, 0x0018), "右上" }, { K(7, 0x0005), "<absent>" }, { K(7, 0x0019), "弱" }, { K(7, 0x0014), "100" },
                { K(7, 0x0006), "1200(mm)" } },
            7 },
        { "Casio digital zoom",
            { "CASIO", "QV-3000EX", { "", true, Origin::kTiffBase, { Long(0x000A, { 65536 }), Long(0x0001, { 1 }) } } },
            { { K(7, 0x000A), "オフ" }, { K(7, 0x0001), "1" } } },
        { "Casio digital zoom",
            { "CASIO", "QV-3000EX", { "", true, Origin::kTiffBase, { Long(0x000A, { 131072 + 32768 }) } } },
            { { K(7, 0x000A), "x2.50" } } },
        { "Casio digital zoom hundredths keep two digits",
            { "CASIO", "QV-3000EX", { "", true, Origin::kTiffBase, { Long(0x000A, { 131072 + 3277 }) } } },
            { { K(7, 0x000A), "x2.05" } } },
        { "Casio digital zoom of 100 hundredths carries",
            { "CASIO", "QV-3000EX", { "", true, Origin::kTiffBase, { Long(0x000A, { 65536 + 65535 }) } } },
            { { K(7, 0x000A), "x2.00" } } },
        { "Canon camera settings and lens",
            { "Canon", "Canon PowerShot S40",
                { "", true, Origin::kTiffBase,
                    { CanonSettings(29,
                        { { 1, 2 }, { 13, 32767 }, { 14, 0xFFFF }, { 16, 0 }, { 24, 7 }, { 23, 21 }, { 25, 1 },
                            { 28, 1 } }) } } },
            { { 0x910001, "オフ" }, { 0x91000D, "<absent>" }, { 0x91000E, "低" }, { 0x910010, "<absent>" },
                { 0x910019, "7-21(mm)" }, { 0x91001C, "発光" } },
            8, 7, 21 },
        { "Canon lens of equal ends",
            { "Canon", "Canon PowerShot S40",
                { "", true, Origin::kTiffBase, { CanonSettings(26, { { 24, 35 }, { 23, 35 }, { 25, 10 } }) } } },
            { { 0x910019, "3.5(mm)" } }, 8, 3.5, 3.5 },
        { "Canon focal units 0 give no lens",
            { "Canon", "Canon PowerShot S40",
                { "", true, Origin::kTiffBase, { CanonSettings(26, { { 24, 7 }, { 23, 21 }, { 25, 0 } }) } } },
            { { 0x910019, "<absent>" } }, 8, 0, 0 },
        { "Canon record shorter than its named elements",
            { "Canon", "Canon PowerShot S40",
                { "", true, Origin::kTiffBase,
                    { CanonSettings(3, { { 1, 1 }, { 2, 100 } }), Ascii(0x0006, "IMG:PowerShot S40 JPEG") } } },
            { { 0x910001, "オン" }, { 0x910002, "10秒" }, { 0x910003, "<absent>" },
                { K(8, 0x0006), "IMG:PowerShot S40 JPEG" } } },
        { "Canon shot information",
            { "Canon", "Canon PowerShot S40",
                { "", true, Origin::kTiffBase,
                    { { 0x0004, 3, 16, Shorts(true, { 32, 0, 0, 0, 0, 0, 0, 9, 0, 0, 6, 0, 0, 0, 0, 65524 }) } } } },
            { { 0x900007, "5200K" }, { 0x90000A, "6" }, { 0x90000F, "-0.33 EV" } } },
        { "Canon note in the other byte order than the file",
            { "Canon", "Canon PowerShot S40",
                { "", true, Origin::kTiffBase, { Ascii(0x0006, "IMG:A"), Short(0x0008, { 7 }) } }, BE },
            { { K(8, 0x0006), "IMG:A" }, { K(8, 0x0008), "7" } } },
        { "Canon DIGITAL REBEL notes are Canon notes",
            { "Canon", "Canon EOS DIGITAL REBEL", { "", true, Origin::kTiffBase, { Short(0x0008, { 7 }) } } },
            { { K(8, 0x0008), "7" } }, 8 },
        { "Nikon lens information",
            { "NIKON", "E995",
                { "", true, Origin::kTiffBase,
                    { Rational(0x0084, { { 18, 1 }, { 55, 1 }, { 35, 10 }, { 56, 10 } }), Short(0x0002, { 1, 200 }),
                        { 0x000B, 8, 1, Shorts(true, { static_cast<uint16_t>(-2) }) },
                        { 0x0092, 8, 1, Shorts(true, { 3 }) }, { 0x0089, 1, 1, Bytes { 2 } },
                        Undefined(0x0088, Bytes { 1, 3, 0, 0 }) } } },
            { { K(6, 0x0084), "18.0-55.0(mm)  F3.5-F5.6" }, { K(6, 0x0002), "200 (増感あり)" }, { K(6, 0x000B), "-2" },
                { K(6, 0x0092), "3 (標準)" }, { K(6, 0x0089), "セルフタイマー" },
                { K(6, 0x0088), "シングルエリアAF (左)" } },
            6, 18, 55 },
        { "Nikon manual lens with 0/0 apertures",
            { "NIKON", "E995",
                { "", true, Origin::kTiffBase, { Rational(0x0084, { { 50, 1 }, { 50, 1 }, { 0, 0 }, { 0, 0 } }) } } },
            { { K(6, 0x0084), "50.0-50.0(mm)  F0/0-F0/0" } }, 6, 50, 50 },
        { "Nikon lens with zero focal denominators sets no range",
            { "NIKON", "E995",
                { "", true, Origin::kTiffBase, { Rational(0x0084, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }) } } },
            { { K(6, 0x0084), "0/0-0/0(mm)  F0/0-F0/0" } }, 6, 0, 0 },
        { "Nikon data version 0100 names the thumbnail",
            { "NIKON", "E990",
                { "", true, Origin::kTiffBase, { Undefined(0x0001, Bytes { 0, 1, 0, 0 }), Long(0x0011, { 1234 }) } } },
            { { K(6, 0x0001), "0100" }, { K(6, 0x0011), "Offset:1234 JPEG形式" } } },
        { "Nikon header note zoom with zero denominator",
            { "NIKON", "E5700",
                { std::string("Nikon\0\x01\0", 8), true, Origin::kTiffBase,
                    { Rational(0x000A, { { 2, 0 } }), Short(0x0007, { 6 }), Long(0x0F00, { 0xBEEF }) } } },
            { { K(5, 0x000A), "2/0" }, { K(5, 0x0007), "スピードライト" }, { K(5, 0x0F00), "0000BEEF" } }, 5 },
        { "Nikon type 3 note in a little-endian file",
            { "NIKON CORPORATION", "NIKON D70",
                { kNikon3Header, BE, Origin::kNikonHeader,
                    { Undefined(0x0001, Text("0210")), Ascii(0x0005, "AUTO        "),
                        Rational(0x0084, { { 18, 1 }, { 70, 1 }, { 35, 10 }, { 45, 10 } }, BE) } } },
            { { K(6, 0x0001), "0210" }, { K(6, 0x0005), "AUTO" }, { K(6, 0x0084), "18.0-70.0(mm)  F3.5-F4.5" } }, 6, 18,
            70 },
        { "Nikon D100 type 3 note under the D1 model test",
            { "NIKON CORPORATION", "NIKON D100",
                { kNikon3HeaderLittle, true, Origin::kNikonHeader, { Ascii(0x0005, "CLOUDY      ") } }, BE },
            { { K(6, 0x0005), "CLOUDY" } }, 6 },
        { "Olympus new style",
            { "OLYMPUS IMAGING CORP.", "E-M5",
                { std::string("OLYMPUS\0II\x03\0", 12), true, Origin::kNote,
                    { Short(0x1015, { 2, 6 }), Ascii(0x0207, "CAMERA-X") } },
                BE },
            { { K(1, 0x1015), "5500K" }, { K(1, 0x0207), "CAMERA-X" } }, 1 },
        { "OM System",
            { "OM Digital Solutions", "OM-1",
                { std::string("OM SYSTEM\0\0\0II\x04\0", 16), true, Origin::kNote, { Ascii(0x0207, "OM-1 BODY") } } },
            { { K(1, 0x0207), "OM-1 BODY" } }, 1 },
        { "Casio QVC note under a Casio make",
            { "CASIO COMPUTER CO.,LTD.", "EX-Z750",
                { std::string("QVC\0\0\0", 6), BE, Origin::kTiffBase,
                    { Short(0x0008, { 2 }, BE), Ascii(0x0001, "unnamed text") } },
                BE },
            { { K(27, 0x0008), "2" }, { K(27, 0x0001), "unnamed text" } }, 27 },
        { "Casio QVC note moved by software",
            { "CASIO COMPUTER CO.,LTD.", "EX-Z750",
                { std::string("QVC\0\0\0", 6), BE, Origin::kTiffBase,
                    { Short(0x0008, { 2 }, BE), Ascii(0x0001, "moved text") }, -1, 88 },
                BE },
            { { K(27, 0x0001), "moved text" } }, 27 },
        { "Casio QVC note whose values stand 16 bytes behind the directory",
            { "CASIO COMPUTER CO.,LTD.", "EX-Z750",
                { std::string("QVC\0\0\0", 6), BE, Origin::kTiffBase, { Ascii(0x0001, "after a gap") }, -1, 0, 12 },
                BE },
            { { K(27, 0x0001), "after a gap" } }, 27 },
        { "Pentax AOC note moved by software",
            { "PENTAX Corporation", "PENTAX K10D",
                { std::string("AOC\0MM", 6), BE, Origin::kTiffBase, { Ascii(0x0229, "1234567890") }, -1, -40 }, BE },
            { { K(26, 0x0229), "1234567890" } }, 26 },
        { "Ricoh Caplio note with a mixed-case header",
            { "RICOH", "Caplio Pro G3",
                { std::string("Ricoh\0\0\0", 8), true, Origin::kTiffBase, { Short(0x0005, { 3 }) } } },
            { { K(20, 0x0005), "3" } }, 20 },
        { "Pentax AOC note",
            { "PENTAX Corporation", "PENTAX K10D",
                { std::string("AOC\0MM", 6), BE, Origin::kTiffBase,
                    { { 0x0000, 1, 4, Bytes { 3, 0, 0, 0 } }, Short(0x0001, { 0 }, BE) } } },
            { { K(26, 0x0000), "3" }, { K(26, 0x0001), "0" } }, 26 },
        { "Pentax note with offsets from the note",
            { "RICOH IMAGING COMPANY, LTD.", "PENTAX K-3",
                { std::string("PENTAX \0II", 10), true, Origin::kNote, { Ascii(0x0229, "1234567890") } } },
            { { K(26, 0x0229), "1234567890" } }, 26 },
        { "Fujifilm note in a big-endian TIFF",
            { "FUJIFILM", "FinePix",
                { std::string("FUJIFILM\x0C\0\0\0", 12), true, Origin::kNote,
                    { Ascii(0x1000, "NORMAL "), Short(0x1002, { 256 }), Short(0x1031, { 512 }) } },
                BE },
            { { K(12, 0x1000), "NORMAL" }, { K(12, 0x1002), "晴天" }, { K(12, 0x1031), "シャッター速度優先AE" } }, 12 },
        { "Fujifilm note in a JPEG",
            { "FUJIFILM", "FinePix",
                { std::string("FUJIFILM\x0C\0\0\0", 12), true, Origin::kNote, { Ascii(0x1000, "FINE    ") } }, true,
                true },
            { { K(12, 0x1000), "FINE" } }, 12 },
        { "Minolta camera settings",
            { "Minolta Co., Ltd.", "DiMAGE 7",
                { "", BE, Origin::kTiffBase,
                    { Undefined(0x0001, Longs(false, { 0, 2, 0, 4, 0, 0, 0, 0 })), Undefined(0x0000, Text("MLT0")) } },
                BE },
            { { 1, "S (シャッター速度優先モード)" }, { 3, "蛍光灯" }, { 11, "<absent>" }, { K(18, 0x0000), "MLT0" },
                { K(18, 0x0001), ",00000000,00000002,00000000,00000004,00000000,00000000,00000000,00000000" } },
            18 },
        { "Toshiba note",
            { "TOSHIBA", "PDR-M60", { std::string("\x01\x02\x05\x00\x00", 5), true, Origin::kTiffBase, {} } },
            { { 0, "FULL" }, { 1, "[★★★] FINE (1/2)" }, { 2, "Unknown (05)" } }, 10 },
        { "Toshiba note that begins with its name",
            { "TOSHIBA", "PDR-M60", { "TOSHIBA\0", true, Origin::kTiffBase, {} } }, { { 0, "<absent>" } }, 10 },
        { "Generic texts",
            { "SANYO Electric Co.,Ltd.", "VPC",
                { std::string("SANYO\0\x01\0", 8), true, Origin::kTiffBase,
                    { Short(0x0202, { 1 }), { 0x0300, 8, 2, Shorts(true, { static_cast<uint16_t>(-5), 7 }) },
                        { 0x0301, 9, 1, Longs(true, { static_cast<uint32_t>(-9) }) },
                        { 0x0302, 4, 1001, Bytes(4004, 0) }, Undefined(0x0303, Bytes(10, 0)),
                        { 0x0304, 6, 1, Bytes { 1 } }, Rational(0x0305, { { 1, 3 }, { 2, 0 } }) } } },
            { { K(3, 0x0202), "マクロ" }, { K(3, 0x0300), "-5,7" }, { K(3, 0x0301), "-9" },
                { K(3, 0x0302), "4004Bytes" }, { K(3, 0x0304), "" }, { K(3, 0x0305), "1/3,2/0" } },
            3 },
    };
}

TEST(MakerNote, VendorTextsSubRecordsAndModernFormats)
{
    // Each case is read on its own, and its text `what` is attached to every failure it causes.
    for (const NoteCase& c : Cases()) {
        exiftest::ReadResult r = ReadNote(c.fixture);
        // ASSERT stops the whole test at the first case whose read throws, so later cases do not
        // run.
        ASSERT_FALSE(r.raised) << c.what;
        const metadata::TMakerResult& maker = r.exif.Maker;
        // Every case here is well formed, so none may count as damaged.
        EXPECT_EQ(maker.Damaged, 0) << c.what;
        if (c.kind >= 0) {
            // Only cases that name a kind check which note kind the reader recognised from make,
            // model and header.
            EXPECT_EQ(r.exif.MakerNoteKind, c.kind) << c.what;
        }
        for (const Expect& e : c.expected)
            EXPECT_EQ(ValuesOf(maker, e.key), e.value) << c.what << ", key " << std::hex << e.key;
        // The lens range is compared only where a case sets lensWide, within EXPECT_DOUBLE_EQ's
        // rounding tolerance. 35/10 must come out as 3.5.
        if (c.lensWide >= 0) {
            EXPECT_DOUBLE_EQ(maker.LensWide, c.lensWide) << c.what;
            EXPECT_DOUBLE_EQ(maker.LensTele, c.lensTele) << c.what;
        }
        // No item may be nameless in any case, sub-record items included.
        for (const metadata::TIFDItem& item : maker.Items)
            EXPECT_FALSE(item.Name.empty()) << c.what;
    }
}

// Pentax Optio 330/430 and Kyocera notes count value offsets from the entry
// that holds them: the PrintIM block is found there and shown from the TIFF base.
TEST(MakerNote, EntryBasedOffsetsOfPentaxOptioAndKyocera)
{
    // A PrintIM block of 8 header bytes plus 116 more, 124 bytes in all, matching the "(124byte)"
    // the item must show.
    const Bytes printIm = Text(std::string("PrintIM\0", 8) + std::string(116, '\x05'));
    // headerLength is the size of the note header in front of the directory: 0 for Pentax and 22
    // for Kyocera.
    struct Case {
        const char* what;
        Fixture fixture;
        int kind;
        size_t headerLength;
    };
    const Case cases[] = {
        { "Pentax Optio 330",
            { "Asahi Optical Co.,Ltd", "PENTAX Optio 330",
                { "", true, Origin::kEntry,
                    { Short(0x0001, { 1 }), Undefined(0x0E00, printIm), Ascii(0x0E01, "a text") } } },
            19, 0 },
        { "Kyocera",
            { "KYOCERA", "FINECAM S3",
                { std::string("KYOCERA            \0\0\0", 22), true, Origin::kEntry,
                    { Undefined(0x0E00, printIm), Ascii(0x0E01, "a text") } } },
            24, 22 },
    };
    // Both notes count their value offsets from the entry rather than from the TIFF base or the
    // note.
    for (const Case& c : cases) {
        // Filled by BuildNoteFile through ReadNote. The expected offset is l plus the block's
        // place within the note.
        uint32_t l = 0;
        const exiftest::ReadResult r = ReadNote(c.fixture, &l);
        // A wrong kind would make every key below wrong, so the case stops here.
        ASSERT_EQ(r.exif.MakerNoteKind, c.kind) << c.what;
        // The block follows the directory (and its 4-byte link) in the note.
        const size_t block = c.headerLength + 2 + 12 * c.fixture.note.entries.size() + 4;
        // Pentax: 0 + 2 + 3·12 + 4 = 42 bytes into the note. Kyocera: 22 + 2 + 2·12 + 4 = 52. The
        // item must show that place counted from the TIFF base.
        EXPECT_EQ(ValuesOf(r.exif.Maker, K(c.kind, 0x0E00)), "Offset:" + std::to_string(l + block) + " (124byte)")
            << c.what;
        // A text after the block must still be found through the same entry-based offsets.
        EXPECT_EQ(ValuesOf(r.exif.Maker, K(c.kind, 0x0E01)), "a text") << c.what;
    }
}

// Long undefined values show their first bytes in hexadecimal, then the count.
TEST(MakerNote, HexRowsAreCut)
{
    // Bytes run 00, 01, … FF and then repeat, so the shown part ends with byte 255, FF.
    Bytes data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    // Tag 0x000D has no text of its own in the Nikon note, so the bytes are shown in hex.
    const Fixture f { "NIKON", "E995", { "", true, Origin::kTiffBase, { Undefined(0x000D, data) } } };
    const std::string text = ValuesOf(ReadNote(f).exif.Maker, K(6, 0x000D));
    // rfind starting at position 0 only tests that the text begins with 000102.
    EXPECT_EQ(text.rfind("000102", 0), 0u) << text;
    // 256 bytes at two hex digits each make 512 characters, followed by the ellipsis and the full
    // byte count.
    EXPECT_EQ(text.size(), 2 * 256 + std::string("…(1000byte)").size()) << text;
    // 2·255 = 510 skips the first 255 bytes, leaving byte 255 as "FF" right before the tail.
    EXPECT_EQ(text.substr(2 * 255), "FF…(1000byte)");
}

TEST(MakerNote, NamesFromTheTablesAndUnknownNames)
{
    const Fixture f { "Canon", "Canon PowerShot S40",
        { "", true, Origin::kTiffBase, { Ascii(0x0006, "IMG:X"), Short(0x7777, { 1 }), CanonSettings(3, {}) } } };
    const exiftest::ReadResult r = ReadNote(f);
    // Name of the first item with the key, or "<absent>", in the way MakerValue in the corpus test
    // returns values.
    const auto nameOf = [&](int key) {
        for (const metadata::TIFDItem& item : r.exif.Maker.Items)
            if (item.Key == key)
                return item.Name;
        return std::string("<absent>");
    };
    // A known tag takes its name from the Canon table.
    EXPECT_EQ(nameOf(K(8, 0x0006)), "CanonImageType");
    // An unknown tag's name carries the tag in hex, then the TIFF type and count: SHORT (3) and
    // one value.
    EXPECT_EQ(nameOf(K(8, 0x7777)), "Unknown (7777)3,1");
    // The camera-settings record keeps no name of its own; its elements are named items.
    EXPECT_EQ(nameOf(K(8, 0x0001)), "Unknown (0001)3,3");
    // Element 2 is named from the table even though the record's three elements are all zero.
    EXPECT_EQ(nameOf(0x910002), "セルフタイマ");
}

TEST(MakerNote, ADamagedNoteCostsNothingElseOfTheFile)
{
    // Entry 0x0007, between two good entries, is the fault: 50 ASCII characters with no data,
    // built with 0x7FFFFFF0 in the entry.
    Fixture f { "Canon", "Canon PowerShot S40",
        { "", true, Origin::kTiffBase,
            { Ascii(0x0006, "IMG:X"), { 0x0007, 2, 50, {}, true, 0x7FFFFFF0 }, Short(0x0008, { 7 }) } } };
    // A thumbnail is added so the test can show that the damaged note does not cost it.
    f.withThumbnail = true;
    // The same checks run with the file built as a TIFF and as a JPEG.
    for (bool inJpeg : { false, true }) {
        f.inJpeg = inJpeg;
        const exiftest::ReadResult r = ReadNote(f);
        ASSERT_FALSE(r.raised);
        EXPECT_EQ(r.exif.Maker.Damaged, 1);
        // Entry 0x0006 comes before the fault, so its item survives.
        EXPECT_EQ(ValuesOf(r.exif.Maker, K(8, 0x0006)), "IMG:X") << "items before the fault are kept";
        // Reading stops at the fault, so entry 0x0008 after it is lost.
        EXPECT_EQ(ValuesOf(r.exif.Maker, K(8, 0x0008)), "<absent>");
        // 271 is the standard Make tag and 36867 Exif DateTimeOriginal. Both directories read in
        // full despite the broken note.
        EXPECT_EQ(exiftest::ValueOf(r.exif.Main.Items, 271), "Canon");
        EXPECT_EQ(exiftest::ValueOf(r.exif.Exif.Items, 36867), "2003:01:02 03:04:05");
        EXPECT_EQ(r.exif.HasThumbnail, -1);
        // The thumbnail is still decoded, at its 16-pixel width.
        EXPECT_EQ(r.thumbnail.Width(), 16);
    }
}

TEST(MakerNote, ImplausibleDirectoriesGiveNoItems)
{
    struct Case {
        const char* what;
        Fixture fixture;
    };
    // Each case's trailing number is the directory count: 2000 entries cannot fit in the note,
    // 0x6000 cannot fit in the file, and 0x4949 is 18761. The third case instead uses only types 0
    // and 13, outside the TIFF types used elsewhere.
    const Case cases[] = {
        { "count beyond the note",
            { "NIKON CORPORATION", "NIKON D70",
                { kNikon3HeaderLittle, true, Origin::kNikonHeader, { Short(0x0002, { 0, 100 }) }, 2000 } } },
        { "count beyond the file",
            { "Canon", "Canon PowerShot S40", { "", true, Origin::kTiffBase, { Short(0x0008, { 7 }) }, 0x6000 } } },
        { "entries of unknown types only",
            { "Canon", "Canon PowerShot S40",
                { "", true, Origin::kTiffBase, { { 0x0008, 0, 1, Bytes { 1 } }, { 0x0009, 13, 1, Bytes { 1 } } } } } },
        { "a count of 18761 (\"II\" read as the count)",
            { "OLYMPUS", "C960", { kOlympusHeader, true, Origin::kTiffBase, { Short(0x1015, { 1 }) }, 0x4949 } } },
    };
    for (const Case& c : cases) {
        // The reader must neither throw nor keep a single entry of such a directory.
        const exiftest::ReadResult r = ReadNote(c.fixture);
        ASSERT_FALSE(r.raised) << c.what;
        // A directory judged implausible is dropped as a whole, and it is not counted as damage.
        EXPECT_EQ(r.exif.Maker.Count, 0) << c.what;
        EXPECT_EQ(r.exif.Maker.Damaged, 0) << c.what;
    }
}

TEST(MakerNote, WholeNoteTextsOfAnImpossibleLengthAreEmpty)
{
    // Both makes get a maker note of TIFF type 7 (UNDEFINED) that claims 0x7FFFFFFF bytes, far
    // more than the file holds.
    for (const char* make : { "RICOH", "TOSHIBA" }) {
        exiftest::TiffBuilder tiff;
        tiff.ifd0.Ascii(271, make);
        tiff.withExif = true;
        // Tag 37500 is the Exif MakerNote tag.
        tiff.exif.Raw(37500, 7, 0x7FFFFFFF, 8);
        const exiftest::ReadResult r = exiftest::ReadTiff(tiff);
        ASSERT_FALSE(r.raised) << make;
        // The note's text is empty instead of reaching past the end of the file, and no maker
        // items come out.
        EXPECT_EQ(exiftest::ValueOf(r.exif.Exif.Items, 37500), "") << make;
        EXPECT_EQ(r.exif.Maker.Count, 0) << make;
    }
}

TEST(MakerNote, AtMost101ItemsAreKept)
{
    Fixture f { "Canon", "Canon PowerShot S40", { "", true, Origin::kTiffBase, {} } };
    // 120 entries with tags 0x1000 to 0x1077, each holding its own tag as its value.
    for (uint16_t tag = 0x1000; tag < 0x1000 + 120; ++tag)
        f.note.entries.push_back(Short(tag, { tag }));
    const exiftest::ReadResult r = ReadNote(f);
    // The cap is 101 items, taken in directory order.
    ASSERT_EQ(r.exif.Maker.Count, 101);
    // The last kept item is the 101st entry, tag 0x1000 + 100; the 19 after it are dropped.
    EXPECT_EQ(r.exif.Maker.Items.back().Key, K(8, 0x1000 + 100));
}

} // namespace
