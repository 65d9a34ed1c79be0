// The one picture loader: which decoder a file reaches, by content or by name,
// reduced and fast decodes, and the failure texts.
#include <gtest/gtest.h>

#include "imaging/LoadPicture.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"

namespace {

using imaging::PictureFormat;

// The bytes written into a test file, chosen apart from the file's name so that a misleading name
// can be tried against real content.
enum class Content { Jpeg, Bmp, Junk };

// One row of the table: the file name, what is written into it, whether the decoder is chosen by
// name, whether the load should succeed, and the format it should report.
struct LoadCase {
    const char* name;
    Content content;
    // When true the name picks the decoder: "a.png" holding a JPEG then goes to the PNG decoder,
    // which refuses it.
    bool byExtension;
    bool ok;
    // Reported even when the load fails, so a refusal still shows which decoder was tried.
    PictureFormat format;
};

// ASSERT_TRUE in a void helper returns from this helper only, so a BMP that cannot be saved fails
// the test but the caller goes on with the file as it stands.
void WriteContent(const std::string& path, Content content)
{
    switch (content) {
    case Content::Jpeg:
        testsupport::WriteFile(path, testimaging::PatternJpeg(64, 48));
        break;
    case Content::Bmp:
        ASSERT_TRUE(imaging::SaveBmpFile(path, imaging::Bitmap(30, 20)));
        break;
    case Content::Junk:
        testsupport::WriteFile(path, std::string("not a picture at all"));
        break;
    }
}

} // namespace

TEST(LoadPicture, ChoosesTheDecoderByContentOrByName)
{
    // By content, the bytes decide whatever the extension. By name, an unknown extension gives
    // Unknown. An upper-case extension and a name that is not UTF-8 are still read. Junk fails in
    // either mode.
    const LoadCase cases[] = {
        { "a.jpg", Content::Jpeg, false, true, PictureFormat::Jpeg },
        { "a.png", Content::Jpeg, false, true, PictureFormat::Jpeg }, // misleading name, content wins
        { "a.png", Content::Jpeg, true, false, PictureFormat::Png }, // by name: the PNG decoder refuses it
        { "a.dat", Content::Bmp, false, true, PictureFormat::Bmp },
        { "a.dat", Content::Bmp, true, false, PictureFormat::Unknown },
        { "A.BMP", Content::Bmp, true, true, PictureFormat::Bmp },
        { "caf\xE9.bmp", Content::Bmp, false, true, PictureFormat::Bmp }, // a name that is not UTF-8
        { "a.nsk", Content::Bmp, true, false, PictureFormat::Tiff }, // the older raw container is read as TIFF
        { "a.nef", Content::Jpeg, true, true, PictureFormat::Jpeg }, // a JPEG named as a raw stays a JPEG
        { "a.webp", Content::Bmp, true, true, PictureFormat::Bmp }, // so does a BMP named as a WebP
        { "a.jpg", Content::Junk, false, false, PictureFormat::Unknown },
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.byExtension ? " by name" : " by content"));
        // A fresh folder for each case, so rows that reuse a name such as "a.png" never see each
        // other's files.
        testsupport::TempDir dir;
        const std::string path = (dir.Path() / c.name).string();
        WriteContent(path, c.content);
        imaging::PictureLoadOptions options;
        options.byExtension = c.byExtension;
        // Starts at Unknown, which is what the junk and "a.dat" by-name rows expect.
        PictureFormat format = PictureFormat::Unknown;
        options.format = &format;
        imaging::Bitmap out;
        std::string error;
        EXPECT_EQ(imaging::LoadPicture(path, out, options, &error), c.ok);
        EXPECT_EQ(format, c.format);
        // A failed load must leave no picture and some error text; a successful one must leave
        // both empty.
        EXPECT_EQ(out.Empty(), !c.ok);
        EXPECT_EQ(error.empty(), c.ok);
    }
}

// The same 64 × 48 JPEG is reduced into a box, decoded in fast mode, stopped by its progress
// callback, and then a missing file is asked for.
TEST(LoadPicture, ReducedFastAndStoppedDecodes)
{
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "p.jpg").string();
    WriteContent(path, Content::Jpeg);

    imaging::PictureLoadOptions reduced;
    reduced.boxWidth = 16;
    reduced.boxHeight = 12;
    imaging::DecodeInfo info;
    reduced.info = &info;
    imaging::Bitmap out;
    // The 16 × 12 box is a quarter of 64 × 48 on each side, so the width comes out 16 while info
    // still reports the full width, 64.
    ASSERT_TRUE(imaging::LoadPicture(path, out, reduced));
    EXPECT_EQ(out.Width(), 16);
    EXPECT_EQ(info.fullWidth, 64);

    imaging::PictureLoadOptions fast;
    fast.fastJpeg = true;
    ASSERT_TRUE(imaging::LoadPicture(path, out, fast));
    // Fast mode keeps the full size and gives three bytes per pixel.
    EXPECT_EQ(out.Width(), 64);
    EXPECT_EQ(out.BitsPerPixel(), 24);

    imaging::PictureLoadOptions stopped;
    // A callback that always returns false stops the decode. `out` still holds the last picture,
    // so being empty afterwards proves that the stop cleared it.
    stopped.progress = [](int, int) { return false; };
    EXPECT_FALSE(imaging::LoadPicture(path, out, stopped));
    EXPECT_TRUE(out.Empty());

    std::string error;
    // Default options: chosen by content, no box. The expected text is the loader's message for a
    // file that cannot be opened.
    EXPECT_FALSE(imaging::LoadPicture((dir.Path() / "missing.jpg").string(), out, {}, &error));
    EXPECT_EQ(error, "ファイルを開けません");
}
