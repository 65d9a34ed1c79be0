#pragma once
// Decoded pictures held ahead of time, so that stepping to the next or the
// previous photo shows it at once. One worker thread decodes the files the
// caller wants, most wanted first, into a store bounded by memory; a file is
// never handed out from the store once its size, modification time or inode
// differ from when it was decoded.
//
// Threads: the caller's thread (the window's) calls everything here; the
// worker never waits for it. A decode that finishes is announced through the
// ready callback, called on the worker thread without the cache's lock held,
// so the caller posts it to its own thread. The destructor tells a running
// decode to stop, waits for the worker and makes no call after it returns.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/FileSystem.h"
#include "platform/Progress.h"

namespace imaging {

class PictureCache {
public:
    // Decodes `path` into `out` at full size; `progress` returning false asks
    // it to stop (a decoder that cannot stop finishes and its result is dropped).
    using Loader = std::function<bool(
        const std::string& path, Bitmap& out, const platform::Progress& progress, std::string& error)>;

    // Three 24-megapixel pictures, never more than a quarter of the machine's memory.
    static size_t DefaultBudget();

    PictureCache(Loader loader, size_t budgetBytes);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Called on the worker thread after a decode of a wanted file ended
    // (ready or failed). Set it before the first Want.
    void SetOnReady(std::function<void(const std::string& path)> onReady);

    // The files to hold, most wanted first: decodes run in this order, a file
    // not listed is never started, and its running decode is abandoned.
    // Pictures of files not listed are dropped.
    void Want(std::vector<std::string> paths);

    // Moves the picture of `path` out when the store holds it decoded from the
    // file as it is now. Until the next Take or Lend(0) its memory is counted
    // as lent (the caller shows it), so the store stays within the bound.
    // `stamp` receives the file's state the picture was decoded from.
    bool Take(const std::string& path, Bitmap& out, platform::FileIdentity* stamp = nullptr);
    // Tells the cache how much memory the shown picture takes outside it.
    void Lend(size_t bytes);
    // Gives a picture back: the file's own decoded pixels, taken while the
    // file had `stamp`. Kept only while the file is unchanged and wanted.
    void Return(const std::string& path, Bitmap picture, const platform::FileIdentity& stamp);

    // Whether the last decode of `path` failed (with the decoder's text).
    bool Failed(const std::string& path, std::string* error = nullptr);
    // Blocks until the store holds `path`, its decode failed, or it is no
    // longer wanted; true when it is held.
    bool WaitFor(const std::string& path);

    // Blocks until no decode runs (one of a file no longer wanted runs to its
    // end when its decoder cannot stop).
    void WaitIdle();

    // Forgets what is held of one file (changed, renamed or deleted) or of all,
    // the result of a decode running meanwhile included.
    void Forget(const std::string& path);
    void Clear();

    // Other data decoded from a file (chart samples), held beside the pictures
    // under the same bound and the same check of the file. `tag` names the kind.
    void PutExtra(const std::string& path, const std::string& tag, std::shared_ptr<const void> data, size_t bytes);
    std::shared_ptr<const void> FindExtra(const std::string& path, const std::string& tag);

    // Bytes held (pictures and extras).
    size_t HeldBytes() const;
    size_t Budget() const { return budget_; }

private:
    struct Entry {
        platform::FileIdentity stamp;
        Bitmap picture;
        bool failed = false;
        std::string error;
    };
    struct Extra {
        platform::FileIdentity stamp;
        std::shared_ptr<const void> data;
        size_t bytes = 0;
    };

    void Run();
    // The first wanted file without an entry that fits in the bound; empty when none.
    // Makes room for it first, dropping less wanted pictures.
    std::string NextJob();
    bool Wanted(const std::string& path) const;
    int Rank(const std::string& path) const;
    size_t HeldLocked() const;
    // Drops pictures of files ranked after `rank` (unlisted ones first) until
    // `need` more bytes fit.
    bool MakeRoom(size_t need, int rank);
    static bool Fresh(const std::string& path, const platform::FileIdentity& stamp);

    const Loader loader_;
    const size_t budget_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> wanted_;
    std::map<std::string, Entry> entries_;
    std::map<std::pair<std::string, std::string>, Extra> extras_;
    std::function<void(const std::string&)> onReady_;
    std::string running_; // the file being decoded
    unsigned generation_ = 0; // a decode that started before a Clear (or a Forget of its file) is dropped
    size_t lent_ = 0;
    std::string lentPath_; // the file whose picture the caller took last
    size_t lastSize_ = 0; // the size of the last picture decoded, the guess for a file of unknown size
    bool stop_ = false;
    std::thread worker_;
};

} // namespace imaging
