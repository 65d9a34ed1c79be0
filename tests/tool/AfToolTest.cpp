// voviro-tool af: the focus points of a photo's maker note in the pixels of
// the photo as its Orientation shows it, named points whose places are not
// known, and the exit codes.
#include <gtest/gtest.h>

#include "support/JpegFixtures.h"
#include "support/JpegWriter.h"
#include "support/MakerNoteBuilder.h"
#include "support/TestSupport.h"
#include "tool/ToolRun.h"

namespace {

using namespace notetest;

// A 60 × 40 JPEG picture whose Exif segment holds the fixture's TIFF structure.
std::string WritePhoto(const testsupport::TempDir& dir, const Fixture& f)
{
    Bytes payload = Text(std::string("Exif\0\0", 6));
    const Bytes tiff = BuildNoteFile(f);
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    const std::string path = (dir.Path() / "a.jpg").string();
    testsupport::WriteFile(path, jpegtest::InsertSegment(testimaging::PatternJpeg(60, 40), 0xE1, payload));
    return path;
}

// Canon AF information 2 of an EOS camera: three points of 200 × 100 in a
// 6000 × 4000 frame at x -1000, 0, 1000 and y 500, 0, -500 from its centre
// (y upwards), the middle one in focus, the first selected.
NoteEntry CanonPoints()
{
    const int values[] = { 44, 2, 3, 3, 6000, 4000, 6000, 4000, 200, 200, 200, 100, 100, 100, -1000, 0, 1000, 500, 0,
        -500, 0b010, 0b001 };
    Bytes data;
    for (int v : values) {
        data.push_back(static_cast<uint8_t>(v & 0xFF));
        data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return { 0x0026, 3, static_cast<uint32_t>(std::size(values)), data };
}

TEST(AfTool, PointsInTheTurnedPhotosPixels)
{
    testsupport::TempDir dir;
    Fixture canon { "Canon", "Canon EOS 7D", { "", true, Origin::kTiffBase, { CanonPoints() } } };
    canon.orientation = 6;
    // Fitted to 60 × 40, then turned a quarter clockwise into 40 × 60; halves go to the even neighbour.
    const tooltest::ToolRun run = tooltest::RunTool({ "af", WritePhoto(dir, canon), "--json" });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
        "{\"width\":40,\"height\":60,\"points\":["
        "{\"x\":24,\"y\":19,\"w\":1,\"h\":2,\"in_focus\":false,\"selected\":true},"
        "{\"x\":20,\"y\":29,\"w\":1,\"h\":2,\"in_focus\":true,\"selected\":false},"
        "{\"x\":14,\"y\":39,\"w\":1,\"h\":2,\"in_focus\":false,\"selected\":false}]}\n");
}

TEST(AfTool, NoPointsNamedPointsAndErrors)
{
    testsupport::TempDir dir;
    const Fixture none { "Canon", "Canon EOS 7D", { "", true, Origin::kTiffBase, { Short(0x0006, { 1 }) } } };
    EXPECT_EQ(tooltest::RunTool({ "af", "--json", WritePhoto(dir, none) }).out,
        "{\"width\":60,\"height\":40,\"points\":[]}\n");

    const std::string nikonHeader("Nikon\0\x02\x10\0\0MM\0\x2A\0\0\0\x08", 18);
    const Fixture named { "NIKON CORPORATION", "NIKON D70",
        { nikonHeader, false, Origin::kNikonHeader, { Undefined(0x0088, Bytes { 0, 1, 0, 0x06 }) } } };
    const tooltest::ToolRun run = tooltest::RunTool({ "af", WritePhoto(dir, named), "--json" });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
        "{\"width\":60,\"height\":40,\"points\":[],\"layout\":\"unknown\",\"model\":\"NIKON D70\",\"system\":\"\","
        "\"named\":[{\"name\":\"Top\",\"in_focus\":true,\"selected\":true},"
        "{\"name\":\"Bottom\",\"in_focus\":true,\"selected\":false}]}\n");
    EXPECT_NE(
        tooltest::RunTool({ "af", WritePhoto(dir, named) }).out.find("layout unknown: NIKON D70"), std::string::npos);

    const std::string text = (dir.Path() / "a.txt").string();
    testsupport::WriteFile(text, std::string("not a picture"));
    EXPECT_EQ(tooltest::RunTool({ "af", text, "--json" }).exitCode, 1);
    EXPECT_EQ(tooltest::RunTool({ "af", "--json" }).exitCode, 2);
    EXPECT_EQ(tooltest::RunTool({ "af", text, text }).exitCode, 2);
}

} // namespace
