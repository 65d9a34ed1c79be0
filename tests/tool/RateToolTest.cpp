// voviro-tool rate: printing and writing a photo's marks.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"
#include "tool/ToolRun.h"

using testsupport::TempDir;
using testsupport::WriteFile;
using tooltest::RunTool;
using tooltest::ToolRun;

namespace {

TEST(RateTool, WritesOneMarkKeepingTheOtherAndPrintsThem)
{
    TempDir settings;
    // The settings folder points at an empty temporary folder, so the tool takes its default
    // settings rather than the user's, and writes sidecars as NAME.EXT.xmp.
    const testsupport::EnvGuard env("VOVIRO_SETTINGS_DIR", settings.Path().c_str());
    TempDir dir;
    // The second name holds a space, so the tool must take each argument as one whole path.
    const std::string a = dir.Folder() + "a.NEF", b = dir.Folder() + "b b.jpg";
    WriteFile(a, std::string("raw"));
    WriteFile(b, std::string("jpeg"));

    ToolRun run = RunTool({ "rate", a, b });
    EXPECT_EQ(run.exitCode, 0);
    // Each photo prints path, tab, rating, tab, label; a photo without marks prints two empty
    // fields.
    EXPECT_EQ(run.out, a + "\t\t\n" + b + "\t\t\n");

    EXPECT_EQ(RunTool({ "rate", a, "--rating", "3" }).exitCode, 0);
    // Setting only the label leaves the rating of 3 from the previous run in place, as the listing
    // below shows; both the "--opt value" and "--opt=value" forms are taken.
    EXPECT_EQ(RunTool({ "rate", "--label=purple", a, b }).exitCode, 0);
    EXPECT_EQ(RunTool({ "rate", b, "--rating=-1" }).exitCode, 0);
    run = RunTool({ "rate", a, b });
    EXPECT_EQ(run.out, a + "\t3\tpurple\n" + b + "\t-1\tpurple\n");
    // Into new sidecars NAME.EXT.xmp; the photos themselves are not touched.
    EXPECT_TRUE(std::filesystem::exists(a + ".xmp"));
    EXPECT_TRUE(std::filesystem::exists(b + ".xmp"));
    EXPECT_EQ(testsupport::ReadText(b), "jpeg");

    // A rating of 0 and the label "none" clear both marks, so the listing falls back to empty
    // fields.
    EXPECT_EQ(RunTool({ "rate", a, "--rating", "0", "--label", "none" }).exitCode, 0);
    EXPECT_EQ(RunTool({ "rate", a }).out, a + "\t\t\n");
}

TEST(RateTool, SettingsChooseNameXmp)
{
    TempDir settings;
    // The registry file in the settings folder sets SidecarWithoutExtension to 1, which makes the
    // sidecar of P.CR3 be P.xmp instead of P.CR3.xmp.
    WriteFile(settings.Path() / "registry.reg",
        std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zovide\\Marks]\n"
                    "\"SidecarWithoutExtension\"=dword:00000001\n"));
    const testsupport::EnvGuard env("VOVIRO_SETTINGS_DIR", settings.Path().c_str());
    TempDir dir;
    const std::string photo = dir.Folder() + "P.CR3";
    WriteFile(photo, std::string("raw"));
    EXPECT_EQ(RunTool({ "rate", photo, "--rating", "5" }).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Folder() + "P.xmp"));
    EXPECT_FALSE(std::filesystem::exists(photo + ".xmp"));
}

TEST(RateTool, MissingFilesAndBadArguments)
{
    TempDir dir;
    const std::string photo = dir.Folder() + "P.jpg";
    WriteFile(photo, std::string("jpeg"));
    // A missing file makes the exit code 1, but the photo that exists is still printed.
    ToolRun run = RunTool({ "rate", photo, dir.Folder() + "gone.jpg" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, photo + "\t\t\n");
    // Exit code 2 covers a missing photo, a rating of 6, a --rating with no value, an unknown
    // label and an unknown option, and nothing is printed for any of them.
    for (const auto& args : std::vector<std::vector<std::string>> { { "rate" }, { "rate", photo, "--rating", "6" },
             { "rate", photo, "--rating" }, { "rate", photo, "--label", "orange" }, { "rate", photo, "--bogus" } }) {
        run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_EQ(run.out, "");
    }
    // None of the refused runs wrote a sidecar.
    EXPECT_FALSE(std::filesystem::exists(photo + ".xmp"));
}

} // namespace
