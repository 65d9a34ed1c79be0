// voviro-tool process: the filters on the oriented decode (the dark frame
// turned with the photo), the save in the extension's format with the
// source's Exif data and profile, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/BitmapTransform.h"
#include "imaging/ImageIO.h"
#include "imaging/JpegEncode.h"
#include "imaging/LoadPicture.h"
#include "imaging/PictureMetadata.h"
#include "processing/Correction.h"
#include "processing/CorrectionDirect.h"
#include "processing/DarkFrame.h"
#include "processing/NearPixelBlur.h"
#include "processing/NoiseReduction.h"
#include "processing/Resize.h"
#include "processing/Trim.h"
#include "support/ExifBuilder.h"
#include "support/TestSupport.h"
#include "tool/ToolRun.h"

using tooltest::RunTool;

namespace {

const std::vector<uint8_t> kProfile(300, 0x5A);

// A 40 × 24 landscape JPEG whose Exif data say "turn a quarter clockwise"
// (shown 24 × 40), with an ICC profile.
std::vector<uint8_t> TurnedPhoto()
{
    imaging::Bitmap b(40, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c)
                b.Row(y)[3 * x + c] = uint8_t(60 + x * 2 + y + c * 30 + (x * 7 + y * 3) % 5);
    exiftest::TiffBuilder exif;
    exif.ifd0.Ascii(271, "Maker").Short(274, { 6 });
    exif.withExif = true;
    exif.exif.Ascii(36867, "2024:05:06 07:08:09");
    std::vector<uint8_t> app1 = { 'E', 'x', 'i', 'f', 0, 0 },
                         app2 = { 'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1 };
    const auto tiff = exif.Build().bytes;
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    app2.insert(app2.end(), kProfile.begin(), kProfile.end());
    imaging::JpegEncodeOptions options;
    options.quality = 95;
    options.jfif = false;
    options.markers = { { 0xE1, app1 }, { 0xE2, app2 } };
    std::vector<uint8_t> jpeg;
    imaging::EncodeJpeg(b, options, jpeg);
    return jpeg;
}

// A landscape dark frame, black but for bright pixels at (5, 4) and (30, 10).
imaging::Bitmap Dark(int w = 40, int h = 24)
{
    imaging::Bitmap d(w, h);
    d.Row(4)[3 * 5] = 200;
    d.Row(10)[3 * 30 + 2] = 90;
    return d;
}

imaging::Bitmap Load(const std::string& path)
{
    imaging::Bitmap b;
    EXPECT_TRUE(imaging::LoadPicture(path, b, {})) << path;
    return b;
}

class ProcessToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        photo = (dir.Path() / "photo.jpg").string();
        testsupport::WriteFile(photo, TurnedPhoto());
        dark = (dir.Path() / "dark.dib").string();
        testsupport::WriteFile(dark, imaging::EncodeBmp(Dark()));
    }
    // The photo as the viewer shows it.
    imaging::Bitmap Shown()
    {
        imaging::Bitmap b = Load(photo);
        imaging::OrientBitmap(b, 1, false, false);
        return b;
    }
    std::string Path(const char* name) const { return (dir.Path() / name).string(); }
    testsupport::TempDir dir;
    std::string photo, dark;
};

} // namespace

TEST_F(ProcessToolTest, FiltersWorkOnTheShownPictureWithTheDarkFrameTurned)
{
    imaging::Bitmap turnedDark = Dark();
    processing::TurnDarkFrame(turnedDark, { 1, false, false }, 24, 40);
    struct Case {
        std::vector<std::string> filters;
        bool noise;
        int blur;
    };
    const Case cases[] = {
        { { "--noise", dark }, true, 0 },
        { { "--noise", dark, "--threshold", "100" }, true, 0 }, // only the brighter hot pixel
        { { "--blur", "8" }, false, 8 }, { { "--noise", dark, "--blur", "20" }, true, 20 }, // noise first, then blur
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = { "process", photo, "--out", Path("out.png") };
        args.insert(args.end(), c.filters.begin(), c.filters.end());
        const tooltest::ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << c.filters[1];
        EXPECT_EQ(run.out, Path("out.png") + "\n");
        imaging::Bitmap expected = Shown();
        if (c.noise) {
            const int threshold = c.filters.size() > 2 && c.filters[2] == "--threshold" ? 100 : 8;
            ASSERT_TRUE(processing::NoiseReduction(expected, expected, { &turnedDark, threshold }).Ok());
        }
        if (c.blur) {
            ASSERT_TRUE(processing::NearPixelBlur(expected, expected, { c.blur }).Ok());
        }
        ASSERT_NE(expected, Shown());
        EXPECT_EQ(Load(Path("out.png")), expected) << c.filters[1];
    }
}

TEST_F(ProcessToolTest, SavesInTheExtensionsFormatKeepingExifAndProfile)
{
    const tooltest::ToolRun run
        = RunTool({ "process", photo, "--out", Path("plain"), "--quality", "60", "--dpi", "300" });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Path("plain.jpg") + "\n"); // a name without an extension gets .jpg
    imaging::PictureMetadata kept;
    ASSERT_TRUE(imaging::ReadPictureMetadata(Path("plain.jpg"), kept));
    EXPECT_EQ(kept.dotsPerInchX, 300);
    EXPECT_EQ(kept.iccProfile, kProfile);
    EXPECT_FALSE(kept.exif.empty());
    EXPECT_EQ(Load(Path("plain.jpg")).Width(), 24);

    for (const char* name : { "c.tif", "c.bmp", "c.pcx" }) {
        ASSERT_EQ(RunTool({ "process", photo, "--out", Path(name) }).exitCode, 0) << name;
        EXPECT_EQ(Load(Path(name)), Shown()) << name;
    }
}

