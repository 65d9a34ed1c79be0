// Focus points read from makers' notes built in code (Canon, Nikon, Sony,
// Olympus, Pentax, Fujifilm): their places in the camera's frame, in focus,
// selected or inactive, layouts that are only named, records cut short; and
// the fitting and turning into a picture's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "metadata/FocusPoints.h"
#include "support/MakerNoteBuilder.h"
#include "support/TestSupport.h"

namespace {

using namespace notetest;
using metadata::FocusLayout;
using metadata::FocusPoints;

FocusPoints ReadPoints(const Fixture& f)
{
    testsupport::TempDir dir;
    const auto path = dir.Path() / (f.inJpeg ? "a.jpg" : "a.tif");
    testsupport::WriteFile(path, BuildNoteFile(f));
    return metadata::ReadFocusPoints(path.string());
}

// Each point as "x,y,w,h" (rounded) followed by "F" in focus and "S" selected, joined by " ".
std::string Places(const FocusPoints& p)
{
    std::ostringstream out;
    for (const metadata::FocusPoint& f : p.points) {
        if (out.tellp() > 0)
            out << " ";
        out << std::lround(f.x) << "," << std::lround(f.y) << "," << std::lround(f.w) << "," << std::lround(f.h)
            << (f.inFocus ? "F" : "") << (f.selected ? "S" : "");
    }
    return out.str();
}

// Each named point as its name with "F" and "S", joined by " ".
std::string Names(const FocusPoints& p)
{
    std::string out;
    for (const metadata::FocusPoint& f : p.points)
        out += (out.empty() ? "" : " ") + f.name + (f.inFocus ? "F" : "") + (f.selected ? "S" : "");
    return out;
}

// A record of signed 16-bit values as a SHORT entry (two's complement).
NoteEntry Record(uint16_t tag, std::vector<int> values)
{
    Bytes data;
    for (int v : values) {
        data.push_back(static_cast<uint8_t>(v & 0xFF));
        data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return { tag, 3, static_cast<uint32_t>(values.size()), data };
}

// Canon AF information 2 of three points in a 6000 × 4000 frame: widths 200,
// heights 100, x -1000, 0, 1000 and y 500, 0, -500 from the centre; point 1 in
// focus; `selected` the mask (EOS) or the primary point's place (PowerShot).
NoteEntry CanonAfInfo2(uint16_t tag, int selected, bool eos)
{
    std::vector<int> v
        = { 0, 2, 3, 3, 6000, 4000, 6000, 4000, 200, 200, 200, 100, 100, 100, -1000, 0, 1000, 500, 0, -500, 0b010 };
    if (eos) {
        v.push_back(selected);
    } else {
        v.insert(v.end(), { 0, 0, selected });
    }
    v[0] = static_cast<int>(v.size() * 2);
    return Record(tag, v);
}

Fixture Canon(const char* model, std::vector<NoteEntry> entries)
{
    return { "Canon", model, { "", true, Origin::kTiffBase, std::move(entries) } };
}

TEST(FocusPoints, CanonRecordsPlaceEveryPoint)
{
    struct Case {
        const char* what;
        Fixture fixture;
        std::string places;
        double width, height;
    };
    // The PowerShot record is the one a DIGITAL IXUS 400 wrote: nine points,
    // the fourth in focus and primary, its frame 2272 × 212.
    const Case cases[] = {
        { "EOS: y upwards, the selected mask", Canon("Canon EOS 7D", { CanonAfInfo2(0x0026, 0b001, true) }),
            "1900,1450,200,100S 2900,1950,200,100F 3900,2450,200,100", 6000, 4000 },
        { "PowerShot: y downwards, the primary point", Canon("Canon PowerShot G12", { CanonAfInfo2(0x0026, 2, false) }),
            "1900,2450,200,100 2900,1950,200,100F 3900,1450,200,100S", 6000, 4000 },
        { "AF information 3 reads as 2", Canon("Canon EOS M", { CanonAfInfo2(0x003C, 0b100, true) }),
            "1900,1450,200,100 2900,1950,200,100F 3900,2450,200,100S", 6000, 4000 },
        { "older record",
            Canon("Canon DIGITAL IXUS 400",
                { Record(0x0012,
                    { 9, 9, 2272, 1704, 2272, 212, 409, 38, -410, 0, 410, -410, 0, 410, -410, 0, 410, -41, -41, -41, 0,
                        0, 0, 41, 41, 41, 8, 3 }) }),
            "522,46,409,38 932,46,409,38 1342,46,409,38 522,87,409,38FS 932,87,409,38 1342,87,409,38 522,128,409,38 "
            "932,128,409,38 1342,128,409,38",
            2272, 212 },
    };
    for (const Case& c : cases) {
        const FocusPoints p = ReadPoints(c.fixture);
        EXPECT_EQ(p.layout, FocusLayout::Known) << c.what;
        EXPECT_EQ(Places(p), c.places) << c.what;
        EXPECT_EQ(p.width, c.width) << c.what;
        EXPECT_EQ(p.height, c.height) << c.what;
    }
}

TEST(FocusPoints, CanonThreePointsPlaceOnlyTheCentre)
{
    // Camera settings element 19 (the point chosen) and shot information element 14 (the points in focus).
    const auto settings = [](int chosen) {
        std::vector<int> v(29, 0);
        v[0] = 58;
        v[19] = chosen;
        return Record(0x0001, v);
    };
    const auto shot = [](int inFocus) {
        std::vector<int> v(29, 0);
        v[0] = 58;
        v[14] = inFocus;
        return Record(0x0004, v);
    };
    const FocusPoints centre = ReadPoints(Canon("Canon PowerShot S40", { settings(0x3003), shot(0x3002) }));
    EXPECT_EQ(centre.layout, FocusLayout::Known);
    EXPECT_EQ(Names(centre), "CenterFS");
    EXPECT_EQ(Places(centre), "1,1,0,0FS"); // the centre of a unit frame, rounded
    EXPECT_DOUBLE_EQ(centre.points[0].x, 0.5);

    const FocusPoints sides = ReadPoints(Canon("Canon PowerShot S40", { settings(0x3001), shot(0x3005) }));
    EXPECT_EQ(sides.layout, FocusLayout::Unknown);
    EXPECT_EQ(Names(sides), "LeftF RightF");
    EXPECT_EQ(sides.model, "Canon PowerShot S40");

    const FocusPoints manual = ReadPoints(Canon("Canon PowerShot S40", { settings(0x3000), shot(0x3000) }));
    EXPECT_EQ(manual.layout, FocusLayout::None);
}

TEST(FocusPoints, CanonRecordsCutShortOrEmptyPlaceNothing)
{
    NoteEntry cut = CanonAfInfo2(0x0026, 1, true);
    cut.data.resize(30); // the arrays end before the in-focus mask
    cut.count = 15;
    NoteEntry noFrame = CanonAfInfo2(0x0026, 1, true);
    noFrame.data[12] = noFrame.data[13] = 0; // AF frame width 0
    NoteEntry huge = CanonAfInfo2(0x0026, 1, true);
    huge.data[4] = 0xFF; // 65535 points declared
    huge.data[5] = 0xFF;
    for (const NoteEntry& entry : { cut, noFrame, huge })
        EXPECT_EQ(ReadPoints(Canon("Canon EOS 7D", { entry })).layout, FocusLayout::None);
}

const std::string kNikonHeader("Nikon\0\x02\x10\0\0MM\0\x2A\0\0\0\x08", 18);

Fixture Nikon(const char* model, std::vector<NoteEntry> entries)
{
    return { "NIKON CORPORATION", model, { kNikonHeader, false, Origin::kNikonHeader, std::move(entries) } };
}

// AF information 2 of `length` bytes: version, then bytes at their offsets.
NoteEntry NikonAfInfo2(const char* version, size_t length, std::vector<std::pair<size_t, uint8_t>> bytes)
{
    Bytes data(length, 0);
    std::copy(version, version + 4, data.begin());
    for (auto [at, value] : bytes)
        data[at] = value;
    return Undefined(0x00B7, data);
}

// A big-endian 16-bit value as two (offset, byte) pairs.
std::vector<std::pair<size_t, uint8_t>> Be16(size_t at, uint16_t v)
{
    return { { at, static_cast<uint8_t>(v >> 8) }, { at + 1, static_cast<uint8_t>(v) } };
}

std::vector<std::pair<size_t, uint8_t>> Joined(std::initializer_list<std::vector<std::pair<size_t, uint8_t>>> parts)
{
    std::vector<std::pair<size_t, uint8_t>> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(FocusPoints, NikonContrastDetectAreas)
{
    // Frame 640 × 480, the area centred at (320, 120), 64 × 48.
    const auto area = [](size_t at) {
        return Joined({ Be16(at, 640), Be16(at + 2, 480), Be16(at + 4, 320), Be16(at + 6, 120), Be16(at + 8, 64),
            Be16(at + 10, 48) });
    };
    struct Case {
        const char* what;
        NoteEntry entry;
        std::string places;
    };
    const Case cases[] = {
        { "live view, in focus", NikonAfInfo2("0100", 30, Joined({ { { 4, 1 }, { 0x1C, 1 } }, area(0x10) })),
            "288,96,64,48FS" },
        { "live view, not in focus", NikonAfInfo2("0100", 30, Joined({ { { 4, 1 } }, area(0x10) })), "288,96,64,48S" },
        { "Z camera", NikonAfInfo2("0300", 60, Joined({ { { 4, 2 } }, area(0x2A) })), "288,96,64,48S" },
        { "Z 9 with its focus result", NikonAfInfo2("0400", 80, Joined({ { { 0x4A, 1 } }, area(0x3E) })),
            "288,96,64,48FS" },
        { "newer live view", NikonAfInfo2("0101", 90, Joined({ { { 4, 1 }, { 0x52, 1 } }, area(0x46) })),
            "288,96,64,48FS" },
    };
    for (const Case& c : cases) {
        const FocusPoints p = ReadPoints(Nikon("NIKON D90", { c.entry }));
        EXPECT_EQ(p.layout, FocusLayout::Known) << c.what;
        EXPECT_EQ(Places(p), c.places) << c.what;
        EXPECT_EQ(p.width, 640) << c.what;
    }
}

TEST(FocusPoints, NikonNamedPointsWithoutPlaces)
{
    struct Case {
        const char* what;
        const char* model;
        NoteEntry entry;
        FocusLayout layout;
        std::string names;
        std::string system;
    };
    const Case cases[] = {
        // 51 points: primary 1 (the centre), points 1 and 10 used.
        { "51-point grid", "NIKON D300", NikonAfInfo2("0100", 30, { { 6, 1 }, { 7, 1 }, { 8, 0x01 }, { 9, 0x02 } }),
            FocusLayout::Unknown, "1FS 10F", "51-point" },
        { "51-point grid, the centre alone", "NIKON D300",
            NikonAfInfo2("0100", 30, { { 6, 1 }, { 7, 1 }, { 8, 0x01 } }), FocusLayout::Known, "1FS", "51-point" },
        // 11 points: primary 5 (upper left), the used mask little-endian with bits 0 and 4.
        { "11-point names", "NIKON D90", NikonAfInfo2("0100", 30, { { 6, 2 }, { 7, 5 }, { 8, 0x11 } }),
            FocusLayout::Unknown, "Upper-leftFS CenterF", "11-point" },
        // The older record: point 1 (top) chosen, bits 1 and 2 (top, bottom) in focus, big-endian on a D camera.
        { "older record", "NIKON D70", Undefined(0x0088, Bytes { 0, 1, 0, 0x06 }), FocusLayout::Unknown,
            "TopFS BottomF", "" },
        { "older record of a Coolpix is little-endian", "COOLPIX P1", Undefined(0x0088, Bytes { 0, 0, 0x01, 0 }),
            FocusLayout::Known, "CenterFS", "" },
        { "phase detection off and no area", "NIKON D90", NikonAfInfo2("0100", 30, {}), FocusLayout::None, "", "" },
    };
    for (const Case& c : cases) {
        const FocusPoints p = ReadPoints(Nikon(c.model, { c.entry }));
        EXPECT_EQ(p.layout, c.layout) << c.what;
        EXPECT_EQ(Names(p), c.names) << c.what;
        EXPECT_EQ(p.system, c.system) << c.what;
    }
}

TEST(FocusPoints, SonyFocusLocationAndFrame)
{
    const std::string header("SONY DSC \0\0\0", 12);
    const auto sony = [&](std::vector<NoteEntry> entries) {
        return Fixture { "SONY", "ILCE-7M3", { header, true, Origin::kTiffBase, std::move(entries) } };
    };
    const FocusPoints p = ReadPoints(sony({ Short(0x2027, { 6000, 4000, 1500, 1000 }) }));
    EXPECT_EQ(p.layout, FocusLayout::Known);
    EXPECT_EQ(Places(p), "1500,1000,0,0FS");
    EXPECT_EQ(p.width, 6000);

    EXPECT_EQ(Places(ReadPoints(sony({ Short(0x2027, { 6000, 4000, 1500, 1000 }), Short(0x2037, { 200, 100, 257 }) }))),
        "1400,950,200,100FS");
    EXPECT_EQ(ReadPoints(sony({ Short(0x2027, { 6000, 4000, 7000, 1000 }) })).layout, FocusLayout::None);
}

// An Olympus camera settings directory whose first byte lies `at` bytes from
// the note's start: AF areas (one area, 16..48 × 32..64 of 255) and the point
// selected at (0.25, 0.75).
Bytes OlympusSettings(uint32_t at)
{
    const uint32_t areasAt = at + 2 + 2 * 12 + 4, pointAt = areasAt + 64 * 4;
    Bytes b(pointAt - at + 5 * 8, 0);
    Put16(b, 0, 2, true);
    const auto entry = [&](size_t i, uint16_t tag, uint16_t type, uint32_t count, uint32_t offset) {
        Put16(b, 2 + 12 * i, tag, true);
        Put16(b, 4 + 12 * i, type, true);
        Put32(b, 6 + 12 * i, count, true);
        Put32(b, 10 + 12 * i, offset, true);
    };
    entry(0, 0x0304, 4, 64, areasAt);
    entry(1, 0x0305, 10, 5, pointAt);
    Put32(b, areasAt - at, (16u << 24) | (32u << 16) | (48u << 8) | 64u, true);
    const uint32_t point[10] = { 0, 0, 1, 4, 3, 4, 1, 4, 3, 4 };
    for (size_t i = 0; i < 10; ++i)
        Put32(b, pointAt - at + 4 * i, point[i], true);
    return b;
}

TEST(FocusPoints, OlympusAreasAndSelectedPoint)
{
    const std::string header("OLYMPUS\0II\x03\0", 12);
    // The first value behind the directory of `entries` entries lies here, from the note's start.
    const auto firstValue = [&](size_t entries) { return static_cast<uint32_t>(header.size() + 2 + 12 * entries + 4); };
    // The settings as the value of their entry, and as a directory the entry (type IFD) points to.
    const NoteEntry inValue = Undefined(0x2020, OlympusSettings(firstValue(1)));
    const NoteEntry pointer { 0x2020, 13, 1, {}, true, firstValue(2) };
    const NoteEntry holder = Undefined(0x2021, OlympusSettings(firstValue(2)));
    for (const std::vector<NoteEntry>& entries : { std::vector<NoteEntry> { inValue }, { pointer, holder } }) {
        const FocusPoints p = ReadPoints({ "OLYMPUS IMAGING CORP.", "E-M5", { header, true, Origin::kNote, entries } });
        EXPECT_EQ(p.layout, FocusLayout::Known);
        EXPECT_EQ(Places(p), "16,32,32,32S 64,191,0,0FS");
        EXPECT_EQ(p.width, 255);
    }
}

TEST(FocusPoints, PentaxNamesPlaceOnlyTheCentre)
{
    const std::string header("AOC\0MM", 6);
    const auto pentax = [&](const char* model, std::vector<NoteEntry> entries) {
        return Fixture { "PENTAX", model, { header, false, Origin::kTiffBase, std::move(entries) } };
    };
    struct Case {
        const char* what;
        Fixture fixture;
        FocusLayout layout;
        std::string names;
    };
    const Case cases[] = {
        { "centre chosen and in focus",
            pentax("PENTAX K10D", { Short(0x000E, { 6 }, false), Short(0x000F, { 5 }, false) }), FocusLayout::Known,
            "CenterFS" },
        { "fixed centre", pentax("PENTAX K10D", { Short(0x000E, { 0xFFFE }, false) }), FocusLayout::Known, "CenterS" },
        { "upper left chosen", pentax("PENTAX K10D", { Short(0x000E, { 1 }, false), Short(0x000F, { 1 }, false) }),
            FocusLayout::Unknown, "Upper-leftS Top-leftF" },
        { "K-3 mask", pentax("PENTAX K-3 II", { Short(0x000E, { 14 }, false), Long(0x000F, { 1u << 13 }, false) }),
            FocusLayout::Known, "14FS" },
        { "automatic and none in focus",
            pentax("PENTAX K10D", { Short(0x000E, { 0xFFFF }, false), Short(0x000F, { 0xFFFF }, false) }),
            FocusLayout::None, "" },
    };
    for (const Case& c : cases) {
        const FocusPoints p = ReadPoints(c.fixture);
        EXPECT_EQ(p.layout, c.layout) << c.what;
        EXPECT_EQ(Names(p), c.names) << c.what;
    }
}

TEST(FocusPoints, FujifilmFocusPixelInTheExifFrame)
{
    const std::string header("FUJIFILM\x0c\0\0\0", 12);
    const auto fuji = [&](std::vector<NoteEntry> entries, uint32_t width, uint32_t height) {
        Fixture f { "FUJIFILM", "X-T3", { header, true, Origin::kNote, std::move(entries) } };
        if (width > 0)
            f.exifLongs = { { 40962, width }, { 40963, height } };
        return f;
    };
    const FocusPoints good = ReadPoints(fuji({ Short(0x1023, { 3000, 1000 }), Short(0x1301, { 0 }) }, 6000, 4000));
    EXPECT_EQ(good.layout, FocusLayout::Known);
    EXPECT_EQ(Places(good), "3000,1000,0,0FS");
    EXPECT_EQ(good.height, 4000);
    EXPECT_EQ(Places(ReadPoints(fuji({ Short(0x1023, { 3000, 1000 }), Short(0x1301, { 1 }) }, 6000, 4000))),
        "3000,1000,0,0S");
    // Resized files keep the camera's point but not its frame: the point has no place then.
    EXPECT_EQ(ReadPoints(fuji({ Short(0x1023, { 3000, 1000 }) }, 100, 67)).layout, FocusLayout::Unknown);
    EXPECT_EQ(ReadPoints(fuji({ Short(0x1023, { 3000, 1000 }) }, 0, 0)).layout, FocusLayout::Unknown);
}

TEST(FocusPoints, NothingWithoutANoteOrAFile)
{
    EXPECT_EQ(ReadPoints({ "Canon", "Canon EOS 7D", { "", true, Origin::kTiffBase, { Short(0x0006, { 1 }) } } }).layout,
        FocusLayout::None);
    EXPECT_EQ(metadata::ReadFocusPoints("/nonexistent/a.jpg").layout, FocusLayout::None);
}

TEST(FocusPoints, FittedAndTurnedWithThePicture)
{
    // One area at 10,20 of 40 × 10 in a 200 × 100 frame, fitted to 400 × 200.
    FocusPoints p;
    p.layout = FocusLayout::Known;
    p.width = 200;
    p.height = 100;
    p.points = { { 10, 20, 40, 10, true, false, "a" } };
    const FocusPoints fitted = metadata::FitFocusPoints(p, 400, 200);
    EXPECT_EQ(Places(fitted), "20,40,80,20F");
    struct Case {
        int orientation;
        std::string places;
        double width;
    };
    const Case cases[] = {
        { 1, "20,40,80,20F", 400 }, { 2, "300,40,80,20F", 400 }, // mirrored
        { 3, "300,140,80,20F", 400 }, // half turn
        { 4, "20,140,80,20F", 400 }, // flipped
        { 5, "40,20,20,80F", 200 }, // transposed
        { 6, "140,20,20,80F", 200 }, // a quarter turn clockwise
        { 7, "140,300,20,80F", 200 }, // transversed
        { 8, "40,300,20,80F", 200 }, // a quarter turn counter-clockwise
    };
    for (const Case& c : cases) {
        const FocusPoints turned = metadata::TurnFocusPoints(fitted, metadata::TurnOfOrientation(c.orientation));
        EXPECT_EQ(Places(turned), c.places) << c.orientation;
        EXPECT_EQ(turned.width, c.width) << c.orientation;
    }
    // Unknown layouts turn their frame only.
    FocusPoints named;
    named.layout = FocusLayout::Unknown;
    named.points = { { 0, 0, 0, 0, true, false, "Top" } };
    const FocusPoints turned = metadata::TurnFocusPoints(metadata::FitFocusPoints(named, 300, 200), { 1 });
    EXPECT_EQ(turned.width, 200);
    EXPECT_EQ(Names(turned), "TopF");
}

} // namespace
