/*
 * Holds decoded pictures and extra data, keyed by path, under one byte budget. One worker thread
 * runs Run: under mutex_ it asks NextJob for the first wanted file not yet held, then decodes it
 * with the lock released and stores the result as an Entry stamped with the file's identity. The
 * caller's thread steers through Want, takes pictures out with Take (which marks their bytes as
 * lent) and hands them back with Return. Every lookup checks the stamp against the file through
 * Fresh. generation_ and running_ let Forget and Clear invalidate a decode while it is still
 * running.
 */
#include "imaging/PictureCache.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "imaging/ImageIO.h"

namespace imaging {

size_t PictureCache::DefaultBudget()
{
    // That is 216,000,000 bytes; with 8 GiB of memory the quarter is 2 GiB, so the three-picture
    // figure wins. Dividing the page count first keeps the product from overflowing, and an
    // unknown count falls back to the fixed figure.
    const size_t threePictures = size_t(3) * 6000 * 4000 * 3;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return threePictures;
    return std::min(threePictures, static_cast<size_t>(pages) / 4 * static_cast<size_t>(pageSize));
}

PictureCache::PictureCache(Loader loader, size_t budgetBytes)
    : loader_(std::move(loader))
    , budget_(budgetBytes)
{
    // Started in the body, after every member is initialised, because Run takes mutex_ and reads
    // the state at once.
    worker_ = std::thread([this] { Run(); });
}

PictureCache::~PictureCache()
{
    {
        std::lock_guard lock(mutex_);
        // stop_ and the cleared callback are set under one lock. The worker checks stop_ each time
        // it relocks, and the progress callback reports it, so a decoder that can stop returns
        // before join.
        stop_ = true;
        onReady_ = nullptr;
    }
    changed_.notify_all();
    worker_.join();
}

void PictureCache::SetOnReady(std::function<void(const std::string&)> onReady)
{
    std::lock_guard lock(mutex_);
    onReady_ = std::move(onReady);
}

bool PictureCache::Fresh(const std::string& path, const platform::FileIdentity& stamp)
{
    const auto now = platform::IdentityOf(path);
    // A missing or unreadable file never counts as fresh.
    return now && *now == stamp;
}

bool PictureCache::Wanted(const std::string& path) const
{
    return std::find(wanted_.begin(), wanted_.end(), path) != wanted_.end();
}

int PictureCache::Rank(const std::string& path) const
{
    const auto it = std::find(wanted_.begin(), wanted_.end(), path);
    // Unlisted files rank INT_MAX, after every listed one, so MakeRoom drops them first.
    return it == wanted_.end() ? INT_MAX : static_cast<int>(it - wanted_.begin());
}

size_t PictureCache::HeldLocked() const
{
    size_t bytes = 0;
    for (const auto& [path, entry] : entries_)
        bytes += entry.picture.ByteSize();
    for (const auto& [key, extra] : extras_)
        bytes += extra.bytes;
    return bytes;
}

size_t PictureCache::HeldBytes() const
{
    std::lock_guard lock(mutex_);
    return HeldLocked();
}

bool PictureCache::MakeRoom(size_t need, int rank)
{
    // The lent picture counts against the budget. Example: budget 216 MB, pictures of 72 MB held
    // at ranks 1 and 2, 72 MB lent, and 72 MB needed for rank 0: the rank-2 picture goes, and then
    // the need fits.
    const auto over = [&] { return HeldLocked() + lent_ + need > budget_; };
    while (over()) {
        // The least wanted picture ranked after `rank` goes first; then chart data of such files.
        auto victim = entries_.end();
        int worst = rank;
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (!it->second.picture.Empty() && Rank(it->first) > worst) {
                worst = Rank(it->first);
                victim = it;
            }
        if (victim != entries_.end()) {
            entries_.erase(victim);
            continue;
        }
        auto extra = std::find_if(
            extras_.begin(), extras_.end(), [&](const auto& item) { return Rank(item.first.first) > rank; });
        // Nothing is left to drop, so the loop ends and the result reports that the need still
        // does not fit.
        if (extra == extras_.end())
            break;
        extras_.erase(extra);
    }
    return !over();
}

std::string PictureCache::NextJob()
{
    for (size_t rank = 0; rank < wanted_.size(); ++rank) {
        const std::string& path = wanted_[rank];
        // Only the first wanted file that is neither held nor lent is considered; when it does not
        // fit, the loop returns and later files are not tried.
        if (entries_.count(path) || path == lentPath_)
            continue;
        int width = 0, height = 0;
        // The JPEG header gives an estimate; any other file uses the last decoded picture's size,
        // which is zero until one decode has finished.
        const size_t guess = ReadJpegSize(path, width, height) ? size_t(width) * size_t(height) * 3 : lastSize_;
        // The most wanted file is decoded whatever it takes; the others only within the bound.
        if (MakeRoom(guess, static_cast<int>(rank)) || rank == 0)
            return path;
        return {};
    }
    return {};
}

void PictureCache::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        std::string job;
        // The predicate assigns job, so NextJob runs under the lock on each wake-up.
        changed_.wait(lock, [&] { return stop_ || !(job = NextJob()).empty(); });
        if (stop_)
            return;
        running_ = job;
        // running_ and the captured generation let Forget and Clear invalidate this decode while
        // it runs unlocked.
        const unsigned generation = generation_;
        lock.unlock();
        Entry entry;
        const auto before = platform::IdentityOf(job);
        bool ok = false;
        // A file whose identity cannot be read is recorded as a failure without calling the
        // loader.
        if (before) {
            const platform::Progress keepGoing = [this, &job, generation](int, int) {
                std::lock_guard hold(mutex_);
                // Checked at each progress report: leaving the wanted list, a Forget of this file,
                // a Clear or shutdown each make it false.
                return !stop_ && Wanted(job) && generation == generation_;
            };
            ok = loader_(job, entry.picture, keepGoing, entry.error);
        } else {
            entry.error = "ファイルを開けません";
        }
        lock.lock();
        running_.clear();
        if (stop_)
            return;
        // Wakes WaitIdle now that running_ is empty. A WaitFor woken here cannot test its
        // predicate until the lock is released at the callback or at the next wait, and by then
        // the entry below is stored.
        changed_.notify_all();
        if (!Wanted(job) || generation != generation_)
            continue; // left behind or forgotten while it decoded
        // Stamped as the file was before the decode: a file changed meanwhile never matches.
        entry.stamp = before.value_or(platform::FileIdentity {});
        if (ok && !entry.picture.Empty()) {
            lastSize_ = entry.picture.ByteSize();
            // A picture that does not fit is thrown away unless it is the most wanted; NextJob
            // picks the file again only once room frees up.
            if (!MakeRoom(entry.picture.ByteSize(), Rank(job)) && Rank(job) > 0)
                continue;
        } else {
            entry.picture = Bitmap();
            // A failed entry keeps NextJob from retrying the file until the entry is removed.
            entry.failed = true;
            if (entry.error.empty())
                entry.error = "画像を読み込めません";
        }
        entries_[job] = std::move(entry);
        // The callback is copied under the lock and called without it, so it may call back into
        // the cache.
        const auto notify = onReady_;
        lock.unlock();
        if (notify)
            notify(job);
        lock.lock();
    }
}

