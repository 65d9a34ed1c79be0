// The maker against a main thread that stops it, shrinks the catalogue or
// replaces records under it, and the main-thread call queue it waits on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ThumbnailMakerFixture.h"
#include "catalogue/CacheFile.h"
#include "catalogue/ThumbnailMaker.h"
#include "platform/MainThreadQueue.h"

namespace {

using namespace std::chrono_literals;
using catalogue::TImageCache;
using catalogue::TThumbnailMaker;

using testcatalogue::RecordingHost;

// Each record i is named p<i>.jpg, so a reader can pick out one record by its file name. FileSize
// is non-zero because in the other tests a zero-byte file is neither read nor decoded.
void AddJpegs(catalogue::TCatalogue& catalogue, int n)
{
    std::lock_guard lock(catalogue.Mutex());
    for (int i = 0; i < n; ++i) {
        auto record = std::make_unique<TImageCache>();
        record->FileName = "/photos/p" + std::to_string(i) + ".jpg";
        record->FileKind = catalogue::kKindBitmap; // straight to the reduced decode
        record->FileSize = 1000;
        catalogue.Records().push_back(std::move(record));
    }
}

// A reduced decode that draws a small thumbnail, reporting progress as it goes.
catalogue::TThumbnailReaders DecodingReaders()
{
    catalogue::TThumbnailReaders readers;
    readers.LoadThumbnailFromImage
        = [](const std::string&, imaging::Bitmap& thumb, int32_t&, int32_t&, const platform::Progress& progress) {
              thumb.Resize(16, 12);
              // An empty Progress counts as success. Otherwise the decode succeeds only if its
              // last report is allowed to go on, so a stop that comes during that report still
              // fails the decode.
              return !progress || progress(100, 100);
          };
    return readers;
}

// Waits (serving the queue) until a condition holds, at most a few seconds.
template <typename Pred> bool ServeUntil(platform::MainThreadQueue& queue, Pred pred)
{
    // The queue is drained every millisecond because workers blocked handing work to the main
    // thread cannot move on otherwise. Returning false after 5 s lets ASSERT_TRUE fail the test
    // instead of hanging it.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        queue.Drain();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ThumbnailMakerRace, StopDuringALongDecodeAbortsItAndPostsNothingMore)
{
    RecordingHost host;
    platform::MainThreadQueue queue;
    catalogue::TCatalogue catalogue;
    // Five records, and only p2 blocks. Records 0 and 1 are made before it; p3 and p4 are never
    // reached.
    AddJpegs(catalogue, 5);
    std::atomic<bool> decoding { false }, aborted { false };
    catalogue::TThumbnailMakerOptions options;
    // A large picture: the decode only ends when its progress callback asks it to.
    options.readers.LoadThumbnailFromImage
        = [&](const std::string& name, imaging::Bitmap& thumb, int32_t&, int32_t&, const platform::Progress& progress) {
              thumb.Resize(16, 12);
              if (name != "/photos/p2.jpg")
                  return true;
              // This is set before the loop, so once the main thread sees it the worker is inside
              // p2's decode and nowhere else.
              decoding = true;
              for (;;) {
                  // The loop has no other exit: only a stop request, seen through the progress
                  // callback, ends this decode.
                  if (!progress(50, 100)) {
                      aborted = true;
                      return false;
                  }
                  std::this_thread::sleep_for(1ms);
              }
          };
    TThumbnailMaker maker(catalogue, host, queue, std::move(options));
    // The queue is served while waiting, since the hand-overs of records 0 and 1 need the main
    // thread before p2 can start.
    ASSERT_TRUE(ServeUntil(queue, [&] { return decoding.load(); }));
    const auto started = std::chrono::steady_clock::now();
    maker.Terminate();
    // This snapshot is taken after Terminate and before WaitFor, so any post made while the maker
    // winds down shows up as a difference below.
    const std::vector<int> before = host.Posts();
    maker.WaitFor();
    // The stop must reach the running decode through its progress callback, not wait for the
    // decode to end by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(host.Posts(), before) << "nothing is posted after the stop request";
    // -1 is posted first, then the indices of the two records made. The aborted p2 is not posted.
    EXPECT_EQ(before, (std::vector<int> { -1, 0, 1 }));
    std::lock_guard lock(catalogue.Mutex());
    EXPECT_EQ(catalogue.At(2).ThumbState, 0) << "a stopped record is left for the next pass";
    // Only p0 and p1 reached the cache file.
    EXPECT_EQ(host.writes, 2);
}

// The main thread does not serve the queue until it stops the maker, which by
// then has every worker blocked handing over its first thumbnail.
void StopWhileEveryWorkerWaitsForTheMainThread(int workers)
{
    RecordingHost host;
    platform::MainThreadQueue queue;
    std::atomic<int> handed { 0 };
    // Every hand-over to the main thread fires the notifier. Since the queue is drained only once,
    // handed counts the callers that are still blocked.
    queue.SetNotifier([&] { ++handed; });
    catalogue::TCatalogue catalogue;
    AddJpegs(catalogue, 10);
    catalogue::TThumbnailMakerOptions options;
    options.readers = DecodingReaders();
    options.workers = workers;
    TThumbnailMaker maker(catalogue, host, queue, std::move(options));
    // This polls without draining. It does not assert on timeout, so the ASSERT_EQ below reports a
    // shortfall.
    const auto waitHanded = [&](int n) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (handed < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
    };
    // The first hand-over is CopySettings: serve only that one.
    waitHanded(1);
    // Drain returns how many calls it ran; exactly 1 means only the settings copy was served, and
    // no thumbnail.
    ASSERT_EQ(queue.Drain(), 1);
    // Each worker posts one thumbnail and then blocks. With 3 workers that makes 1 + 3 = 4
    // hand-overs.
    waitHanded(1 + workers);
    ASSERT_EQ(handed, 1 + workers) << "every worker is waiting to hand over its first thumbnail";
    // The main thread never drains again. Terminate and WaitFor must still return, so the maker
    // has to release workers stuck in their hand-over without them being served.
    maker.Terminate();
    maker.WaitFor();
    EXPECT_TRUE(maker.Finished());
    EXPECT_EQ(host.writes, 0) << "a thumbnail handed over after the stop is not written";
    EXPECT_EQ(host.cache.Size(), 0);
    // Only the start marker -1 is posted. No record index and no end marker -2 follow it.
    EXPECT_EQ(host.Posts(), (std::vector<int> { -1 }));
}

TEST(ThumbnailMakerRace, StopWhileTheMakerWaitsForTheMainThreadCannotDeadlock)
{
    StopWhileEveryWorkerWaitsForTheMainThread(1);
}

TEST(ThumbnailMakerPool, StopWhileEveryWorkerWaitsForTheMainThreadCannotDeadlock)
{
    StopWhileEveryWorkerWaitsForTheMainThread(3);
}

TEST(ThumbnailMakerRace, RecordsDeletedUnderTheMakerEndThePassAtTheNewEnd)
{
    RecordingHost host;
    platform::MainThreadQueue queue;
    catalogue::TCatalogue catalogue;
    AddJpegs(catalogue, 10);
    catalogue::TThumbnailMakerOptions options;
    options.readers = DecodingReaders();
    // While record 2 is made, the last seven files are deleted (the delete
    // command does not stop the maker).
    options.beforeRecord = [&](int i) {
        if (i == 2) {
            std::lock_guard lock(catalogue.Mutex());
            catalogue.Records().resize(3);
        }
    };
    TThumbnailMaker maker(catalogue, host, queue, std::move(options));
    maker.WaitFor();
    // Indices 0 to 2 are posted and then the end marker -2. Indices 3 to 9 no longer exist, so
    // nothing is posted for them.
    EXPECT_EQ(host.Posts(), (std::vector<int> { -1, 0, 1, 2, -2 }));
    std::lock_guard lock(catalogue.Mutex());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(catalogue.At(i).ThumbState, 10);
}

TEST(ThumbnailMakerRace, AReplacedRecordDoesNotTakeTheOldFilesResults)
{
    RecordingHost host;
    platform::MainThreadQueue queue;
    catalogue::TCatalogue catalogue;
    AddJpegs(catalogue, 3);
    catalogue::TThumbnailMakerOptions options;
    // While file 1 decodes, it is deleted and the next file moves up to its index.
    options.readers.LoadThumbnailFromImage
        = [&](const std::string& name, imaging::Bitmap& thumb, int32_t&, int32_t&, const platform::Progress&) {
              thumb.Resize(16, 12);
              // The erase happens inside p1's decode: p2 moves to index 1 while the maker still
              // holds p1's result for index 1.
              if (name == "/photos/p1.jpg") {
                  std::lock_guard lock(catalogue.Mutex());
                  catalogue.Records().erase(catalogue.Records().begin() + 1);
              }
              return true;
          };
    TThumbnailMaker maker(catalogue, host, queue, std::move(options));
    maker.WaitFor();
    std::lock_guard lock(catalogue.Mutex());
    ASSERT_EQ(catalogue.Count(), 2);
    EXPECT_EQ(catalogue.At(1).FileName, "/photos/p2.jpg");
    // Index 1 is still posted, but the record now there, p2, must stay unmade, and index 2 no
    // longer exists.
    EXPECT_EQ(catalogue.At(1).ThumbState, 0) << "p1's thumbnail must not land in p2's record";
    EXPECT_EQ(host.Posts(), (std::vector<int> { -1, 0, 1, -2 }));
}

// Stops a maker of so many workers after a growing delay; whatever was stored points at a real thumbnail.
void StopAtEveryMoment(int workers)
{
    // The delay runs from 0 to 2850 µs in steps of 150 µs, which is 20 runs, each with a fresh
    // catalogue of 50 records.
    for (int delayUs = 0; delayUs < 3000; delayUs += 150) {
        RecordingHost host;
        platform::MainThreadQueue queue;
        catalogue::TCatalogue catalogue;
        AddJpegs(catalogue, 50);
        catalogue::TThumbnailMakerOptions options;
        options.readers = DecodingReaders();
        options.workers = workers;
        TThumbnailMaker maker(catalogue, host, queue, std::move(options));
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
        while (std::chrono::steady_clock::now() < end)
            queue.Drain();
        maker.Terminate();
        // The count is taken after Terminate; WaitFor must not add to it.
        const size_t posted = host.Posts().size();
        maker.WaitFor();
        EXPECT_EQ(host.Posts().size(), posted);
        std::lock_guard lock(catalogue.Mutex());
        int stored = 0;
        for (int i = 0; i < catalogue.Count(); ++i) {
            const TImageCache& r = catalogue.At(i);
            if (r.ThumbState != 10)
                continue;
            ++stored;
            imaging::Bitmap b;
            // Every record marked as made (ThumbState 10) must read back a thumbnail from its
            // offset.
            EXPECT_TRUE(host.cache.ReadThumbnail(r.ThumbOffset, b));
        }
        // Together with the reads above, this equal count means no write is missing a record and
        // no record points at a missing write.
        EXPECT_EQ(stored, host.writes) << "every written thumbnail belongs to a record";
        for (int posted : host.Posts()) {
            // The markers -1 and -2 are skipped; every other post is a record index.
            if (posted < 0)
                continue;
            EXPECT_EQ(catalogue.At(posted).ThumbState, 10) << "a reported record is made";
        }
    }
}

TEST(ThumbnailMakerRace, StoppingAtEveryMomentLeavesConsistentRecords)
{
    StopAtEveryMoment(1);
}

TEST(ThumbnailMakerPool, StoppingAtEveryMomentLeavesConsistentRecords)
{
    StopAtEveryMoment(3);
}

TEST(ThumbnailMakerPool, StopDuringDecodesOnEveryWorkerAbortsThemAllAndPostsNothingMore)
{
    RecordingHost host;
    platform::MainThreadQueue queue;
    catalogue::TCatalogue catalogue;
    AddJpegs(catalogue, 8);
    std::atomic<int> decoding { 0 }, aborted { 0 };
    catalogue::TThumbnailMakerOptions options;
    // Three workers and eight records: p0 and p1 finish at once, and every later picture blocks
    // its worker until the stop.
    options.workers = 3;
    // Every picture from the third on is large: its decode ends only when asked to.
    options.readers.LoadThumbnailFromImage
        = [&](const std::string& name, imaging::Bitmap& thumb, int32_t&, int32_t&, const platform::Progress& progress) {
              thumb.Resize(16, 12);
              if (name == "/photos/p0.jpg" || name == "/photos/p1.jpg")
                  return true;
              ++decoding;
              while (progress(50, 100))
                  std::this_thread::sleep_for(1ms);
              ++aborted;
              return false;
          };
    TThumbnailMaker maker(catalogue, host, queue, std::move(options));
    // Once three decodes are running, all three workers are busy. The queue is served meanwhile so
    // that the hand-overs of p0 and p1 can complete.
    ASSERT_TRUE(ServeUntil(queue, [&] { return decoding == 3; })) << "three decodes run side by side";
    const auto started = std::chrono::steady_clock::now();
    maker.Terminate();
    const std::vector<int> before = host.Posts();
    maker.WaitFor();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    // Exactly three are aborted: the decodes that were running. Records 5 to 7 were never started.
    EXPECT_EQ(aborted, 3);
    EXPECT_EQ(host.Posts(), before) << "nothing is posted after the stop request";
    // Only p0 and p1 were written.
    EXPECT_EQ(host.writes, 2);
    std::lock_guard lock(catalogue.Mutex());
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(catalogue.At(i).ThumbState, 0) << i << " is left for the next pass";
}

TEST(ThumbnailMakerPool, EveryRecordIsMadeOnceAndTheEndComesLast)
{
    RecordingHost host;
    platform::MainThreadQueue queue;
    host.queue = &queue;
    catalogue::TCatalogue catalogue;
    AddJpegs(catalogue, 300);
    catalogue::TThumbnailMakerOptions options;
    options.readers = DecodingReaders();
    options.workers = 4;
    std::atomic<int> made { 0 };
    options.recordMade = [&](int, catalogue::TThumbnailSource) { ++made; };
    TThumbnailMaker maker(catalogue, host, queue, std::move(options));
    maker.WaitFor();
    std::vector<int> posts = host.Posts();
    // 302 posts are the start marker, 300 record indices and the end marker.
    ASSERT_EQ(posts.size(), 302u);
    EXPECT_EQ(posts.front(), -1);
    EXPECT_EQ(posts.back(), -2);
    // Four workers finish in any order, so only the inner posts are sorted. Comparing them with 0
    // to 299 then shows each index was made exactly once.
    std::sort(posts.begin() + 1, posts.end() - 1);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(posts[static_cast<size_t>(i) + 1], i);
    EXPECT_EQ(made, 300);
    EXPECT_EQ(host.writes, 300);
    EXPECT_FALSE(host.writeOffMainThread) << "the cache file is written on the main thread only";
}

TEST(ThumbnailMakerPool, TheCellsInViewComeFirstAndScrollingReordersTheRest)
{
    RecordingHost host;
    platform::MainThreadQueue queue;
    catalogue::TCatalogue catalogue;
    AddJpegs(catalogue, 30);
    catalogue::TThumbnailMakerOptions options;
    options.readers = DecodingReaders();
    options.visibleFirst = 10;
    options.visibleLast = 14;
    // The hook is built before the maker exists, because the options are moved into its
    // constructor, so the pointer is filled in afterwards.
    TThumbnailMaker* self = nullptr;
    // The user scrolls down while record 16 is made.
    options.beforeRecord = [&](int i) {
        if (i == 16)
            self->ShowFirst(25, 27);
    };
    TThumbnailMaker maker(catalogue, host, queue, std::move(options));
    self = &maker;
    maker.WaitFor();
    // Records come in this order: the view 10 to 14, then 15 and 16 below it. At 16 the view moves
    // to 25 to 27, which come next, followed by 28 and 29 below. Then whatever waits above the new
    // view comes, in catalogue order: 0 to 9, then 17 to 24. Last is the end marker.
    std::vector<int> expected { -1, 10, 11, 12, 13, 14, 15, 16, 25, 26, 27, 28, 29 };
    for (int i : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20, 21, 22, 23, 24, -2 })
        expected.push_back(i);
    EXPECT_EQ(host.Posts(), expected);
}

TEST(MainThreadQueue, CallsRunOnTheMainThreadAndPassTheirFailureBack)
{
    platform::MainThreadQueue queue;
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> done { false };
    std::thread::id ranOn;
    bool failed = false;
    std::thread worker([&] {
        // A call made from another thread runs on the main thread, which records its thread id
        // here.
        queue.Call([&] { ranOn = std::this_thread::get_id(); });
        try {
            // An exception thrown while the call runs on the main thread is rethrown in the
            // calling worker.
            queue.Call([] { throw std::runtime_error("disk full"); });
        } catch (const std::runtime_error& e) {
            failed = std::string(e.what()) == "disk full";
        }
        done = true;
        // Wake makes ServeUntil check its predicate again once done is set.
        queue.Wake();
    });
    // Queued calls are run here until the predicate holds.
    queue.ServeUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(ranOn, main);
    EXPECT_TRUE(failed);
    // On the main thread itself a call runs at once.
    int n = 0;
    // On the main thread itself the call runs inline, so n is already 1 when it returns.
    queue.Call([&] { ++n; });
    EXPECT_EQ(n, 1);
}

TEST(MainThreadQueue, ManyWorkersAreServedWhileTheMainThreadWaits)
{
    platform::MainThreadQueue queue;
    // The total is a plain int, which is enough only because every call runs on the main thread.
    int total = 0; // touched only on the main thread
    std::atomic<int> finished { 0 };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int k = 0; k < 200; ++k)
                queue.Call([&] { ++total; });
            ++finished;
            // Without this Wake, the last finished count could go unseen by ServeUntil.
            queue.Wake();
        });
    queue.ServeUntil([&] { return finished == 4; });
    for (std::thread& t : workers)
        t.join();
    // 4 workers times 200 calls gives 800, which shows no call was lost or run twice.
    EXPECT_EQ(total, 800);
}

} // namespace
