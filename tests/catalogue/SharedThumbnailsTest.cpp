// The desktop's shared thumbnail cache as the maker reads and fills it: the
// entries it writes (names, text chunks, modes), thumbnails of other programs
// taken while valid and made again when stale, failures remembered, a cache
// that cannot be written, and the cache folder never thumbnailed itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>

#include "ThumbnailMakerFixture.h"
#include "catalogue/Catalogue.h"
#include "catalogue/SharedThumbnails.h"
#include "catalogue/ThumbnailPass.h"
#include "catalogue/ThumbnailPng.h"
#include "imaging/ImageIO.h"
#include "imaging/SavePicture.h"
#include "platform/Md5.h"
#include "platform/PathName.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using catalogue::TThumbnailSource;
using testcatalogue::ExifJpeg;
using testcatalogue::PlainJpeg;
using testsupport::WriteFile;

// A folder of photos and a shared cache of its own, made through the maker
// on two workers; the decodes for the cache are counted.
struct SharedFolder : testcatalogue::PassFolder {
    // home holds the shared cache root, apart from the photo folder dir that PassFolder provides.
    testsupport::TempDir home;
    std::string root = (home.Path() / "thumbnails").string();
    // The cache object is const and shared with the pass; a test may replace it before calling
    // Run.
    std::shared_ptr<const catalogue::TSharedThumbnails> shared
        = std::make_shared<const catalogue::TSharedThumbnails>(root);
    // Atomic because the counting reader is called on the pass's workers.
    std::atomic<int> decodes { 0 };

    void Run(int workers = 2)
    {
        catalogue::TThumbnailReaders readers = catalogue::TThumbnailReaders::Default();
        // The default reader is captured by value as inner, so the wrapper counts each decode and
        // then hands every argument on to it.
        readers.LoadPictureInBox = [this, inner = readers.LoadPictureInBox](const std::string& name, int box,
                                       catalogue::TBoxedPicture& out, const platform::Progress& progress) {
            ++decodes;
            return inner(name, box, out, progress);
        };
        // The pass runs with the given number of workers and this shared cache.
        PassFolder::Run(false, readers, { workers, shared });
    }
    // The file URI of a photo, the string whose MD5 names its entry.
    std::string Uri(const std::string& name) const { return platform::FileUri((dir.Path() / name).string()); }
    fs::path Entry(const std::string& size, const std::string& name) const
    {
        // An entry's path is root/size/MD5 of the URI in hex with ".png"; size is the "large" or
        // "normal" folder.
        return fs::path(root) / size / (platform::Md5Hex(Uri(name)) + ".png");
    }
    int64_t MTime(const std::string& name) const
    {
        struct stat st { };
        EXPECT_EQ(::stat((dir.Path() / name).c_str(), &st), 0);
        // Whole seconds of the modification time, the value compared with Thumb::MTime.
        return st.st_mtim.tv_sec;
    }
};

unsigned Mode(const fs::path& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Masking with 07777 keeps only the permission bits and drops the file type.
    return st.st_mode & 07777;
}

// An entry as another program writes it: a PNG with alpha of one colour, with the given texts.
void WriteEntry(const fs::path& path, int width, int height, uint8_t red, uint8_t green, uint8_t blue,
    std::vector<std::pair<std::string, std::string>> texts)
{
    // The picture is RGBA, every pixel the given colour and fully opaque; the texts are written as
    // given, and missing parent folders are made first.
    testimaging::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    layout.texts = std::move(texts);
    fs::create_directories(path.parent_path());
    testimaging::WritePngFile(path.string(), layout, [&](int, uint8_t* row) {
        // Each pixel takes four bytes, red, green, blue, alpha.
        for (int x = 0; x < width; ++x, row += 4)
            row[0] = red, row[1] = green, row[2] = blue, row[3] = 255;
    });
}

// A plain grey picture file of the size.
void WritePicture(const fs::path& path, int width, int height)
{
    imaging::Bitmap picture(width, height);
    // Filled almost white, so a blue entry's thumbnail is plainly different from a decoded one.
    picture.Fill(250, 250, 250);
    ASSERT_TRUE(imaging::SavePicture(path.string(), picture).Ok());
}

