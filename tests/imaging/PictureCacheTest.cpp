#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "imaging/PictureCache.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using imaging::Bitmap;
using imaging::PictureCache;

namespace {

// A stand-in decoder: the picture is one row as wide as the file has bytes,
// its first pixel's blue the file's first byte, so a test sees which bytes it was made from.
bool FakeDecode(const std::string& path, Bitmap& out, std::atomic<int>* calls = nullptr)
{
    if (calls)
        ++*calls;
    const auto bytes = testsupport::ReadFile(path);
    if (bytes.empty())
        return false;
    out.Resize(static_cast<int>(bytes.size()), 1, 24);
    out.Row(0)[0] = bytes[0];
    return true;
}

PictureCache::Loader Fake(std::atomic<int>* calls = nullptr)
{
    return [calls](const std::string& path, Bitmap& out, const platform::Progress&, std::string&) {
        return FakeDecode(path, out, calls);
    };
}

struct Folder {
    testsupport::TempDir dir;
    std::string Write(const std::string& name, uint8_t first, size_t size = 100)
    {
        std::vector<uint8_t> bytes(size, 7);
        bytes[0] = first;
        const fs::path path = dir.Path() / name;
        testsupport::WriteFile(path, bytes);
        return path.string();
    }
};

void Preload(PictureCache& cache, const std::vector<std::string>& files)
{
    cache.Want(files);
    for (const std::string& f : files)
        cache.WaitFor(f);
}

} // namespace

// A picture is never handed out once its file changed on disk, whatever the change.
TEST(PictureCache, FileChangedOnDiskIsNeverHandedOut)
{
    struct Case {
        const char* name;
        void (*change)(Folder&, const std::string& path);
        uint8_t firstAfter; // 0: the file is gone
    };
    const Case cases[] = {
        { "rewritten in place, same size",
            [](Folder& f, const std::string& p) {
                f.Write(fs::path(p).filename().string(), 2);
                fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
            },
            2 },
        { "replaced by a rename, same size and time",
            [](Folder& f, const std::string& p) {
                const auto time = fs::last_write_time(p);
                const std::string other = f.Write("new.jpg", 3);
                fs::last_write_time(other, time);
                fs::rename(other, p);
            },
            3 },
        { "renamed away", [](Folder&, const std::string& p) { fs::rename(p, p + ".moved"); }, 0 },
        { "deleted", [](Folder&, const std::string& p) { fs::remove(p); }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const std::string a = folder.Write("a.jpg", 1);
        PictureCache cache(Fake(), 1 << 20);
        Preload(cache, { a });
        c.change(folder, a);
        Bitmap out;
        EXPECT_FALSE(cache.Take(a, out));
        if (c.firstAfter == 0) {
            EXPECT_FALSE(cache.WaitFor(a));
            EXPECT_TRUE(cache.Failed(a));
            continue;
        }
        // Wanted again, it is decoded from the new bytes.
        cache.Want({ a });
        ASSERT_TRUE(cache.WaitFor(a));
        ASSERT_TRUE(cache.Take(a, out));
        EXPECT_EQ(out.Row(0)[0], c.firstAfter);
    }
}

// A new order (re-sort) wants other neighbours: the pictures of files no longer
// wanted are let go; a forgotten file (renamed by the program) is decoded anew.
TEST(PictureCache, FollowsTheWantedFiles)
{
    Folder folder;
    const std::string a = folder.Write("a.jpg", 1), b = folder.Write("b.jpg", 2), c = folder.Write("c.jpg", 3);
    std::atomic<int> calls = 0;
    PictureCache cache(Fake(&calls), 1 << 20);
    Preload(cache, { a, b, c });
    EXPECT_EQ(calls, 3);
    cache.Want({ c, a });
    Bitmap out;
    EXPECT_FALSE(cache.Take(b, out));
    EXPECT_EQ(cache.HeldBytes(), 2 * 100 * 3u);
    cache.Forget(a);
    ASSERT_TRUE(cache.WaitFor(a));
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(cache.Take(c, out));
    EXPECT_EQ(out.Row(0)[0], 3);
}

// Within the bound the most wanted files are held; the shown (taken) picture counts.
TEST(PictureCache, StaysWithinItsBound)
{
    Folder folder;
    const std::string a = folder.Write("a.jpg", 1), b = folder.Write("b.jpg", 2), c = folder.Write("c.jpg", 3);
    std::atomic<int> calls = 0;
    PictureCache cache(Fake(&calls), 700); // room for two pictures of 300 bytes
    Preload(cache, { a, b });
    Bitmap shown;
    ASSERT_TRUE(cache.Take(a, shown)); // lent: still counted
    cache.Want({ a, b, c });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 2) << "no room for the third while the first is shown";
    EXPECT_LE(cache.HeldBytes() + shown.ByteSize(), 700u);
    // Moving on: the shown picture goes back and the least wanted one gives way.
    cache.Want({ b, c, a });
    cache.Return(a, std::move(shown), *platform::IdentityOf(a));
    Bitmap next;
    ASSERT_TRUE(cache.Take(b, next));
    ASSERT_TRUE(cache.WaitFor(c));
    EXPECT_LE(cache.HeldBytes() + next.ByteSize(), 700u);
    EXPECT_EQ(calls, 3);
}