void PictureCache::Want(std::vector<std::string> paths)
{
    {
        std::lock_guard lock(mutex_);
        wanted_ = std::move(paths);
        // Pictures of unlisted files go at once; their extras stay until MakeRoom, Forget or Clear
        // drops them.
        for (auto it = entries_.begin(); it != entries_.end();)
            it = Wanted(it->first) ? std::next(it) : entries_.erase(it);
    }
    changed_.notify_all();
}

bool PictureCache::Take(const std::string& path, Bitmap& out, platform::FileIdentity* stamp)
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    if (it == entries_.end() || it->second.failed)
        return false;
    // A stale picture is dropped and the worker woken, so the file can be decoded again as it is
    // now.
    if (!Fresh(path, it->second.stamp)) {
        entries_.erase(it);
        changed_.notify_all();
        return false;
    }
    out = std::move(it->second.picture);
    if (stamp)
        *stamp = it->second.stamp;
    entries_.erase(it);
    // This replaces the previous lend rather than adding to it, and lentPath_ keeps NextJob from
    // decoding the same file meanwhile.
    lent_ = out.ByteSize();
    lentPath_ = path;
    changed_.notify_all();
    return true;
}

void PictureCache::Lend(size_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        lent_ = bytes;
        // Lend(0) also releases the hold on the lent file, so it may be decoded again.
        if (bytes == 0)
            lentPath_.clear();
    }
    changed_.notify_all();
}

