// The items the views show: RAW+JPEG pairs as one, the mark filter, and the
// marks read from sidecars on a worker.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "catalogue/CatalogueView.h"
#include "catalogue/MarksReader.h"
#include "support/TestSupport.h"

using catalogue::TCatalogue;
using metadata::ColourLabel;
using metadata::Marks;

namespace {

// Builds a minimal XMP packet whose only marks are a rating and a colour label, both written as
// attributes of one description. The rating is written as a decimal number, so Sidecar(-1) gives a
// Rating of "-1", the mark of the rejected item B.CR3 that the filter cases below leave out. The
// default label writes an empty Label attribute.
std::string Sidecar(int rating, const char* label = "")
{
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='"
        + std::to_string(rating) + "' xmp:Label='" + label + "'/></rdf:RDF></x:xmpmeta>";
}

// The names of the items shown, a pair as "JPEG+RAW".
std::string Shown(TCatalogue& catalogue)
{
    // The lock is held for the whole walk so that Count and At see one list while a marks reader
    // may be changing records.
    std::lock_guard lock(catalogue.Mutex());
    std::string names;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const catalogue::TImageCache& r = catalogue.At(i);
        // Only the part after the last slash is kept; for a name with no slash rfind gives npos,
        // and npos + 1 wraps to 0, so the whole name is kept. Items are joined by single spaces.
        names += (names.empty() ? "" : " ") + r.FileName.substr(r.FileName.rfind('/') + 1);
        // Partner is set only on the record shown for a pair, so A.JPG shown with A.NEF becomes
        // "A.JPG+A.NEF".
        if (r.Partner)
            names += "+" + r.Partner->FileName.substr(r.Partner->FileName.rfind('/') + 1);
    }
    return names;
}

// Counts through ForEachRecord rather than Count, so records folded into a partner or hidden by
// the filter are counted too; the tests use it to show that nothing is lost.
int AllRecords(TCatalogue& catalogue)
{
    int n = 0;
    catalogue::ForEachRecord(catalogue, [&n](catalogue::TImageCache&) { ++n; });
    return n;
}

class CatalogueView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine one-byte files give each case of pairing: A is a JPEG with its raw, C a JPEG and a
        // HEIF, D a raw and a HEIF, B a raw alone, and E.jpg and e.NEF differ only in case.
        for (const char* name : { "A.JPG", "A.NEF", "B.CR3", "C.jpg", "C.HEIC", "D.ARW", "D.HIF", "E.jpg", "e.NEF" })
            testsupport::WriteFile(dir_.Path() / name, std::string("x"));
        testsupport::WriteFile(dir_.Path() / "A.NEF.xmp", Sidecar(4, "Red")); // the raw's mark shows for the pair
        // B's sidecar carries no raw extension in its name, unlike A.NEF.xmp, yet B.CR3 still gets
        // its rating of -1.
        testsupport::WriteFile(dir_.Path() / "B.xmp", Sidecar(-1));
        testsupport::WriteFile(dir_.Path() / "C.jpg.xmp", Sidecar(2, "Green"));
        testsupport::WriteFile(dir_.Path() / "E.jpg.xmp", Sidecar(5));
        // The catalogue is built without a cache file, and the marks are read from the sidecars
        // before any test runs.
        catalogue::BuildCatalogue(catalogue_, dir_.Folder(), nullptr, {});
        catalogue::ReadCatalogueMarks(catalogue_, { false, nullptr, nullptr, nullptr });
    }
    testsupport::TempDir dir_;
    TCatalogue catalogue_;
};

