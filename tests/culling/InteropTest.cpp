// Marks agreed with another program: exiftool writes them and we read them,
// we write them and exiftool reads them. Skipped where exiftool is absent.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "culling/MarkWriter.h"
#include "metadata/Sidecars.h"
#include "support/JpegWriter.h"
#include "support/TestSupport.h"

using metadata::ColourLabel;
using metadata::Marks;

namespace {

// A zero exit status from running exiftool with its output discarded counts as installed.
bool HaveExiftool()
{
    return std::system("exiftool -ver > /dev/null 2>&1") == 0;
}

// Runs a shell command (arguments quoted by the caller) and returns its output.
std::string Run(const std::string& command)
{
    std::string out;
    // Errors are sent to /dev/null. If popen fails, the result is an empty string.
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        // Reads until fread returns 0, appending exactly the bytes read in each block.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string Quoted(const std::string& path)
{
    // Single quotes keep spaces in temporary paths as one shell argument.
    return "'" + path + "'";
}

// What exiftool says of a file's XMP rating and label: "rating|label".
std::string ExiftoolMarks(const std::string& file)
{
    // Here -s3 prints values only and -f prints "-" for a missing tag. Each value ends in a
    // newline, so the result ends with '|': for example, "4|Purple|".
    std::string out = Run("exiftool -s3 -f -XMP-xmp:Rating -XMP-xmp:Label " + Quoted(file));
    for (char& c : out)
        if (c == '\n')
            c = '|';
    return out;
}

// Every XMP tag exiftool reads in a file, by its group and name.
std::map<std::string, std::string> ExiftoolXmpTags(const std::string& file)
{
    std::map<std::string, std::string> tags;
    // Here -S gives short names, -G1 prefixes the group (for example "[XMP-xmp]"), and -struct
    // prints structures on one line each.
    const std::string out = Run("exiftool -S -G1 -struct -XMP:all " + Quoted(file));
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(start, end - start);
        // Each line is split at its first ": ", so "[XMP-xmp] Rating: 5" becomes the key
        // "[XMP-xmp] Rating" with the value "5". A last line with no newline is still taken.
        if (const size_t colon = line.find(": "); colon != std::string::npos)
            tags[line.substr(0, colon)] = line.substr(colon + 2);
        start = end + 1;
    }
    return tags;
}

class Interop : public ::testing::Test {
protected:
    // Skips every test in this fixture when exiftool cannot be run.
    void SetUp() override
    {
        if (!HaveExiftool())
            GTEST_SKIP() << "exiftool is not installed";
    }
    testsupport::TempDir dir_;
    std::string Path(const std::string& name) const { return dir_.Folder() + name; }
};

TEST_F(Interop, WeReadWhatExiftoolWrites)
{
    const struct {
        const char* name;
        const char* target; // the file exiftool writes into
        const char* tags;
        Marks expected;
    } cases[] = {
        { "sidecar NAME.EXT.xmp", "P.NEF.xmp", "-XMP-xmp:Rating=3 -XMP-xmp:Label=Blue", { 3, ColourLabel::Blue } },
        { "sidecar NAME.xmp", "P.xmp", "-XMP-xmp:Rating=-1", { -1, ColourLabel::None } },
        { "Bridge's label name", "P.NEF.xmp", "-XMP-xmp:Rating=5 -XMP-xmp:Label=Approved", { 5, ColourLabel::Green } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string photo = dir.Folder() + "P.NEF";
        // The photo has to exist; its content is never read as an image.
        testsupport::WriteFile(photo, std::string("raw"));
        ASSERT_EQ(
            std::system(("exiftool -q " + std::string(c.tags) + " " + Quoted(dir.Folder() + c.target)).c_str()), 0);
        EXPECT_EQ(metadata::ReadMarks(photo).marks, c.expected);
    }
}

TEST_F(Interop, ExiftoolReadsWhatWeWriteIntoSidecars)
{
    const std::string photo = Path("P.NEF");
    const struct {
        Marks marks;
        const char* exiftool;
    } cases[] = {
        { { 4, ColourLabel::Purple }, "4|Purple|" },
        { { -1, ColourLabel::Red }, "-1|Red|" },
        { { 0, ColourLabel::None }, "0|-|" },
    };
    for (const auto& c : cases) {
        // All three cases write in turn into the same sidecar, so each write must replace the
        // previous marks. A zero rating with no label leaves exiftool reporting "-" for the label.
        ASSERT_TRUE(culling::WriteMarks(photo, c.marks, {}).Ok());
        EXPECT_EQ(ExiftoolMarks(photo + ".xmp"), c.exiftool);
    }
}

TEST_F(Interop, SidecarOfAnotherProgramKeepsAllItsHistory)
{
    // A raw editor's sidecar: settings, a history of structures, keywords.
    const std::string sidecar = Path("P.NEF.xmp");
    // The sidecar is built by exiftool itself, with settings, keywords and two history structures.
    ASSERT_EQ(std::system(("exiftool -q -XMP-xmp:Rating=2 -XMP-dc:Subject=harbour -XMP-dc:Subject=boats "
                           "-XMP-crs:Exposure2012=+0.35 -XMP-crs:Version=15.0 "
                           "'-XMP-xmpMM:HistoryAction=saved' '-XMP-xmpMM:HistorySoftwareAgent=Editor 1.0' "
                           "'-XMP-xmpMM:HistoryWhen=2024:01:02 03:04:05' '-XMP-xmpMM:HistoryChanged=/metadata' "
                           "-XMP-xmpMM:HistoryAction=edited '-XMP-xmpMM:HistoryChanged=/' "
                  + Quoted(sidecar))
                              .c_str()),
        0);
    std::map<std::string, std::string> before = ExiftoolXmpTags(sidecar);
    // At least six tags must be present, or the comparison below would prove little.
    ASSERT_GE(before.size(), 6u);
    ASSERT_TRUE(culling::WriteMarks(Path("P.NEF"), { 5, ColourLabel::Yellow }, {}).Ok());
    std::map<std::string, std::string> after = ExiftoolXmpTags(sidecar);
    EXPECT_EQ(after["[XMP-xmp] Rating"], "5");
    EXPECT_EQ(after["[XMP-xmp] Label"], "Yellow");
    // Only the rating, the label and the toolkit tag may change; every other tag must come through
    // unchanged.
    for (auto* tags : { &before, &after })
        for (const char* changed : { "[XMP-xmp] Rating", "[XMP-xmp] Label", "[XMP-x] XMPToolkit" })
            tags->erase(changed);
    EXPECT_EQ(after, before);
}

TEST_F(Interop, NameXmpIsFoundAndUpdatedNotDoubled)
{
    const std::string photo = Path("P.CR2");
    testsupport::WriteFile(photo, std::string("raw"));
    ASSERT_EQ(std::system(("exiftool -q -XMP-xmp:Rating=1 " + Quoted(Path("P.xmp"))).c_str()), 0);
    ASSERT_TRUE(culling::WriteMarks(photo, { 3, ColourLabel::Green }, {}).Ok());
    EXPECT_EQ(ExiftoolMarks(Path("P.xmp")), "3|Green|");
    // The error_code overload keeps a filesystem error from throwing inside the test.
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(Path("P.CR2.xmp"), ec));
    EXPECT_EQ(metadata::ReadMarks(photo).marks, (Marks { 3, ColourLabel::Green }));
}

} // namespace