// The colour at the middle of a 24-bit thumbnail, as red, green, blue.
std::array<int, 3> Middle(const imaging::Bitmap& b)
{
    // Rows hold three bytes a pixel with blue first, so the bytes are read back in reverse to give
    // red, green, blue.
    const uint8_t* p = b.Row(b.Height() / 2) + 3 * (b.Width() / 2);
    return { p[2], p[1], p[0] };
}

TEST(SharedThumbnails, EntriesWrittenFollowTheStandard)
{
    SharedFolder f;
    // big.jpg is larger than a cached thumbnail and small.jpg (200 × 150) is not.
    WriteFile(f.dir.Path() / "big.jpg", PlainJpeg(600, 400));
    WriteFile(f.dir.Path() / "small.jpg", PlainJpeg(200, 150));
    f.Run();
    EXPECT_EQ(f.Source("big.jpg"), TThumbnailSource::Decoded);
    EXPECT_EQ(f.Thumb("big.jpg").Width(), 160);
    // 600 × 400 fitted to 160 wide: 400 × 160 / 600 = 106.7, rounded to 107.
    EXPECT_EQ(f.Thumb("big.jpg").Height(), 107);

    const fs::path entry = f.Entry("large", "big.jpg");
    ASSERT_TRUE(fs::exists(entry));
    // The entry is readable by its owner only, as are the root and its large folder (0700).
    EXPECT_EQ(Mode(entry), 0600u);
    EXPECT_EQ(Mode(f.root), 0700u);
    EXPECT_EQ(Mode(fs::path(f.root) / "large"), 0700u);
    imaging::Bitmap picture;
    catalogue::TPngTexts texts;
    // Read in a box of 256 with every texts accepted: 600 × 400 becomes 256 × 171 (400 × 256 / 600
    // = 170.7).
    ASSERT_TRUE(catalogue::ReadThumbnailPng(
        entry.string(), 256, {}, [](int, int, const catalogue::TPngTexts&) { return true; }, picture, texts));
    EXPECT_EQ(picture.Width(), 256);
    EXPECT_EQ(picture.Height(), 171);
    // The expected texts: file URI, modification time in seconds, file size in bytes and the
    // picture's own width and height.
    const std::map<std::string, std::string> expected {
        { "Thumb::URI", "file://" + f.dir.Folder() + "big.jpg" },
        { "Thumb::MTime", std::to_string(f.MTime("big.jpg")) },
        { "Thumb::Size", std::to_string(fs::file_size(f.dir.Path() / "big.jpg")) },
        { "Thumb::Image::Width", "600" },
        { "Thumb::Image::Height", "400" },
    };
    for (const auto& [key, value] : expected) {
        const std::string* text = catalogue::FindPngText(texts, key);
        ASSERT_NE(text, nullptr) << key;
        EXPECT_EQ(*text, value) << key;
    }
    // A Software text must be there; its value is not checked.
    ASSERT_NE(catalogue::FindPngText(texts, "Software"), nullptr);
    // 8 bits a sample, not interlaced (the header's bytes 24 and 28).
    const std::vector<uint8_t> bytes = testsupport::ReadFile(entry);
    // After the 8-byte signature, the IHDR length and type take bytes 8 to 15 and width and height
    // bytes 16 to 23, so byte 24 is the bit depth and byte 28 the interlace method.
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[28], 0);
    // A picture no larger than a cached thumbnail is not cached; no temporary file is left.
    EXPECT_FALSE(fs::exists(f.Entry("large", "small.jpg")));
    // One regular file under the root: the single entry, with no temporary left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(f.root))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    // The next visit takes it from the cache and shows exactly the same thumbnail.
    const imaging::Bitmap first = f.Thumb("big.jpg");
    // The count is reset so the next run's decodes can be counted: only small.jpg is decoded
    // again, and big.jpg's ImageWidth of 600 comes back from its entry's texts.
    f.decodes = 0;
    f.Run();
    EXPECT_EQ(f.Source("big.jpg"), TThumbnailSource::Cached);
    EXPECT_EQ(f.Thumb("big.jpg"), first);
    EXPECT_EQ(f.decodes, 1) << "only the small picture is decoded again";
    EXPECT_EQ(f.Record("big.jpg").ImageWidth, 600);
}

