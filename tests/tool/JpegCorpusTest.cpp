// The sample photographs through voviro-tool rotate and markers: every turned
// picture is pixel-identical to jpegtran's, and every segment the command does
// not mean to change comes out byte for byte (with the image data and whatever
// follows the picture). Skipped when the samples are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "jpegtools/LosslessTransform.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"
#include "tool/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using jpegtest::Bytes;
using jpegtest::Seg;

std::vector<fs::path> SamplePhotos()
{
    std::vector<fs::path> photos;
    const fs::path samples = testsupport::SamplesDir();
    if (samples.empty())
        return photos;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && (ext == ".jpg" || ext == ".jpeg"))
            photos.push_back(entry.path());
    }
    std::sort(photos.begin(), photos.end());
    return photos;
}

// A segment's bytes, marker and length included.
Bytes SegmentBytes(const Bytes& file, const Seg& s)
{
    return Bytes(file.begin() + static_cast<ptrdiff_t>(s.offset),
        file.begin() + static_cast<ptrdiff_t>(s.offset + 2 + s.length));
}

// The segments a check compares, each with its bytes, leaving out those `skip` names.
template <typename Skip> std::vector<Bytes> KeptSegments(const Bytes& file, Skip skip)
{
    std::vector<Bytes> kept;
    const std::vector<Seg> segs = jpegtest::Segments(file);
    for (size_t i = 0; i + 1 < segs.size(); ++i) // the last is SOS
        if (!skip(file, segs[i]))
            kept.push_back(SegmentBytes(file, segs[i]));
    return kept;
}

// The bytes from the first SOS on (image data and whatever follows the picture).
Bytes FromScan(const Bytes& file)
{
    const std::vector<Seg> segs = jpegtest::Segments(file);
    if (segs.empty() || segs.back().code != 0xDA)
        return {};
    return Bytes(file.begin() + static_cast<ptrdiff_t>(segs.back().offset), file.end());
}

bool StartsWith(const Bytes& file, const Seg& s, const std::string& id)
{
    return s.length >= 2 + id.size() && std::equal(id.begin(), id.end(), file.begin() + s.offset + 4);
}

// The segments a turn changes on purpose: Exif and XMP (Orientation, thumbnail,
// dimensions), JFXX thumbnails, the MPF index.
bool ChangedByTurn(const Bytes& file, const Seg& s)
{
    return s.code == 0xE1 || (s.code == 0xE0 && StartsWith(file, s, "JFXX"))
        || (s.code == 0xE2 && StartsWith(file, s, "MPF"));
}

// jpegtran's output for the turn voviro-tool makes of this photo.
Bytes Reference(const fs::path& photo, const Bytes& bytes, int code)
{
    testsupport::TempDir dir;
    const fs::path out = dir.Path() / "out.jpg";
    static const char* const plain[] = { "", "-rotate 90", "-rotate 180", "-rotate 270" };
    static const char* const mirrored[] = { "", "-transverse", "-flip vertical", "-transpose" };
    const std::string command = std::string("jpegtran ")
        + (jpegtools::HasMirroredOrientation(bytes.data(), bytes.size()) ? mirrored : plain)[code]
        + " -trim -copy all -outfile '" + out.string() + "' '" + photo.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    return testsupport::ReadFile(out);
}

} // namespace

TEST(JpegCorpus, TurnsArePixelIdenticalToJpegtranAndKeepEveryOtherSegment)
{
    const std::vector<fs::path> photos = SamplePhotos();
    if (photos.empty())
        GTEST_SKIP() << "no sample files";
    if (!jpegtest::HaveJpegtran())
        GTEST_SKIP() << "jpegtran (libjpeg-turbo-progs) is not installed";
    testsupport::TempDir dir;
    for (const fs::path& photo : photos) {
        const Bytes source = testsupport::ReadFile(photo);
        const fs::path copy = dir.Path() / "p.jpg";
        testsupport::WriteFile(copy, source);
        for (int code = 1; code <= 3; ++code) {
            SCOPED_TRACE(photo.filename().string() + " turned " + std::to_string(code * 90));
            const std::string turn = std::to_string(code * 90);
            const tooltest::ToolRun run
                = tooltest::RunTool({ "rotate", copy.string(), "--turn", turn, "--mode", "rename", "--yes" });
            const Bytes reference = Reference(photo, source, code);
            if (reference.empty()) {
                EXPECT_NE(run.exitCode, 0) << "jpegtran refused this file; so should the turn";
                continue;
            }
            ASSERT_EQ(run.exitCode, 0) << run.out;
            const Bytes mine = testsupport::ReadFile(dir.Path() / ("p_" + turn + ".jpg"));
            const jpegtest::Pixels pixels = jpegtest::Decode(mine);
            ASSERT_GT(pixels.width, 0);
            EXPECT_TRUE(pixels == jpegtest::Decode(reference));
            EXPECT_EQ(KeptSegments(mine, ChangedByTurn), KeptSegments(reference, ChangedByTurn));
            // The same image data; jpegtran drops what follows the picture, the turn keeps it.
            const Bytes scan = FromScan(mine), expected = FromScan(reference);
            ASSERT_GE(scan.size(), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), scan.begin()));
        }
        EXPECT_EQ(testsupport::ReadFile(copy), source);
    }
}

TEST(JpegCorpus, MarkerEditsKeepEverySegmentTheyDoNotChange)
{
    const std::vector<fs::path> photos = SamplePhotos();
    if (photos.empty())
        GTEST_SKIP() << "no sample files";
    struct Edit {
        std::vector<std::string> args;
        bool (*changed)(const Bytes& file, const Seg& s);
    };
    const Edit edits[] = {
        { { "--comment", "コーパスの確認" }, [](const Bytes&, const Seg& s) { return s.code == 0xFE; } },
        { { "--delete-icc" },
            [](const Bytes& f, const Seg& s) { return s.code == 0xE2 && StartsWith(f, s, "ICC_PROFILE"); } },
        { { "--to-jfif" },
            [](const Bytes& f, const Seg& s) {
                return s.code == 0xE1 || (s.code == 0xE0 && StartsWith(f, s, "JFIF"));
            } },
    };
    testsupport::TempDir dir;
    for (const fs::path& photo : photos) {
        const Bytes source = testsupport::ReadFile(photo);
        for (const Edit& edit : edits) {
            SCOPED_TRACE(photo.filename().string() + " " + edit.args.front());
            const fs::path copy = dir.Path() / "p.jpg";
            testsupport::WriteFile(copy, source);
            std::vector<std::string> args { "markers", copy.string() };
            args.insert(args.end(), edit.args.begin(), edit.args.end());
            const tooltest::ToolRun run = tooltest::RunTool(args);
            const Bytes edited = testsupport::ReadFile(copy);
            if (run.exitCode != 0) { // refused (a picture JFIF cannot describe): the photo stays
                EXPECT_EQ(edit.args.front(), "--to-jfif") << run.out;
                EXPECT_EQ(edited, source);
                continue;
            }
            EXPECT_EQ(KeptSegments(edited, edit.changed), KeptSegments(source, edit.changed));
            EXPECT_EQ(FromScan(edited), FromScan(source));
        }
    }
}
