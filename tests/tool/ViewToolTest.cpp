// voviro-tool view: the view modes and colour management of one photo, their
// status texts, and agreement with Little CMS's own jpgicc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "colour/ColourManagement.h"
#include "imaging/ImageIO.h"
#include "imaging/LoadPicture.h"
#include "support/ColourTestSupport.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"
#include "tool/ToolRun.h"

namespace {

using tooltest::RunTool;

// Flat colour patches of 32 × 32 on a grid: JPEG re-encoding keeps each
// patch's inside, so a lossy reference still compares pixel for pixel there.
constexpr int kPatch = 32, kColumns = 8, kRows = 6;

// The level index mixes patch and channel, so neighbouring patches and the three channels differ;
// for patch 10 red, (10·2 + 0) % 9 = 2 picks the third level.
uint8_t PatchValue(int patch, int channel)
{
    static const uint8_t levels[] = { 0, 18, 47, 90, 128, 170, 211, 240, 255 };
    return levels[(patch * (channel + 2) + channel * 3) % 9];
}

// Quality 100 with full chroma keeps the flat patch colours as close as JPEG allows.
std::vector<uint8_t> PatchJpeg()
{
    testimaging::JpegSettings settings;
    settings.quality = 100;
    settings.fullChroma = true;
    return testimaging::EncodeJpeg(
        kPatch * kColumns, kPatch * kRows,
        [](int x, int y, uint8_t* s) {
            // Maps a pixel to its patch, row first: x = 70, y = 40 gives (40 / 32)·8 + 70 / 32 = 8
            // + 2 = 10.
            const int patch = (y / kPatch) * kColumns + x / kPatch;
            for (int c = 0; c < 3; ++c)
                s[c] = PatchValue(patch, c);
        },
        settings);
}

class ViewToolTest : public ::testing::Test {
protected:
    // Each test gets its own folder holding the patch photo and a wide-gamut monitor profile.
    void SetUp() override
    {
        photo = (dir.Path() / "patches.jpg").string();
        testsupport::WriteFile(photo, PatchJpeg());
        monitor = colourtest::WriteProfile(dir.Path(), "wide.icc", colourtest::WideRgbProfileBytes());
    }
    imaging::Bitmap Output(const std::string& path)
    {
        // A failed load marks the test failed but still returns the empty bitmap, so the caller's
        // checks go on.
        imaging::Bitmap b;
        EXPECT_TRUE(imaging::LoadBmpFile(path, b)) << path;
        return b;
    }
    testsupport::TempDir dir;
    std::string photo, monitor;
};

TEST_F(ViewToolTest, ModesAndColourManagementPrintTheirStatus)
{
    const std::string out = (dir.Path() / "out.bmp").string();
    struct Case {
        std::vector<std::string> extra;
        std::string status;
    };
    // Each case prints one status line; tobi-all prints an empty one, and a missing input profile
    // still exits 0 with the failure shown in its status.
    const Case cases[] = {
        { { "--mode", "r" }, "RED" },
        { { "--mode", "wover" }, "白飛び域" },
        { { "--mode", "tobi-all" }, "" },
        { { "--mode", "ycc" }, "YCbCr警告" },
        { { "--monitor", monitor }, "ICM" },
        { { "--monitor", monitor, "--input", "AdobeRGB", "--intent", "3", "--bpc" }, "ICM" },
        { { "--monitor", monitor, "--input", (dir.Path() / "none.icc").string() }, "ICM(失敗)" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = { "view", photo, "--out", out };
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const tooltest::ToolRun run = RunTool(args);
        // extra[1] is the mode or monitor path, naming the case in a failure message.
        EXPECT_EQ(run.exitCode, 0) << c.extra[1];
        EXPECT_EQ(run.out, c.status + "\n") << c.extra[1];
        // The same out.bmp is rewritten by every case, so its width is checked after each run.
        EXPECT_EQ(Output(out).Width(), kPatch * kColumns);
    }
    // The red channel view: every pixel grey of the red value.
    ASSERT_EQ(RunTool({ "view", photo, "--out", out, "--mode", "r" }).exitCode, 0);
    const imaging::Bitmap red = Output(out);
    // Row 37 is patch row 1 and pixel 69 is patch column 2, so this reads patch 1·8 + 2 = 10,
    // three bytes per pixel.
    const uint8_t* p = red.Row(kPatch + 5) + 3 * (kPatch * 2 + 5); // patch 10
    // The red value is read at byte 2 of the pixel, and the other two bytes must equal it for a
    // grey pixel.
    EXPECT_NEAR(p[2], PatchValue(kColumns + 2, 0), 1);
    EXPECT_EQ(p[0], p[2]);
    EXPECT_EQ(p[1], p[2]);

    // Refused with 2: no --out, a .gif output, an unknown mode, intent 4 (3 is accepted above),
    // and a channel mode combined with a monitor profile.
    const std::vector<std::vector<std::string>> wrong = { { "view", photo }, { "view", photo, "--out", "x.gif" },
        { "view", photo, "--out", out, "--mode", "z" }, { "view", photo, "--out", out, "--intent", "4" },
        { "view", photo, "--out", out, "--mode", "r", "--monitor", monitor } };
    for (const auto& args : wrong)
        EXPECT_EQ(RunTool(args).exitCode, 2) << args.back();
    // A photo that cannot be read gives 1, not 2.
    EXPECT_EQ(RunTool({ "view", photo + ".none", "--out", out }).exitCode, 1);
}

// The tool converts a JPEG's rows while they are decoded; the picture must be
// the one the viewer makes by decoding first and converting afterwards.
TEST_F(ViewToolTest, ConvertingWhileDecodingGivesTheViewersPicture)
{
    // The expected picture is built the way the viewer builds it: a fast JPEG load first, then
    // ColourManage with the same profiles and white balance off.
    imaging::Bitmap source, expected;
    imaging::PictureLoadOptions load;
    load.fastJpeg = true;
    ASSERT_TRUE(imaging::LoadPicture(photo, source, load));
    colour::ColourSettings settings;
    settings.OutputProfileName = monitor;
    settings.InputProfileName = "AdobeRGB";
    settings.UseWB = false;
    const colour::PhotoColour colour { photo, 0, 0, nullptr };
    ASSERT_TRUE(colour::ColourManage(settings, &colour, source, expected).converted);
    // The rows go to the writer as they come, in any of its lossless formats.
    for (const char* name : { "out.bmp", "out.png", "out.tif" }) {
        const std::string out = (dir.Path() / name).string();
        ASSERT_EQ(RunTool({ "view", photo, "--out", out, "--monitor", monitor, "--input", "AdobeRGB" }).exitCode, 0);
        imaging::Bitmap got;
        // Loaded through LoadPicture, so each writer's format is read back by the common loader.
        ASSERT_TRUE(imaging::LoadPicture(out, got, {})) << name;
        ASSERT_EQ(got.Width(), expected.Width());
        ASSERT_EQ(got.Height(), expected.Height());
        for (int y = 0; y < got.Height(); ++y)
            ASSERT_TRUE(std::equal(got.Row(y), got.Row(y) + 3 * got.Width(), expected.Row(y))) << name << " row " << y;
    }
}

// jpgicc writes a JPEG, so only the insides of the flat patches are compared.
TEST_F(ViewToolTest, AgreesWithJpgiccWithinOneLevel)
{
    // jpgicc is optional; when the shell finds no such command, the test is skipped.
    if (std::system("command -v jpgicc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jpgicc (liblcms2-utils) is not installed";
    // jpgicc takes profiles only as files, so the sRGB input is written out too.
    const std::string input = colourtest::WriteProfile(dir.Path(), "srgb.icc", colourtest::SrgbProfileBytes());
    struct Case {
        int intent;
        bool bpc;
    };
    // Intents 0, 1 and 3, with black-point compensation only on intent 1.
    for (const Case& c : { Case { 0, false }, Case { 1, true }, Case { 3, false } }) {
        const std::string ours = (dir.Path() / "ours.bmp").string();
        const std::string theirs = (dir.Path() / "theirs.jpg").string();
        std::vector<std::string> args = { "view", photo, "--out", ours, "--monitor", monitor, "--input", input,
            "--intent", std::to_string(c.intent) };
        if (c.bpc)
            args.push_back("--bpc");
        ASSERT_EQ(RunTool(args).exitCode, 0);
        // -d1: the library's own default observer adaptation, which jpgicc otherwise sets to none.
        const std::string command = "jpgicc -d1 -q100 -t" + std::to_string(c.intent) + (c.bpc ? " -b" : "") + " '-i"
            + input + "' '-o" + monitor + "' '" + photo + "' '" + theirs + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const imaging::Bitmap a = Output(ours);
        imaging::Bitmap b;
        // The reference is a lossy JPEG, so only the inside of each patch can be compared.
        ASSERT_TRUE(imaging::LoadJpegFile(theirs, b));
        ASSERT_EQ(a.Width(), b.Width());
        int worst = 0;
        for (int patch = 0; patch < kColumns * kRows; ++patch) {
            const int x0 = (patch % kColumns) * kPatch, y0 = (patch / kColumns) * kPatch;
            // Margins of 8 and a step of 3 sample y0+8 … y0+23, six per axis, so 36 points per
            // patch away from JPEG block edges.
            for (int y = y0 + 8; y < y0 + kPatch - 8; y += 3)
                for (int x = x0 + 8; x < x0 + kPatch - 8; x += 3)
                    for (int ch = 0; ch < 3; ++ch)
                        worst = std::max(worst, std::abs(a.Row(y)[3 * x + ch] - b.Row(y)[3 * x + ch]));
        }
        // worst is the largest difference in any channel over all sampled points.
        EXPECT_LE(worst, 1) << "intent " << c.intent << (c.bpc ? " with" : " without") << " black-point compensation";
    }
}

} // namespace