TEST(SharedThumbnails, OtherProgramsThumbnailsAreTakenWhileValidAndRemadeWhenStale)
{
    SharedFolder f;
    WriteFile(f.dir.Path() / "photo.jpg", PlainJpeg(800, 600));
    WritePicture(f.dir.Path() / "picture.png", 640, 480);
    // Blue thumbnails of a picture that is nothing like blue: the cell shows the cache's.
    WriteEntry(f.Entry("large", "photo.jpg"), 256, 192, 0, 0, 255,
        { { "Thumb::URI", f.Uri("photo.jpg") }, { "Thumb::MTime", std::to_string(f.MTime("photo.jpg")) } });
    WriteEntry(f.Entry("large", "picture.png"), 256, 192, 0, 0, 255,
        { { "Thumb::MTime", std::to_string(f.MTime("picture.png")) }, { "Thumb::URI", f.Uri("picture.png") },
            { "Thumb::Image::Width", "640" }, { "Thumb::Image::Height", "480" } });
    f.Run();
    EXPECT_EQ(f.Source("photo.jpg"), TThumbnailSource::Cached);
    // The 256 × 192 entry is scaled to 160 × 120 for the cell.
    EXPECT_EQ(f.Thumb("photo.jpg").Width(), 160);
    EXPECT_EQ(f.Thumb("photo.jpg").Height(), 120);
    EXPECT_EQ(Middle(f.Thumb("photo.jpg")), (std::array<int, 3> { 0, 0, 255 }));
    EXPECT_EQ(f.Source("picture.png"), TThumbnailSource::Cached);
    EXPECT_EQ(f.Record("picture.png").ImageWidth, 640) << "a PNG's size comes from the entry";
    EXPECT_EQ(f.Record("picture.png").ImageHeight, 480);
    // Both thumbnails came from the cache, so nothing was decoded.
    EXPECT_EQ(f.decodes, 0);

    // The photo is rewritten (a new modification time): its entry is stale and made again.
    const fs::path photo = f.dir.Path() / "photo.jpg";
    // Five seconds more on the modification time make the entry's Thumb::MTime stale, so the photo
    // is decoded and its entry written again with the new time.
    fs::last_write_time(photo, fs::last_write_time(photo) + std::chrono::seconds(5));
    f.Run();
    EXPECT_EQ(f.Source("photo.jpg"), TThumbnailSource::Decoded);
    EXPECT_NE(Middle(f.Thumb("photo.jpg")), (std::array<int, 3> { 0, 0, 255 }));
    imaging::Bitmap picture;
    catalogue::TPngTexts texts;
    ASSERT_TRUE(catalogue::ReadThumbnailPng(
        f.Entry("large", "photo.jpg").string(), 256, {}, [](int, int, const catalogue::TPngTexts&) { return true; },
        picture, texts));
    EXPECT_EQ(*catalogue::FindPngText(texts, "Thumb::MTime"), std::to_string(f.MTime("photo.jpg")));
}

