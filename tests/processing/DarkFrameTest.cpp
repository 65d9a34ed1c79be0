// The dark frame: loaded by content whatever its extension, turned as the
// photo is shown, and refused with the file's name or the size text.
#include <gtest/gtest.h>

#include "imaging/ImageIO.h"
#include "imaging/JpegEncode.h"
#include "processing/DarkFrame.h"
#include "support/TestSupport.h"

using imaging::Bitmap;
using processing::LoadDarkFrame;

namespace {

// A landscape 6 × 4 frame, black but for a bright pixel at (1, 0).
Bitmap Landscape()
{
    Bitmap b(6, 4);
    b.Row(0)[3 * 1 + 1] = 250;
    return b;
}

} // namespace

TEST(DarkFrame, LoadsByContentWhateverTheExtension)
{
    testsupport::TempDir dir;
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(imaging::EncodeJpeg(Bitmap(6, 4), 90, jpeg));
    testsupport::WriteFile(dir.Path() / "dark.jpe", jpeg);
    testsupport::WriteFile(dir.Path() / "dark.dib", imaging::EncodeBmp(Landscape()));
    testsupport::WriteFile(dir.Path() / "dark.rle", imaging::EncodeBmp(Landscape()));
    for (const char* name : { "dark.jpe", "dark.dib", "dark.rle" }) {
        Bitmap dark;
        const processing::Result r = LoadDarkFrame((dir.Path() / name).string(), {}, 6, 4, dark);
        EXPECT_TRUE(r.Ok()) << name << ": " << r.message;
        EXPECT_EQ(dark.Width(), 6) << name;
    }
}

TEST(DarkFrame, TurnedLikeThePhotoOrRefused)
{
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "dark.bmp").string();
    ASSERT_TRUE(imaging::SaveBmpFile(path, Landscape()));

    // A portrait photo shown a quarter turn clockwise: the frame turns with it,
    // its hot pixel (1, 0) landing at (3, 1).
    Bitmap dark;
    ASSERT_TRUE(LoadDarkFrame(path, { 1, false, false }, 4, 6, dark).Ok());
    ASSERT_EQ(dark.Width(), 4);
    EXPECT_EQ(dark.Row(1)[3 * 3 + 1], 250);

    // A half turn keeps the size and still moves the hot pixel with the photo.
    ASSERT_TRUE(LoadDarkFrame(path, { 2, false, false }, 6, 4, dark).Ok());
    EXPECT_EQ(dark.Row(3)[3 * 4 + 1], 250);

    // A frame that already has the shown size is not turned out of it.
    Bitmap already = Landscape();
    EXPECT_FALSE(processing::TurnDarkFrame(already, { 1, false, false }, 6, 4));
    EXPECT_EQ(already, Landscape());

    const processing::Result other = LoadDarkFrame(path, {}, 5, 4, dark);
    EXPECT_EQ(other.message, "画像の解像度が違うため処理できませんでした。");
    EXPECT_TRUE(dark.Empty());

    const processing::Result missing = LoadDarkFrame((dir.Path() / "none.tif").string(), {}, 6, 4, dark);
    EXPECT_EQ(missing.outcome, processing::Outcome::Failed);
    EXPECT_NE(missing.message.find("none.tif"), std::string::npos) << missing.message;
}
