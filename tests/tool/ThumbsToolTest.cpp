// voviro-tool thumbs over a copy of the sample photos plus broken files:
// one line per file, the pictures written, the closing count line.
#include <gtest/gtest.h>

#include <sstream>

#include "imaging/JpegEncode.h"
#include "support/TestSupport.h"
#include "tool/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using tooltest::RunTool;
using tooltest::ToolRun;

// Splits on newlines; a final newline adds no empty line, so "a\nb\n" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

TEST(ThumbsTool, WritesEveryThumbnailAndCellAndReportsEachFile)
{
    const fs::path samples = testsupport::SamplesDir();
    // The sample photos are optional, and without them the test is skipped rather than failed.
    if (samples.empty())
        GTEST_SKIP() << "no sample files";
    TempDir dir, out;
    for (const char* name : { "Canon_40D.jpg", "Nikon_D70.jpg", "Pentax_K10D.jpg" })
        fs::copy_file(samples / "jpg" / name, dir.Path() / name);
    // An empty file and a PNG with a broken body give files that yield no thumbnail.
    testsupport::WriteFile(dir.Path() / "zero.jpg", std::string());
    testsupport::WriteFile(dir.Path() / "x-broken.png", std::string("\x89PNG\r\n\x1a\n broken"));

    // Drawing cells needs the user interface; a core-only build has the tool without it.
#ifdef VOVIRO_TOOL_WITH_QT
    const std::vector<std::string> view { "--view", "9" };
#else
    // Left empty, so the insert below adds no arguments.
    const std::vector<std::string> view;
#endif
    std::vector<std::string> args { "thumbs", dir.Path().string(), "--out", (out.Path() / "o").string() };
    args.insert(args.end(), view.begin(), view.end());
    const tooltest::ToolRun run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0);
    const std::string& text = run.out;
    const std::vector<std::string> lines = Lines(text);
    // Five files plus the closing count line; the files come in byte order of their names, which
    // puts x-broken.png at index 3 and zero.jpg at index 4.
    ASSERT_EQ(lines.size(), 6u) << text;
    // rfind(prefix, 0) == 0 is a prefix test; the fields are index, format, a number, size, source
    // and file name.
    EXPECT_EQ(lines[0].rfind("0\tExifJPEG\t0\t", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\tembedded\tCanon_40D.jpg"), std::string::npos) << lines[0];
    // A file with no thumbnail prints "-" for its size and "none" for its source.
    EXPECT_EQ(lines[3], "3\tPNG\t0\t-\tnone\tx-broken.png");
    EXPECT_EQ(lines[4], "4\tJPEG\t0\t-\tnone\tzero.jpg");
    EXPECT_EQ(lines[5].rfind("5 files\t", 0), 0u) << lines[5];
    EXPECT_NE(lines[5].find(" files/s"), std::string::npos);
    const fs::path o = out.Path() / "o";
    EXPECT_TRUE(fs::exists(o / "Canon_40D.jpg.png"));
    // Only a found thumbnail is written as NAME.png, while the view cell is drawn for every file.
    EXPECT_FALSE(fs::exists(o / "zero.jpg.png")) << "no thumbnail, no picture";
    if (!view.empty()) {
        EXPECT_TRUE(fs::exists(o / "zero.jpg.view9.png")) << "the placeholder cell is drawn";
        // More than 1000 bytes means a real picture was drawn into the cell.
        EXPECT_GT(fs::file_size(o / "Nikon_D70.jpg.view9.png"), 1000u);
    }
}

TEST(ThumbsTool, ListShowsTheShootingDataTheMakerReads)
{
    const fs::path samples = testsupport::SamplesDir();
    if (samples.empty())
        GTEST_SKIP() << "no sample files";
    TempDir dir;
    fs::copy_file(samples / "jpg" / "Canon_40D.jpg", dir.Path() / "Canon_40D.jpg");
    const tooltest::ToolRun run = RunTool({ "list", dir.Path().string() });
    ASSERT_EQ(run.exitCode, 0);
    // The exposure time and aperture columns follow the format, in the text the program itself
    // shows.
    EXPECT_EQ(run.out.rfind("Canon_40D.jpg\tExifJPEG\t1/166秒\tF7.0\t", 0), 0u) << run.out;
}

TEST(ThumbsTool, FillsAndReadsTheSharedCacheUnlessTold)
{
    TempDir dir, out, cacheHome;
    // Points the shared cache at a temporary folder, so its thumbnails/large folder starts empty
    // and holds only what these runs write.
    testsupport::EnvGuard cache("XDG_CACHE_HOME", cacheHome.Path().c_str());
    // A 640 × 480 picture gives a 160 × 120 thumbnail, a quarter of each side.
    imaging::Bitmap picture(640, 480);
    picture.Fill(20, 160, 90);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(imaging::EncodeJpeg(picture, 85, jpeg));
    testsupport::WriteFile(dir.Path() / "a.jpg", jpeg);
    const std::vector<std::string> args { "thumbs", dir.Path().string(), "--out", out.Path().string() };
    const auto source = [](const ToolRun& run) { return Lines(run.out).at(0); };
    EXPECT_EQ(source(RunTool(args)), "0\tJPEG\t0\t160x120\tdecoded\ta.jpg");
    // The same command run a second time finds a.jpg in the shared cache written by the first run.
    EXPECT_EQ(source(RunTool(args)), "0\tJPEG\t0\t160x120\tcached\ta.jpg");
    std::vector<std::string> noCache = args;
    noCache.push_back("--no-cache");
    // --no-cache decodes again, even though a cached thumbnail exists.
    EXPECT_EQ(source(RunTool(noCache)), "0\tJPEG\t0\t160x120\tdecoded\ta.jpg");
    // b.jpg is new, so a run that wrote to the cache would add a second file next to a.jpg's.
    testsupport::WriteFile(dir.Path() / "b.jpg", jpeg);
    RunTool(noCache);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(cacheHome.Path() / "thumbnails" / "large"), fs::directory_iterator()), 1)
        << "nothing written with --no-cache";
}

TEST(ThumbsTool, BadArgumentsAreRefused)
{
    // Refused cases: no folder, no --out, --out without a value, and a view size of 7.
    for (const auto& args : std::vector<std::vector<std::string>> { { "thumbs" }, { "thumbs", "/tmp" },
             { "thumbs", "/tmp", "--out" }, { "thumbs", "/tmp", "--out", "x", "--view", "7" } })
        EXPECT_EQ(RunTool(args).exitCode, 2) << args.size();
}

} // namespace