TEST(SharedThumbnails, EntriesThatDoNotFitTheFileAreNotTaken)
{
    const struct {
        const char* what;
        const char* size; // the entry's folder
        int width, height;
        bool uri, mtime; // whether these keys match
        const char* fileSize; // Thumb::Size, or nullptr for none
        // Every case writes one blue entry for an 800 × 600 photo and checks whether the cell
        // takes it. The entry is refused for another file's URI, a time one second older, a
        // Thumb::Size of 1 that differs from the file's, or a "large" entry wider than 256; in
        // "normal" a 128-high entry is taken and a 96-high one is not.
        bool taken;
    } cases[] = {
        { "valid large", "large", 256, 192, true, true, nullptr, true },
        { "other URI", "large", 256, 192, false, true, nullptr, false },
        { "older time", "large", 256, 192, true, false, nullptr, false },
        { "other size", "large", 256, 192, true, true, "1", false },
        { "larger than large", "large", 300, 225, true, true, nullptr, false },
        { "normal, tall enough for the cell", "normal", 96, 128, true, true, nullptr, true },
        { "normal, too small for the cell", "normal", 128, 96, true, true, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder f;
        WriteFile(f.dir.Path() / "photo.jpg", PlainJpeg(800, 600));
        std::vector<std::pair<std::string, std::string>> texts { { "Thumb::URI",
                                                                     c.uri ? f.Uri("photo.jpg") : f.Uri("other.jpg") },
            { "Thumb::MTime", std::to_string(f.MTime("photo.jpg") - (c.mtime ? 0 : 1)) } };
        if (c.fileSize)
            texts.push_back({ "Thumb::Size", c.fileSize });
        WriteEntry(f.Entry(c.size, "photo.jpg"), c.width, c.height, 0, 0, 255, texts);
        // A fresh folder and cache each case, run on one worker.
        f.Run(1);
        EXPECT_EQ(f.Source("photo.jpg"), c.taken ? TThumbnailSource::Cached : TThumbnailSource::Decoded);
    }
}

TEST(SharedThumbnails, AFailureIsRememberedUntilTheFileChanges)
{
    SharedFolder f;
    // Sixteen bytes that start like a PNG but cannot be decoded.
    WriteFile(f.dir.Path() / "broken.png", std::string("\x89PNG\r\n\x1a\n broken", 16));
    f.Run();
    // The decode is tried once and gives no thumbnail.
    EXPECT_EQ(f.Source("broken.png"), TThumbnailSource::None);
    EXPECT_EQ(f.decodes, 1);
    // A failure is stored under root/fail in a folder of the program's own, named by the URI's
    // MD5, readable by its owner only; the folder name must begin with the prefix checked below.
    const fs::path fail = fs::path(f.root) / "fail" / catalogue::TSharedThumbnails::FailFolderName()
        / (platform::Md5Hex(f.Uri("broken.png")) + ".png");
    ASSERT_TRUE(fs::exists(fail));
    EXPECT_EQ(Mode(fail), 0600u);
    EXPECT_EQ(catalogue::TSharedThumbnails::FailFolderName().rfind("voviro-", 0), 0u);

    f.Run();
    EXPECT_EQ(f.decodes, 1) << "a known failure is not tried again";
    // ThumbState is 10, the same state the undecodable c.png gets in the test below.
    EXPECT_EQ(f.Record("broken.png").ThumbState, 10);

    const fs::path broken = f.dir.Path() / "broken.png";
    // Five seconds more on the modification time mean the failure no longer matches, so the decode
    // is tried again.
    fs::last_write_time(broken, fs::last_write_time(broken) + std::chrono::seconds(5));
    f.Run();
    EXPECT_EQ(f.decodes, 2) << "a changed file is tried again";
}

TEST(SharedThumbnails, ACacheThatCannotBeWrittenLeavesThumbnailsWorking)
{
    SharedFolder f;
    // A cache folder beneath a plain file can never be made, not even by root.
    WriteFile(f.home.Path() / "plain", std::string("x"));
    // The root lies under a plain file, so no cache folder can be made.
    f.shared = std::make_shared<const catalogue::TSharedThumbnails>((f.home.Path() / "plain/thumbnails").string());
    WriteFile(f.dir.Path() / "a.jpg", PlainJpeg(600, 400));
    WriteFile(f.dir.Path() / "b.jpg", ExifJpeg(600, 400, 160, 120, 1));
    WriteFile(f.dir.Path() / "c.png", std::string("\x89PNG\r\n\x1a\n broken", 16));
    f.Run();
    // Without a cache the pass still decodes a.jpg, takes b.jpg's embedded thumbnail and marks
    // broken c.png, and its last progress value is -2.
    EXPECT_EQ(f.Source("a.jpg"), TThumbnailSource::Decoded);
    EXPECT_EQ(f.Thumb("a.jpg").Width(), 160);
    EXPECT_EQ(f.Source("b.jpg"), TThumbnailSource::Embedded);
    EXPECT_EQ(f.Record("c.png").ThumbState, 10);
    EXPECT_EQ(f.pass.progress.back(), -2);
}

TEST(SharedThumbnails, TheCacheFolderItselfIsNeverThumbnailed)
{
    SharedFolder f;
    // The user opens the cache's own folder (as a folder of PNG files), also through a link.
    const fs::path large = fs::path(f.root) / "large";
    fs::create_directories(large);
    WritePicture(large / "0123.png", 640, 480);
    // The cache's large folder is opened both directly and through a link in the photo folder.
    fs::create_symlink(large, f.dir.Path() / "link");
    for (const std::string& folder : { large.string(), (f.dir.Path() / "link").string() }) {
        // A new cache file and catalogue each turn, so the two folders share nothing.
        auto cache = std::make_unique<catalogue::TCacheFile>();
        catalogue::TCatalogue records;
        ASSERT_EQ(catalogue::BuildCatalogue(records, folder + "/", *cache, {}), 1);
        const auto pass = catalogue::RunThumbnailPass(
            records, *cache, false, catalogue::TThumbnailReaders::Default(), { 2, f.shared });
        // The picture is decoded, but no entry for it is written into the cache.
        EXPECT_EQ(pass.sources[0], TThumbnailSource::Decoded) << folder;
        int files = 0;
        for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(f.root))
            ++files;
        // The root holds only "large" and the picture: an entry would have been a third file.
        EXPECT_EQ(files, 2) << "only the folder and the picture: " << folder;
    }
}

