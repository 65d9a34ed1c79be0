// Writing marks: which sidecar takes them, what else a sidecar keeps, and the
// queue that writes them in order on a worker.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "culling/MarkQueue.h"
#include "culling/MarkWriter.h"
#include "metadata/Sidecars.h"
#include "support/TestSupport.h"

using metadata::ColourLabel;
using metadata::Marks;
namespace fs = std::filesystem;

namespace {

// An XMP sidecar holding a rating alongside camera-raw settings, an rdf:Seq and a dc:subject Bag,
// which a write must leave in place.
const char* const kHistorySidecar = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:crs="http://ns.adobe.com/camera-raw-settings/1.0/"
    xmlns:dc="http://purl.org/dc/elements/1.1/" xmp:Rating="2" crs:Exposure2012="+0.35" crs:Version="15.0">
   <crs:ToneCurvePV2012><rdf:Seq><rdf:li>0, 0</rdf:li><rdf:li>255, 255</rdf:li></rdf:Seq></crs:ToneCurvePV2012>
   <dc:subject><rdf:Bag><rdf:li>harbour</rdf:li></rdf:Bag></dc:subject>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
)";

// Reads the marks back through the same sidecar lookup the app uses.
Marks ReadBack(const std::string& photo)
{
    return metadata::ReadMarks(photo, metadata::FindSidecars(photo), nullptr).marks;
}

// Sorted names of everything in the folder, so a leftover temporary file would show up.
std::vector<std::string> FilesIn(const testsupport::TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MarkWriter, WhichSidecarTakesTheMarks)
{
    const struct {
        const char* name;
        std::vector<std::string> existing;
        bool withoutExtension; // the setting
        std::string written;
    } cases[] = {
        { "a new sidecar is NAME.EXT.xmp", {}, false, "P.NEF.xmp" },
        { "or NAME.xmp when asked", {}, true, "P.xmp" },
        { "NAME.xmp found is updated, not doubled", { "P.xmp" }, false, "P.xmp" },
        { "an upper-case one too", { "P.XMP" }, false, "P.XMP" },
        { "NAME.EXT.xmp goes first", { "P.xmp", "P.NEF.xmp" }, true, "P.NEF.xmp" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string photo = dir.Folder() + "P.NEF";
        testsupport::WriteFile(photo, std::string("raw"));
        for (const std::string& name : c.existing)
            testsupport::WriteFile(dir.Folder() + name, std::string(kHistorySidecar));
        const culling::MarkWriteResult result
            = culling::WriteMarks(photo, { 4, ColourLabel::Yellow }, { c.withoutExtension, false });
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.written, std::vector<std::string> { dir.Folder() + c.written });
        // The folder holds the photo plus its sidecars: the existing ones, or the single new one
        // when there were none. For example, no existing sidecars gives 1+1=2 files, and two
        // existing gives 2+1=3.
        EXPECT_EQ(FilesIn(dir).size(), std::max<size_t>(c.existing.size(), 1) + 1); // nothing doubled, no temporaries
        EXPECT_EQ(ReadBack(photo), (Marks { 4, ColourLabel::Yellow }));
    }
}