TEST_F(ProcessToolTest, RefusalsWriteNothing)
{
    testsupport::WriteFile(Path("small.bmp"), imaging::EncodeBmp(Dark(30, 20)));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        { { "process", photo, "--noise", Path("small.bmp"), "--out", Path("x.png") }, 1 }, // another size
        { { "process", photo, "--noise", Path("none.bmp"), "--out", Path("x.png") }, 1 },
        { { "process", photo, "--out", Path("x.gif") }, 1 },
        { { "process", Path("none.jpg"), "--out", Path("x.png") }, 1 },
        { { "process", photo, "--threshold", "8", "--out", Path("x.png") }, 2 }, // no dark frame
        { { "process", photo, "--blur", "256", "--out", Path("x.png") }, 2 },
        { { "process", photo, "--quality", "0", "--out", Path("x.jpg") }, 2 },
        { { "process", photo }, 2 },
        { { "process", photo, "--filter", "Lanczos3", "--out", Path("x.png") }, 2 }, // no resize
        { { "process", photo, "--resize", "50%", "--filter", "Box", "--out", Path("x.png") }, 2 },
        { { "process", photo, "--resize", "0x10", "--out", Path("x.png") }, 2 },
        { { "process", photo, "--trim", "16:9", "--out", Path("x.png") }, 2 },
        { { "process", photo, "--correct", "0,0,0,0,-1,0", "--out", Path("x.png") }, 2 },
        { { "process", photo, "--correct", "0,0,0,0,0.5", "--out", Path("x.png") }, 2 },
        { { "process", photo, "--direct", "--out", Path("x.png") }, 2 }, // no correction
        { { "process", photo, "--blur", "8", "--correct", "0,0,0,0,0.51,0", "--direct", "--out", Path("x.png") }, 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunTool(c.args).exitCode, c.exitCode) << c.args[2] << " " << c.args.back();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3); // photo, dark, small
}

TEST_F(ProcessToolTest, CorrectionTrimAndResizeFollowTheFiltersInThatOrder)
{
    const processing::CorrectionParams params { -10, 4, 0, -3, 0.6, 0.2 };
    imaging::Bitmap direct;
    ASSERT_EQ(processing::CorrectFromJpegYcc(photo, { 1, false, false }, 24, 40, params, direct),
        processing::DirectCorrection::Done);
    imaging::Bitmap fromDecode;
    ASSERT_TRUE(processing::Correct(Shown(), fromDecode, params));
    ASSERT_NE(direct, fromDecode); // so that the cases tell the two paths apart
    struct Case {
        std::vector<std::string> options;
        bool blur, direct;
        int ratio; // trim ratio index, -1 for none
        int width, height; // resize, 0 for none
        imaging::ResampleFilter filter;
    };
    using F = imaging::ResampleFilter;
    const Case cases[] = {
        { { "--correct", "-10,4,0,-3,0.6,0.2" }, false, false, -1, 0, 0, F::BSpline },
        { { "--correct", "-10,4,0,-3,0.6,0.2", "--direct" }, false, true, -1, 0, 0, F::BSpline },
        { { "--blur", "8", "--correct", "-10,4,0,-3,0.6,0.2" }, true, false, -1, 0, 0, F::BSpline },
        { { "--trim", "1:1" }, false, false, 0, 0, 0, F::BSpline },
        { { "--resize", "50%" }, false, false, -1, 12, 20, F::BSpline },
        { { "--resize", "30x17", "--filter", "lanczos3", "--trim", "4:3:portrait", "--correct", "-10,4,0,-3,0.6,0.2",
              "--direct" },
            false, true, 2, 30, 17, F::Lanczos3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        std::vector<std::string> args = { "process", photo, "--out", Path("out.png") };
        args.insert(args.end(), c.options.begin(), c.options.end());
        const tooltest::ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0);
        imaging::Bitmap expected = Shown();
        if (c.blur) {
            ASSERT_TRUE(processing::NearPixelBlur(expected, expected, { 8 }).Ok());
        }
        if (c.direct) {
            expected = direct;
        } else if (c.options.front() == "--correct" || c.blur) {
            ASSERT_TRUE(processing::Correct(expected, expected, params));
        }
        if (c.ratio >= 0) {
            ASSERT_TRUE(processing::Trim(expected, expected, { c.ratio, c.ratio != 0 }));
        }
        if (c.width) {
            ASSERT_TRUE(processing::Resize(expected, expected, { c.width, c.height, c.filter }));
        }
        EXPECT_EQ(Load(Path("out.png")), expected);
    }
}

TEST_F(ProcessToolTest, DirectCorrectionOfAFileWithoutYccSamplesCorrectsItsDecode)
{
    const std::string bmp = Path("photo.bmp");
    testsupport::WriteFile(bmp, imaging::EncodeBmp(Dark()));
    const tooltest::ToolRun run
        = RunTool({ "process", bmp, "--correct", "10,0,0,0,0.51,0", "--direct", "--out", Path("out.png") });
    ASSERT_EQ(run.exitCode, 0);
    imaging::Bitmap expected = Dark();
    ASSERT_TRUE(processing::Correct(expected, expected, { 10, 0, 0, 0, 0.51, 0 }));
    EXPECT_EQ(Load(Path("out.png")), expected);
}
