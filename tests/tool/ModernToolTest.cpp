// voviro-tool over a folder of today's camera files: list, exif --json,
// thumbs and view --out handle every new kind, and a JPEG named as a raw stays a JPEG.
#include <gtest/gtest.h>

#include "imaging/LoadPicture.h"
#include "support/ExifBuilder.h"
#include "support/ModernFixtures.h"
#include "support/TestSupport.h"
#include "tool/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using tooltest::RunTool;

// One file of each container; the HEIC only where libheif can encode one.
void WriteFolder(const fs::path& dir)
{
    const moderntest::Bytes exif = moderntest::ExifTiff("Acme");
    testsupport::WriteFile(dir / "a.cr3", moderntest::Cr3());
    testsupport::WriteFile(dir / "b.nef", moderntest::TiffRaw(6));
    testsupport::WriteFile(dir / "c.raf", moderntest::Raf());
    testsupport::WriteFile(dir / "d.webp", moderntest::EncodeWebp(64, 48, 10, 20, 30, exif));
    testsupport::WriteFile(dir / "e.jxl", moderntest::EncodeJxl(64, 48, 10, 20, 30, exif));
    const moderntest::Bytes heic = moderntest::EncodeHeif(64, 48, 10, 20, 30, false, exif);
    ASSERT_TRUE(moderntest::Encoded(heic, "f.heic"));
    testsupport::WriteFile(dir / "f.heic", heic);
    testsupport::WriteFile(dir / "g.nef", exiftest::EncodeJpeg(64, 48)); // a JPEG under a raw's name
}

} // namespace

TEST(ModernTool, ListsEachKindWithItsShootingData)
{
    TempDir dir;
    WriteFolder(dir.Path());
    const tooltest::ToolRun run = RunTool({ "list", dir.Path().string() });
    ASSERT_EQ(run.exitCode, 0);
    for (const char* expected : { "a.cr3\tCanon RAW (CR3)\t1/125秒\t", "b.nef\tNikon RAW (NEF)\t1/250秒\t",
             "c.raf\tFujifilm RAW (RAF)\t1/500秒\t", "d.webp\tWebP\t1/500秒\t", "e.jxl\tJPEG XL\t1/500秒\t",
             "f.heic\tHEIF\t1/500秒\t", "g.nef\tJPEG\t" })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

TEST(ModernTool, ExifThumbsAndViewTakeEveryKind)
{
    TempDir dir, out;
    WriteFolder(dir.Path());
    const tooltest::ToolRun exif = RunTool({ "exif", "--json", (dir.Path() / "a.cr3").string() });
    EXPECT_EQ(exif.exitCode, 0);
    EXPECT_NE(exif.out.find("Canon EOS R Test"), std::string::npos) << exif.out;

    const tooltest::ToolRun thumbs = RunTool({ "thumbs", dir.Path().string(), "--out", out.Path().string() });
    EXPECT_EQ(thumbs.exitCode, 0);
    for (const char* name : { "a.cr3", "b.nef", "c.raf", "d.webp", "e.jxl", "f.heic", "g.nef" })
        EXPECT_TRUE(fs::exists(out.Path() / (std::string(name) + ".png"))) << name << "\n" << thumbs.out;

    // The view shows the raw's largest preview, turned by its Orientation (6: a quarter clockwise).
    const std::string shown = (out.Path() / "view.png").string();
    EXPECT_EQ(RunTool({ "view", (dir.Path() / "b.nef").string(), "--out", shown }).exitCode, 0);
    imaging::Bitmap picture;
    ASSERT_TRUE(imaging::LoadPicture(shown, picture, {}));
    EXPECT_EQ(picture.Width(), 480);
    EXPECT_EQ(picture.Height(), 640);
}