TEST(MarkWriter, SidecarKeepsEverythingElseAndItsPermissions)
{
    testsupport::TempDir dir;
    const std::string photo = dir.Folder() + "P.NEF";
    const std::string sidecar = photo + ".xmp";
    testsupport::WriteFile(sidecar, std::string(kHistorySidecar));
    ::chmod(sidecar.c_str(), 0640);
    ASSERT_TRUE(culling::WriteMarks(photo, { -1, ColourLabel::None }, {}).Ok());
    std::string error;
    const std::optional<metadata::XmpPacket> packet = metadata::ReadSidecar(sidecar, error);
    ASSERT_TRUE(packet) << error;
    const char* crs = "http://ns.adobe.com/camera-raw-settings/1.0/";
    EXPECT_EQ(packet->Get(crs, "Exposure2012"), "+0.35");
    EXPECT_EQ(packet->Get(crs, "Version"), "15.0");
    EXPECT_EQ(packet->GetItems(crs, "ToneCurvePV2012"), (std::vector<std::string> { "0, 0", "255, 255" }));
    EXPECT_EQ(packet->GetItems(metadata::xmpns::kDc, "subject"), std::vector<std::string> { "harbour" });
    // A rating of -1 is written as the text "-1".
    EXPECT_EQ(packet->Get(metadata::xmpns::kXmp, "Rating"), "-1");
    struct stat st { };
    ASSERT_EQ(::stat(sidecar.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(MarkWriter, UnreadableSidecarIsNeverWrittenOver)
{
    testsupport::TempDir dir;
    const std::string photo = dir.Folder() + "P.NEF";
    // The XML is cut off, so the sidecar cannot be read; it must stay byte for byte as it was.
    const std::string broken = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF cut short";
    testsupport::WriteFile(photo + ".xmp", broken);
    const culling::MarkWriteResult result = culling::WriteMarks(photo, { 3, ColourLabel::None }, {});
    EXPECT_FALSE(result.Ok());
    // The error names the sidecar that could not be read.
    EXPECT_NE(result.error.find("P.NEF.xmp"), std::string::npos);
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(testsupport::ReadText(photo + ".xmp"), broken);
}

TEST(MarkWriter, SidecarInAFolderThatCannotBeWrittenFailsAndSaysSo)
{
    // Root ignores folder permissions, so the test could not fail the write.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    testsupport::TempDir dir;
    const std::string photo = dir.Folder() + "P.NEF";
    ::chmod(dir.Folder().c_str(), 0555);
    const culling::MarkWriteResult result = culling::WriteMarks(photo, { 3, ColourLabel::None }, {});
    ::chmod(dir.Folder().c_str(), 0755);
    EXPECT_FALSE(result.Ok());
}

TEST(MarkQueue, QuickRunOfMarksLosesNoneAndEndsAsTheLastSays)
{
    testsupport::TempDir dir;
    std::vector<std::string> photos;
    for (int i = 0; i < 20; ++i)
        photos.push_back(dir.Folder() + "P" + std::to_string(i) + ".NEF");
    // Atomics are used because the callback runs on the queue's worker while the test thread
    // posts.
    std::atomic<int> writes { 0 };
    std::atomic<int> failures { 0 };
    {
        // The braces end the queue's life before the counters and files are checked.
        culling::MarkQueue queue(
            [](const std::string& photo, const Marks& marks) { return culling::WriteMarks(photo, marks, {}); },
            [&](const std::string&, const Marks&, const culling::MarkWriteResult& r) {
                ++writes;
                failures += r.Ok() ? 0 : 1;
            });
        // 100 marks as a photographer gives them: five passes over twenty photos.
        for (int pass = 0; pass < 5; ++pass)
            for (int i = 0; i < 20; ++i)
                queue.Post(photos[static_cast<size_t>(i)],
                    { static_cast<int8_t>((i + pass) % 6), static_cast<ColourLabel>((i * pass) % 6) });
        // Photo 19 was posted last, so it is either still waiting or already written and the queue
        // is idle.
        EXPECT_TRUE(queue.Pending(photos[19]) || queue.Idle());
        queue.Drain();
        EXPECT_TRUE(queue.Idle());
        EXPECT_FALSE(queue.Pending(photos[19]));
    }
    EXPECT_EQ(failures.load(), 0);
    // Each photo is written at least once with its last mark, and at most once per post. Posts
    // waiting for the same photo can be merged.
    EXPECT_GE(writes.load(), 20);
    EXPECT_LE(writes.load(), 100);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReadBack(photos[static_cast<size_t>(i)]),
            (Marks { static_cast<int8_t>((i + 4) % 6), static_cast<ColourLabel>((i * 4) % 6) }))
            << i;
}

TEST(MarkQueue, WritesInTheOrderGivenAndFinishesOnDestruction)
{
    std::vector<std::string> order;
    {
        culling::MarkQueue queue(
            [&order](const std::string& photo, const Marks&) {
                order.push_back(photo);
                return culling::MarkWriteResult {};
            },
            nullptr);
        // "a" is posted twice, with "b" between, to test merging a waiting entry.
        for (const char* p : { "c", "a", "b", "a", "d" })
            queue.Post(p, {});
    }
    // "a" waiting was replaced in its place, or written twice if it had started.
    ASSERT_GE(order.size(), 4u);
    // "c", posted first, is written first, and "d", posted last, is written last; "b" is written
    // exactly once.
    EXPECT_EQ(order.front(), "c");
    EXPECT_EQ(order.back(), "d");
    EXPECT_EQ(std::count(order.begin(), order.end(), "b"), 1);
}

} // namespace
