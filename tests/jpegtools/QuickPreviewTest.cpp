#include <gtest/gtest.h>

#include "jpegtools/QuickPreview.h"
#include "support/JpegFixtures.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"

namespace {

// A plain picture of one colour (red, green, blue), so a test sees which picture was decoded.
std::vector<uint8_t> Plain(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    return testimaging::EncodeJpeg(width, height, [=](int, int, uint8_t* s) {
        s[0] = r;
        s[1] = g;
        s[2] = b;
    });
}

} // namespace

TEST(QuickPreview, StoredPreviewElseReducedDecode)
{
    const auto photo = Plain(800, 600, 200, 30, 30); // red
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int boxWidth, boxHeight;
        bool ok, fromMpf;
        int width; // of the preview
        bool red; // the photo's own pixels, else the stored preview's (blue)
        jpegtools::PreviewSource source = jpegtools::PreviewSource::StoredOrReduced;
    };
    const Case cases[] = {
        { "stored preview of the photo's shape", jpegtest::MakeMpfFile(photo, Plain(320, 240, 30, 30, 200)), 200, 150,
            true, true, 200, false },
        { "stored preview of another shape: the photo reduced",
            jpegtest::MakeMpfFile(photo, Plain(320, 180, 30, 30, 200)), 200, 150, true, false, 100, true },
        { "no stored preview: the photo at the DCT scale for half the box", photo, 400, 300, true, false, 200, true },
        { "no stored preview, a small box: the smallest scale", photo, 100, 75, true, false, 100, true },
        { "a box as large as the photo: no preview", photo, 800, 600, false, false, 0, true },
        { "stored only: the stored preview", jpegtest::MakeMpfFile(photo, Plain(320, 240, 30, 30, 200)), 200, 150, true,
            true, 200, false, jpegtools::PreviewSource::StoredOnly },
        { "stored only, none stored: no preview", photo, 100, 75, false, false, 0, true,
            jpegtools::PreviewSource::StoredOnly },
        { "not a JPEG", { 'B', 'M', 0, 0 }, 100, 75, false, false, 0, true },
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Path() / "p.jpg";
        testsupport::WriteFile(path, c.file);
        jpegtools::QuickPreview preview;
        ASSERT_EQ(jpegtools::LoadQuickPreview(path.string(), c.boxWidth, c.boxHeight, preview, c.source), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(preview.fromMpf, c.fromMpf);
        EXPECT_EQ(preview.fullWidth, 800);
        EXPECT_EQ(preview.fullHeight, 600);
        EXPECT_EQ(preview.picture.Width(), c.width);
        const uint8_t* centre = preview.picture.Row(preview.picture.Height() / 2) + preview.picture.Width() / 2 * 3;
        EXPECT_EQ(centre[2] > centre[0], c.red); // red over blue in blue, green, red order
    }
}
