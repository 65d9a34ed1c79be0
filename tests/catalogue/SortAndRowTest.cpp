/*
 * Tests of the catalogue's sort orders, its case-folding name comparison, its reading of metadata
 * texts as numbers, the texts of a list row and the shooting summary, and the mapping from file
 * extension to kind and kind text. Fill rebuilds a catalogue's records from Spec rows under
 * "/photos/", and Order reads them back as bare names joined by spaces. Each sort test fills a
 * fresh catalogue, calls SortCatalogue with a sort kind and a metadata key, and compares the name
 * sequence that comes out.
 */
#include <gtest/gtest.h>
#include <optional>

#include <tuple>

#include "catalogue/Catalogue.h"
#include "platform/FileTime.h"

using namespace catalogue;

namespace {

// One record to create: each field is copied into the matching TImageCache field, and the name
// gets the "/photos/" folder in front.
struct Spec {
    std::string name;
    uint8_t kind;
    uint32_t time;
    uint32_t size;
    int width, height;
};

void Fill(TCatalogue& catalogue, const std::vector<Spec>& specs)
{
    // Clearing first means a second Fill replaces the records instead of adding to them.
    catalogue.Records().clear();
    for (const Spec& s : specs) {
        auto r = std::make_unique<TImageCache>();
        r->FileName = "/photos/" + s.name;
        r->FileKind = s.kind;
        r->FileTime = s.time;
        r->FileSize = s.size;
        r->ImageWidth = s.width;
        r->ImageHeight = s.height;
        catalogue.Records().push_back(std::move(r));
    }
}

// substr(8) drops the eight characters of "/photos/", so "/photos/A.jpg" reads back as "A.jpg".
std::string Order(TCatalogue& catalogue)
{
    std::string out;
    for (int i = 0; i < catalogue.Count(); ++i)
        out += (out.empty() ? "" : " ") + catalogue.At(i).FileName.substr(8);
    return out;
}

// Every item gets the same name, so the items in a test differ only by key and value text.
metadata::TIFDItem Item(int32_t key, std::string value)
{
    return { key, "name", std::move(value) };
}

TEST(Sort, TheFiveOrders)
{
    // DOS date-times keep seconds in two-second steps, so t3 is the next value after t2, while t1
    // and t2 fall in different years.
    const uint32_t t1 = platform::PackDosDateTime(2003, 12, 31, 23, 59, 58);
    const uint32_t t2 = platform::PackDosDateTime(2004, 1, 1, 0, 0, 0);
    const uint32_t t3 = platform::PackDosDateTime(2004, 1, 1, 0, 0, 2);
    const std::vector<Spec> specs = {
        { "b.jpg", kKindTiffEp, t2, 3000, 10, 10 }, // 100 pixels
        { "\xE5\x86\x99.jpg", kKindJpeg, t3, 10, 0, 0 }, // non-ASCII bytes after letters
        { "A.jpg", kKindTiff, t1, 2'000'000'000, 1, 50 },
        { "ab.jpg", kKindExifJpeg, 0, 5, 3000, 2000 },
        { "a.jpg.jpg", kKindPng, platform::PackDosDateTime(2010, 1, 1, 0, 0, 0), 4'000'000'000u, 7, 8 },
    };
    // Kind 0 orders by name, 1 by file kind, 2 by time, 3 by size and 4 by width times height: for
    // example 0, 50, 56, 100 and 6,000,000 pixels for kind 4.
    const std::pair<int, const char*> cases[] = {
        { 0, "A.jpg a.jpg.jpg ab.jpg b.jpg \xE5\x86\x99.jpg" },
        { 1, "ab.jpg \xE5\x86\x99.jpg A.jpg a.jpg.jpg b.jpg" }, // ExifJPEG, JPEG, TIFF, PNG, TIFF/EP
        { 2, "ab.jpg A.jpg b.jpg \xE5\x86\x99.jpg a.jpg.jpg" },
        { 3, "ab.jpg \xE5\x86\x99.jpg b.jpg A.jpg a.jpg.jpg" }, // sizes as unsigned 32-bit values
        { 4, "\xE5\x86\x99.jpg A.jpg a.jpg.jpg b.jpg ab.jpg" },
    };
    // Each kind gets a new catalogue, so every sort starts from the input order in specs.
    for (const auto& [kind, expected] : cases) {
        TCatalogue catalogue;
        Fill(catalogue, specs);
        SortCatalogue(catalogue, { kind, 0 });
        EXPECT_EQ(Order(catalogue), expected) << "sort kind " << kind;
    }
}

// Equal keys come out in name order in every sort order; the key still rules first.
TEST(Sort, EqualKeysFollowTheName)
{
    // The six tied records share this time, size, kind and size in pixels, and z.jpg is one step
    // below each of them.
    const uint32_t second = platform::PackDosDateTime(2004, 5, 6, 7, 8, 9);
    const std::vector<Spec> specs = {
        { "e.jpg", kKindJpeg, second, 100, 3000, 2000 }, { "D.jpg", kKindJpeg, second, 100, 3000, 2000 },
        { "c.jpg", kKindJpeg, second, 100, 3000, 2000 }, { "b.jpg", kKindJpeg, second, 100, 3000, 2000 },
        { "B.jpg", kKindJpeg, second, 100, 3000, 2000 }, // differs from b.jpg only in case
        { "A.jpg", kKindJpeg, second, 100, 3000, 2000 },
        { "z.jpg", kKindExifJpeg, second - 1, 99, 2000, 1500 }, // a smaller key in every order
    };
    // Kind -1 sorts by the metadata item whose key is the second value passed to SortCatalogue.
    for (int kind : { 0, 1, 2, 3, 4, -1 }) {
        SCOPED_TRACE("sort kind " + std::to_string(kind));
        TCatalogue catalogue;
        Fill(catalogue, specs);
        // The bound i + 1 < Count leaves out the last record, z.jpg, which keeps no Exif data at
        // all.
        for (int i = 0; i + 1 < catalogue.Count(); ++i) {
            // The same metadata text for all but z.jpg, which has no metadata.
            catalogue.At(i).Exif = std::make_unique<metadata::TExifData>();
            catalogue.At(i).Exif->Exif.Items.push_back(Item(0x9208, "Pattern"));
        }
        SortCatalogue(catalogue, { kind, 0x9208 });
        // In kind 0, z.jpg goes last by name. In every other kind it goes first by its key. B.jpg
        // comes before b.jpg even though the input has them the other way round.
        EXPECT_EQ(Order(catalogue),
            kind == 0 ? "A.jpg B.jpg b.jpg c.jpg D.jpg e.jpg z.jpg" : "z.jpg A.jpg B.jpg b.jpg c.jpg D.jpg e.jpg");
    }
}

TEST(Sort, NameComparison)
{
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
    EXPECT_LT(CompareNoCase("ab", "abc"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    EXPECT_LT(CompareNoCase("z", "_"), 0); // letters fold to upper case: 'Z' (0x5A) < '_' (0x5F)
    // A byte above 0x7F sorts after every letter, because it is compared as an unsigned value.
    EXPECT_GT(CompareNoCase("\xE3", "z"), 0);
}

TEST(Sort, MetadataItemPutsRecordsWithoutMetadataFirst)
{
    TCatalogue catalogue;
    Fill(catalogue,
        { { "p1.jpg", 1, 0, 0, 0, 0 }, { "none1.jpg", 3, 0, 0, 0, 0 }, { "p2.jpg", 1, 0, 0, 0, 0 },
            { "p3.jpg", 1, 0, 0, 0, 0 }, { "none2.jpg", 3, 0, 0, 0, 0 } });
    // A null entry gives a record with no Exif data. An empty text gives Exif data that lacks the
    // item.
    const char* texts[] = { "Manual", nullptr, "auto", "", nullptr };
    for (int i = 0; i < 5; ++i) {
        if (!texts[i])
            continue;
        auto exif = std::make_unique<metadata::TExifData>();
        if (*texts[i])
            exif->Exif.Items.push_back(Item(0x9208, texts[i]));
        catalogue.At(i).Exif = std::move(exif);
    }
    SortCatalogue(catalogue, { -1, 0x9208 });
    const std::string order = Order(catalogue);
    // The sort puts records with no metadata first, then p3, whose Exif lacks the item, and then
    // "auto" before "Manual" by case-folded text. The two records without metadata may come out in
    // either order.
    EXPECT_TRUE(
        order == "none1.jpg none2.jpg p3.jpg p2.jpg p1.jpg" || order == "none2.jpg none1.jpg p3.jpg p2.jpg p1.jpg")
        << order;
}

TEST(Sort, ValueTextsThatReadAsNumbers)
{
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {
        { "1/1000秒", 0.001 },
        { "2.50秒", 2.5 },
        { "F5.6", 5.6 },
        { "EV-0.3", -0.3 },
        { "+1.0", 1.0 },
        { "35.00(mm)", 35.0 },
        { "100", 100.0 },
        { "2/1 (bit/pixel)", 2.0 },
        { "1/0", std::nullopt }, // no zero denominators
        { "2006:01:02 10:00:00", std::nullopt }, // dates keep their text order
        { "100,200", std::nullopt },
        { "YCbCr 4:2:2", std::nullopt },
        { "Unknown(9)", std::nullopt },
        { "強制発光", std::nullopt },
        { "", std::nullopt },
    };
    // The cases show what reads as a number: leading letters such as "F" or "EV" and trailing
    // units are skipped, a fraction is divided out, and a zero denominator gives nothing. Dates,
    // comma lists, ratios inside words and plain words stay texts.
    for (const auto& c : cases)
        EXPECT_EQ(NumberOfValueText(c.text), c.number) << c.text;
}

TEST(Sort, MetadataItemOrdersNumbersByValue)
{
    TCatalogue catalogue;
    Fill(catalogue,
        { { "a.jpg", 1, 0, 0, 0, 0 }, { "b.jpg", 1, 0, 0, 0, 0 }, { "c.jpg", 1, 0, 0, 0, 0 },
            { "d.jpg", 1, 0, 0, 0, 0 }, { "e.jpg", 1, 0, 0, 0, 0 } });
    // As texts 1/1000 < 1/125 < 1/160; a text that is no number goes behind the numbers.
    const char* texts[] = { "1/125秒", "不明", "1/1000秒", "2.00秒", "1/160秒" };
    for (int i = 0; i < 5; ++i) {
        catalogue.At(i).Exif = std::make_unique<metadata::TExifData>();
        catalogue.At(i).Exif->Exif.Items.push_back(Item(33434, texts[i]));
    }
    SortCatalogue(catalogue, { -1, 33434 });
    // The values are c 0.001, e 0.00625, a 0.008 and d 2.0. The unreadable text on b sorts last.
    EXPECT_EQ(Order(catalogue), "c.jpg e.jpg a.jpg d.jpg b.jpg");
}

TEST(ListRow, DefaultColumns)
{
    TListConfigs config;
    InitListConfig(config);
    ASSERT_EQ(config.Count, 14);
    ASSERT_EQ(config.Items.size(), 14u);
    const char* captions[] = { "ファイル名", "種類", "シャッタースピード", "絞り", "露出補正", "W/B", "フラッシュ",
        "AE", "ズーム", "撮影日時", "サイズ", "更新日時", "評価", "ラベル" };
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(config.Items[i].Caption, captions[i]);
    // The white-balance column keeps a list of maker keys, and a 0 entry ends that list.
    EXPECT_EQ(config.Items[5].Keys[5], 0x00070007);
    EXPECT_EQ(config.Items[5].Keys[6], 0);
    EXPECT_EQ(config.Items[10].Alignment, TListConfig::Align::Right);
    EXPECT_EQ(config.Items[0].Width, 150);
}

TEST(ListRow, TextsFromRecordAndMetadata)
{
    TListConfigs config;
    InitListConfig(config);
    TImageCache record;
    record.FileName = "/photos/2004/P1010001.JPG";
    record.FileKind = kKindExifJpeg;
    record.SizeText = "2KB";
    record.DateText = "2004/05/06 13:45:30";
    // With no Exif data only the file name without its folder, the kind text, SizeText (column 10)
    // and DateText (column 11) are filled in.
    EXPECT_EQ(FillListRow(record, config),
        (std::vector<std::string> {
            "P1010001.JPG", "ExifJPEG", "", "", "", "", "", "", "", "", "2KB", "2004/05/06 13:45:30", "", "" }));
    EXPECT_EQ(ShootingSummary(record), "");
    record.Marks = { 3, metadata::ColourLabel::Red };
    // A rating of 3 shows as three stars, and -1 shows as the rejected text.
    EXPECT_EQ(FillListRow(record, config)[12], "★★★");
    EXPECT_EQ(FillListRow(record, config)[13], "赤");
    record.Marks = { -1, metadata::ColourLabel::Purple };
    EXPECT_EQ(FillListRow(record, config)[12], "不採用");
    EXPECT_EQ(FillListRow(record, config)[13], "紫");
    record.Marks = {};

    auto exif = std::make_unique<metadata::TExifData>();
    exif->Exif.Items = { Item(0x829A, "1/125秒"), Item(0x9202, ""), Item(0x829D, "F4.0"), Item(0x9209, "発光"),
        Item(0x8822, "プログラム"), Item(0x9003, "2004:05:06 13:45:30") };
    exif->Maker.Items = { Item(0x000C1002, "晴天"), Item(0x00060005, "太陽光") };
    // Column 8 is taken from the Main items, not from the Exif items.
    exif->Main.Items = { Item(0x920A, "from IFD0") };
    record.Exif = std::move(exif);
    const auto row = FillListRow(record, config);
    EXPECT_EQ(row[2], "1/125秒"); // ShutterSpeedValue absent: ExposureTime
    EXPECT_EQ(row[3], "F4.0"); // empty ApertureValue falls through to FNumber
    EXPECT_EQ(row[4], "");
    EXPECT_EQ(row[5], "晴天"); // first maker key with a text
    EXPECT_EQ(row[6], "発光");
    EXPECT_EQ(row[7], "プログラム");
    EXPECT_EQ(row[8], "from IFD0");
    EXPECT_EQ(row[9], "2004:05:06 13:45:30");
    // Fields are joined by two spaces, and an empty field keeps its separators, so the missing
    // exposure compensation leaves four spaces after "F4.0".
    EXPECT_EQ(ShootingSummary(record), "1/125秒  F4.0    W/B:晴天  Fla:発光  プログラム  2004:05:06 13:45:30");

    // Without white balance and flash that part is left out altogether.
    record.Exif->Maker.Items.clear();
    record.Exif->Exif.Items = { Item(0x9201, "1/60"), Item(0x9204, "+0.3") };
    // The white-balance and flash part is dropped only when both are empty. The empty AE and date
    // fields still leave their trailing spaces.
    EXPECT_EQ(ShootingSummary(record), "1/60    +0.3    ");
    record.Exif->Exif.Items.push_back(Item(0x9209, "非発光"));
    // With only the flash present, the empty white balance still adds its two spaces before
    // "Fla:".
    EXPECT_EQ(ShootingSummary(record), "1/60    +0.3    Fla:非発光    ");
}

TEST(ListRow, KindOfAndKindText)
{
    const std::pair<const char*, uint8_t> cases[] = {
        { "a.JPG", 3 },
        { "a.Jpeg", 3 },
        { "a.jpe", 0 },
        { "a.tif", 4 },
        { "a.mrw", 4 },
        { "a.nsk", 4 },
        { "a.tiff", 4 },
        { "a.bmp", 5 },
        { "a.png", 6 },
        { "a.gif", 0 },
        { "a.pcx", 8 },
        { "jpg", 0 },
        { "/x.jpg/file", 0 },
        { "a.thm", 0 },
        { "a.jpgx", 0 },
    };
    // Matching ignores the case of the extension. A name with no extension, or whose ".jpg" sits
    // inside a folder name, gives kind 0, as do ".jpe", ".gif", ".thm" and ".jpgx".
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(ImageKindOf(name), kind) << name;
    EXPECT_EQ(KindText(1), "ExifJPEG");
    EXPECT_EQ(KindText(10), "TIFF/EP");
    EXPECT_EQ(KindText(7), "GIF");
    // Kind 7 has its own text even though ".gif" files map to kind 0.
    EXPECT_EQ(KindText(9), "Unknown");
}

TEST(ListRow, TodaysCameraFilesHaveKindsOfTheirOwn)
{
    const std::tuple<const char*, uint8_t, const char*> cases[] = {
        { "a.CR2", kKindCr2, "Canon RAW (CR2)" },
        { "a.cr3", kKindCr3, "Canon RAW (CR3)" },
        { "a.NEF", kKindNef, "Nikon RAW (NEF)" },
        { "a.nrw", kKindNrw, "Nikon RAW (NRW)" },
        { "a.arw", kKindArw, "Sony RAW (ARW)" },
        { "a.sr2", kKindSr2, "Sony RAW (SR2)" },
        { "a.srf", kKindSrf, "Sony RAW (SRF)" },
        { "a.dng", kKindDng, "DNG" },
        { "a.raf", kKindRaf, "Fujifilm RAW (RAF)" },
        { "a.rw2", kKindRw2, "Panasonic RAW (RW2)" },
        { "a.orf", kKindOrf, "Olympus RAW (ORF)" },
        { "a.pef", kKindPef, "Pentax RAW (PEF)" },
        { "a.srw", kKindSrw, "Samsung RAW (SRW)" },
        { "a.heic", kKindHeif, "HEIF" },
        { "a.HEIF", kKindHeif, "HEIF" },
        { "a.hif", kKindHeif, "HEIF" },
        { "a.avif", kKindAvif, "AVIF" },
        { "a.webp", kKindWebP, "WebP" },
        { "a.jxl", kKindJxl, "JPEG XL" },
    };
    for (const auto& [name, kind, text] : cases) {
        SCOPED_TRACE(name);
        // The three HEIF extensions share a single kind, while every other extension here has a
        // kind of its own.
        EXPECT_EQ(ImageKindOf(name), kind);
        EXPECT_EQ(KindText(kind), text);
    }
}

} // namespace