TEST_F(CatalogueView, PairsJoinOneNameOfARawAndAJpegOrHeif)
{
    // With default options pairs are joined, so the 9 records show as 7 items.
    catalogue::FoldCatalogue(catalogue_, {}, {});
    // C has a JPEG and a HEIF but no raw; D a raw and a HEIF; e.NEF differs from E.jpg in case.
    EXPECT_EQ(Shown(catalogue_), "A.JPG+A.NEF B.CR3 C.HEIC C.jpg D.HIF+D.ARW E.jpg e.NEF");
    EXPECT_EQ(AllRecords(catalogue_), 9);
    // The pair takes the marks of the raw's sidecar (4, Red), though the JPEG is the name shown
    // first.
    EXPECT_EQ(catalogue::ItemMarks(catalogue_.At(0)), (Marks { 4, ColourLabel::Red }));
    EXPECT_EQ(catalogue::ListColumnText(catalogue_.At(0), { "", 'd', { 1 } }), "JPEG + Nikon RAW (NEF)");

    // With false as the first option pairs are not joined and all 9 records show as items;
    // unfolding afterwards also leaves 9.
    catalogue::FoldCatalogue(catalogue_, { false, {} }, {});
    EXPECT_EQ(catalogue_.Count(), 9);
    catalogue::UnfoldCatalogue(catalogue_);
    EXPECT_EQ(catalogue_.Count(), 9);
}

TEST_F(CatalogueView, FilterLeavesItemsOutAndKeepsThem)
{
    // Each case is a filter of minimum rating, label and a third flag, with the items left. Rating
    // 4 keeps A (4) and E (5); Green keeps only C.jpg; the flag alone drops only B.CR3, rated -1,
    // while unmarked C.HEIC stays; rating 1 with Red and the flag keeps only the Red pair.
    const struct {
        catalogue::TMarkFilter filter;
        const char* shown;
    } cases[] = {
        { { 4, ColourLabel::None, false }, "A.JPG+A.NEF E.jpg" },
        { { 0, ColourLabel::Green, false }, "C.jpg" },
        { { 0, ColourLabel::None, true }, "A.JPG+A.NEF C.HEIC C.jpg D.HIF+D.ARW E.jpg e.NEF" },
        { { 1, ColourLabel::Red, true }, "A.JPG+A.NEF" },
        { {}, "A.JPG+A.NEF B.CR3 C.HEIC C.jpg D.HIF+D.ARW E.jpg e.NEF" },
    };
    for (const auto& c : cases) {
        catalogue::FoldCatalogue(catalogue_, { true, c.filter }, {});
        EXPECT_EQ(Shown(catalogue_), c.shown) << c.filter.minRating << " " << int(c.filter.label);
        // Filtering only hides items: all 9 records stay reachable.
        EXPECT_EQ(AllRecords(catalogue_), 9); // nothing lost
    }
    // Sorted by rating: most stars first, rejected last.
    catalogue::FoldCatalogue(catalogue_, {}, { 5, 0 });
    // Sort key 5 orders E.jpg (5), the A pair (4), C.jpg (2), then the unrated items, and B.CR3
    // (-1) last.
    EXPECT_EQ(Shown(catalogue_), "E.jpg A.JPG+A.NEF C.jpg C.HEIC D.HIF+D.ARW e.NEF B.CR3");
    catalogue::FoldCatalogue(catalogue_, {}, { 6, 0 });
    // Only the first two items are compared: the two labelled ones, the Red pair and then Green
    // C.jpg.
    EXPECT_EQ(Shown(catalogue_).substr(0, 18), "A.JPG+A.NEF C.jpg ");
}

TEST_F(CatalogueView, UnreadMarksShowAndAMarkedItemCanBeRefused)
{
    catalogue::TMarkFilter rated { 3, ColourLabel::None, false };
    {
        std::lock_guard lock(catalogue_.Mutex());
        // Clearing MarksRead makes every record look as it did before any sidecar was read.
        catalogue::ForEachRecord(catalogue_, [](catalogue::TImageCache& r) { r.MarksRead = false; });
    }
    catalogue::FoldCatalogue(catalogue_, { true, rated }, {});
    // All 7 items show, though only two are rated 3 or more: unread marks do not make the filter
    // refuse an item.
    EXPECT_EQ(catalogue_.Count(), 7);
    catalogue::ReadCatalogueMarks(catalogue_, { false, nullptr, nullptr, nullptr });
    catalogue::FoldCatalogue(catalogue_, { true, rated }, {});
    EXPECT_EQ(Shown(catalogue_), "A.JPG+A.NEF E.jpg");
    // Item 1 is E.jpg, rated 5; lowered to 1 it now fails the rating 3 filter, while item 0, the
    // pair rated 4, still passes.
    catalogue_.At(1).Marks.rating = 1;
    EXPECT_TRUE(catalogue::RefusedNow(catalogue_, 1, rated));
    EXPECT_FALSE(catalogue::RefusedNow(catalogue_, 0, rated));
}