TEST(SharedThumbnails, TheCacheKeepsPicturesTheWayUpAndTheCellAsStored)
{
    SharedFolder f;
    // Orientation 6: the picture is shown turned a quarter clockwise; no embedded thumbnail.
    WriteFile(f.dir.Path() / "turned.jpg", ExifJpeg(600, 400, 0, 0, 6));
    f.Run();
    const imaging::Bitmap first = f.Thumb("turned.jpg");
    EXPECT_EQ(first.Width(), 160) << "the cell's thumbnail is not turned";
    // The cell keeps the picture as stored, 160 wide, and the record keeps the turn as Rotation 1.
    EXPECT_EQ(f.Record("turned.jpg").Rotation, 1);
    imaging::Bitmap stored;
    catalogue::TPngTexts texts;
    ASSERT_TRUE(catalogue::ReadThumbnailPng(
        f.Entry("large", "turned.jpg").string(), 256, {}, [](int, int, const catalogue::TPngTexts&) { return true; },
        stored, texts));
    // The entry holds the picture upright: 400 × 600 fitted to 256 high gives 171 wide (400 × 256
    // / 600 = 170.7).
    EXPECT_EQ(stored.Width(), 171);
    EXPECT_EQ(stored.Height(), 256);
    // The bright top-left corner of the picture is at the top right once turned.
    EXPECT_GT(stored.Row(5)[3 * (stored.Width() - 5)], 200);
    EXPECT_LT(stored.Row(5)[3 * 5], 200);

    f.Run();
    EXPECT_EQ(f.Source("turned.jpg"), TThumbnailSource::Cached);
    // Read back from the cache, the cell's thumbnail is exactly the one first made, so the turn is
    // undone for the cell.
    EXPECT_EQ(f.Thumb("turned.jpg"), first);
}

TEST(SharedThumbnails, TheEnvironmentNamesTheCacheFolder)
{
    {
        testsupport::EnvGuard cache("XDG_CACHE_HOME", "/x/cache");
        testsupport::EnvGuard home("HOME", "/x/home");
        // An absolute XDG_CACHE_HOME gives its own thumbnails folder.
        EXPECT_EQ(catalogue::TSharedThumbnails::FromEnvironment()->Root(), "/x/cache/thumbnails");
    }
    for (const char* cacheHome : { "", "relative/cache" }) {
        testsupport::EnvGuard cache("XDG_CACHE_HOME", cacheHome);
        testsupport::EnvGuard home("HOME", "/x/home");
        // An empty or relative XDG_CACHE_HOME is ignored in favour of HOME/.cache/thumbnails.
        EXPECT_EQ(catalogue::TSharedThumbnails::FromEnvironment()->Root(), "/x/home/.cache/thumbnails");
    }
    testsupport::EnvGuard cache("XDG_CACHE_HOME", nullptr);
    testsupport::EnvGuard home("HOME", nullptr);
    // With both variables given nullptr there is no shared cache at all.
    EXPECT_FALSE(catalogue::TSharedThumbnails::FromEnvironment());
}

} // namespace