void PictureCache::Return(const std::string& path, Bitmap picture, const platform::FileIdentity& stamp)
{
    {
        std::lock_guard lock(mutex_);
        // The picture stops counting as lent before MakeRoom runs, so its bytes are not counted
        // twice.
        if (path == lentPath_) {
            lent_ = 0;
            lentPath_.clear();
        }
        if (picture.Empty() || entries_.count(path) || !Wanted(path) || !Fresh(path, stamp)
            || !MakeRoom(picture.ByteSize(), Rank(path)))
            return;
        entries_[path] = Entry { stamp, std::move(picture), false, {} };
    }
    changed_.notify_all();
}

bool PictureCache::Failed(const std::string& path, std::string* error)
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    if (it == entries_.end() || !it->second.failed)
        return false;
    // A failure is kept while the file is missing; only a file that exists and differs from the
    // stamp is tried again.
    if (!Fresh(path, it->second.stamp) && platform::IdentityOf(path)) {
        entries_.erase(it); // the file changed since: try it again
        changed_.notify_all();
        return false;
    }
    if (error)
        *error = it->second.error;
    return true;
}

bool PictureCache::WaitFor(const std::string& path)
{
    std::unique_lock lock(mutex_);
    // Also wakes for the lent path, whose picture the caller already holds; the result is then
    // false unless an entry exists.
    changed_.wait(lock, [&] { return stop_ || entries_.count(path) || !Wanted(path) || path == lentPath_; });
    const auto it = entries_.find(path);
    return it != entries_.end() && !it->second.failed;
}

void PictureCache::WaitIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stop_ || running_.empty(); });
}

void PictureCache::Forget(const std::string& path)
{
    {
        std::lock_guard lock(mutex_);
        entries_.erase(path);
        // Bumping the generation makes a running decode of this file stop, and its result is
        // dropped.
        if (path == running_)
            ++generation_;
        for (auto it = extras_.begin(); it != extras_.end();)
            it = it->first.first == path ? extras_.erase(it) : std::next(it);
        if (path == lentPath_)
            lentPath_.clear(); // its picture counts as lent until the next Take, but may be decoded again
    }
    changed_.notify_all();
}

void PictureCache::Clear()
{
    {
        std::lock_guard lock(mutex_);
        // Invalidates whatever decode is running, whichever its file; lent_ keeps counting the
        // shown picture.
        ++generation_;
        entries_.clear();
        extras_.clear();
        lentPath_.clear();
    }
    changed_.notify_all();
}

void PictureCache::PutExtra(
    const std::string& path, const std::string& tag, std::shared_ptr<const void> data, size_t bytes)
{
    const auto stamp = platform::IdentityOf(path);
    if (!stamp || !data)
        return;
    std::lock_guard lock(mutex_);
    // An unlisted file's extra uses INT_MAX - 1, so MakeRoom can still drop other unlisted
    // pictures (rank INT_MAX) for it; extras of listed files drop only what ranks after them.
    if (!MakeRoom(bytes, Rank(path) == INT_MAX ? INT_MAX - 1 : Rank(path)))
        return;
    extras_[{ path, tag }] = Extra { *stamp, std::move(data), bytes };
}

std::shared_ptr<const void> PictureCache::FindExtra(const std::string& path, const std::string& tag)
{
    std::lock_guard lock(mutex_);
    const auto it = extras_.find({ path, tag });
    if (it == extras_.end())
        return nullptr;
    // A stale extra is erased on lookup; the returned shared pointer keeps the data alive even if
    // the store later drops it.
    if (!Fresh(path, it->second.stamp)) {
        extras_.erase(it);
        return nullptr;
    }
    return it->second.data;
}

} // namespace imaging