// A picture given back after its file changed is dropped.
TEST(PictureCache, ReturnKeepsOnlyAnUnchangedFilesPicture)
{
    Folder folder;
    const std::string a = folder.Write("a.jpg", 1);
    PictureCache cache(Fake(), 1 << 20);
    Preload(cache, { a });
    Bitmap shown;
    platform::FileIdentity stamp;
    ASSERT_TRUE(cache.Take(a, shown, &stamp));
    Bitmap copy = shown;
    cache.Return(a, std::move(copy), stamp);
    Bitmap again;
    ASSERT_TRUE(cache.Take(a, again));
    EXPECT_EQ(again, shown);
    fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(5));
    cache.Return(a, std::move(again), stamp);
    EXPECT_EQ(cache.HeldBytes(), 0u);
}

// The chart data kept beside the pictures goes with a change of its file.
TEST(PictureCache, ExtrasFollowTheirFile)
{
    Folder folder;
    const std::string a = folder.Write("a.jpg", 1);
    PictureCache cache(Fake(), 1 << 20);
    cache.PutExtra(a, "rows", std::make_shared<int>(5), 4);
    auto kept = std::static_pointer_cast<const int>(cache.FindExtra(a, "rows"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, 5);
    EXPECT_FALSE(cache.FindExtra(a, "other"));
    fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(5));
    EXPECT_FALSE(cache.FindExtra(a, "rows"));
}

namespace {

// A decode that goes on until told to stop, as a large picture would.
struct EndlessDecode {
    std::atomic<bool> started = false, stopped = false;
    PictureCache::Loader Loader()
    {
        return [this](const std::string& path, Bitmap& out, const platform::Progress& progress, std::string&) {
            if (path.find("slow") == std::string::npos)
                return FakeDecode(path, out);
            started = true;
            while (progress(0, 100))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stopped = true;
            return false;
        };
    }
    void WaitStarted() const
    {
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace

// A step past a file abandons its decode, and the file now wanted follows at once.
TEST(PictureCache, AbandonsTheDecodeOfAFileLeftBehind)
{
    Folder folder;
    const std::string slow = folder.Write("slow.jpg", 1), next = folder.Write("next.jpg", 2);
    EndlessDecode decode;
    PictureCache cache(decode.Loader(), 1 << 20);
    cache.Want({ slow });
    decode.WaitStarted();
    cache.Want({ next });
    ASSERT_TRUE(cache.WaitFor(next));
    EXPECT_TRUE(decode.stopped);
    EXPECT_FALSE(cache.Failed(slow)); // left behind, not failed
}

// Closing mid-decode stops the decode, and nothing is announced afterwards.
TEST(PictureCache, ClosesDuringADecode)
{
    Folder folder;
    const std::string slow = folder.Write("slow.jpg", 1);
    EndlessDecode decode;
    std::atomic<int> announced = 0;
    auto cache = std::make_unique<PictureCache>(decode.Loader(), 1 << 20);
    cache->SetOnReady([&](const std::string&) { ++announced; });
    cache->Want({ slow });
    decode.WaitStarted();
    const auto start = std::chrono::steady_clock::now();
    cache.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(decode.stopped);
    EXPECT_EQ(announced, 0);
}