TEST_F(CatalogueView, RefreshKeepsPartnersAndHiddenItemsOnce)
{
    // Before the refresh the filter hides all but the A pair and E.jpg.
    catalogue::FoldCatalogue(catalogue_, { true, { 4, ColourLabel::None, false } }, {});
    testsupport::WriteFile(dir_.Path() / "F.jpg", std::string("x"));
    catalogue::RefreshCatalogue(catalogue_, dir_.Folder(), {});
    // The refresh gives back 9 old records plus F.jpg as 10 separate items, with nothing left
    // hidden.
    EXPECT_EQ(catalogue_.Count(), 10);
    EXPECT_TRUE(catalogue_.Hidden().empty());
    catalogue::ReadCatalogueMarks(catalogue_, { false, nullptr, nullptr, nullptr });
    catalogue::FoldCatalogue(catalogue_, { true, { 4, ColourLabel::None, false } }, {});
    EXPECT_EQ(Shown(catalogue_), "A.JPG+A.NEF E.jpg");
    // Folding again shows the same two items, and the records total 10, so the refresh duplicated
    // nothing.
    EXPECT_EQ(AllRecords(catalogue_), 10);
}

TEST_F(CatalogueView, ReaderOnAWorkerKeepsWhatTheUserMarkedMeanwhile)
{
    // Both values are atomics because changed is called from the reader's worker thread; finished
    // stays true once any call reports the last one.
    std::atomic<int> told { 0 };
    std::atomic<bool> finished { false };
    {
        std::lock_guard lock(catalogue_.Mutex());
        // Every record is made unread, and E.jpg is given 1 Blue in memory, as if the user had
        // just marked it.
        catalogue::ForEachRecord(catalogue_, [](catalogue::TImageCache& r) { r.MarksRead = false; });
        // E.jpg is being written with new marks: its record keeps them.
        for (int i = 0; i < catalogue_.Count(); ++i)
            if (catalogue_.At(i).FileName.ends_with("E.jpg"))
                catalogue_.At(i).Marks = { 1, ColourLabel::Blue };
    }
    catalogue::TMarksReaderOptions options;
    // keep answers true for E.jpg, so the reader leaves that record's marks alone instead of
    // taking its sidecar's rating of 5.
    options.keep = [](const std::string& photo) { return photo.ends_with("E.jpg"); };
    options.changed = [&](bool last) {
        ++told;
        finished = finished || last;
    };
    {
        catalogue::TMarksReader reader(catalogue_, options);
        // Polls up to 500 times at 10 ms, about five seconds; leaving the block destroys the
        // reader before the records are checked.
        for (int i = 0; i < 500 && !reader.Finished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(reader.Finished());
    }
    EXPECT_TRUE(finished.load());
    std::lock_guard lock(catalogue_.Mutex());
    for (int i = 0; i < catalogue_.Count(); ++i) {
        const catalogue::TImageCache& r = catalogue_.At(i);
        // E.jpg keeps the in-memory 1 Blue; every other record has been read, and C.jpg has its
        // sidecar's 2 Green.
        if (r.FileName.ends_with("E.jpg")) {
            EXPECT_EQ(r.Marks, (Marks { 1, ColourLabel::Blue }));
        } else {
            EXPECT_TRUE(r.MarksRead) << r.FileName;
        }
        if (r.FileName.ends_with("C.jpg")) {
            EXPECT_EQ(r.Marks, (Marks { 2, ColourLabel::Green }));
        }
    }
}

} // namespace
