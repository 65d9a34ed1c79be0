/*
 * Creates temporary files and removes ones that earlier processes left behind. Beside makes files
 * named from a fixed prefix, the process id and a counter, and holds an exclusive flock on each
 * for as long as the TempFile lives. SweepTemporaries lists such names in a folder, and
 * RemoveIfStale deletes those older than StaleTemporaryAge() whose lock it can take. A file with
 * the second-name suffix is removed only while another link to its data exists. A TempFile owns
 * its descriptors and, unless keep_ is set, unlinks its path when disposed.
 */
#include "platform/TempFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kPrefix = ".voviro-";
constexpr std::string_view kDataSuffix = ".tmp";
constexpr std::string_view kSecondNameSuffix = ".old";

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string WithSlash(const std::string& folder)
{
    // An empty folder stays empty, so the path is relative to the working directory.
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// Removes one temporary if it is stale; dirFd is its folder.
void RemoveIfStale(int dirFd, const std::string& name, time_t now)
{
    struct stat st { };
    // AT_SYMLINK_NOFOLLOW inspects a link itself, not what it points to.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    // The change time moves with every write, rename and change of links, and no one can set it back.
    if (now - st.st_ctime < StaleTemporaryAge().count())
        return;
    const bool secondName = EndsWith(name, kSecondNameSuffix);
    if (S_ISLNK(st.st_mode)) {
        // A link under a data name is removed itself, since unlinkat never follows it; a link
        // under a second name is left.
        if (!secondName)
            ::unlinkat(dirFd, name.c_str(), 0);
        return;
    }
    if (!S_ISREG(st.st_mode))
        return;
    if (secondName) {
        // A second name with a single link is the only name left for its data and is kept; with
        // more links the data is still reachable under another name.
        if (st.st_nlink > 1)
            ::unlinkat(dirFd, name.c_str(), 0);
        return;
    }
    // O_NOFOLLOW refuses a link swapped in since the stat, and O_NONBLOCK keeps the open from
    // waiting on a special file.
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened { };
    // Removed while the lock is held, so its owner cannot be mid-way; a lock held elsewhere means in use.
    if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(dirFd, name.c_str(), 0);
    ::close(fd);
}

} // namespace

std::string TempFolder()
{
    std::string folder = "/tmp";
    if (const char* env = std::getenv("TMPDIR"); env && *env)
        folder = env;
    // Trailing slashes are trimmed but a bare "/" stays, e.g. "/var/tmp//" becomes "/var/tmp".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string TemporaryPath(const std::string& folder, TempKind kind)
{
    // The counter is shared by all threads, so two calls in one process never give the same name.
    static std::atomic<unsigned long> counter { 0 };
    std::string path = WithSlash(folder);
    path += kPrefix;
    path += std::to_string(::getpid());
    path += '-';
    path += std::to_string(++counter);
    // E.g. process 4321 on its third Data call gets the folder, the prefix, then "4321-3.tmp".
    path += kind == TempKind::Data ? kDataSuffix : kSecondNameSuffix;
    return path;
}

bool IsTemporaryName(std::string_view name)
{
    if (name.substr(0, kPrefix.size()) != kPrefix)
        return false;
    std::string_view rest = name.substr(kPrefix.size());
    // Both suffixes have the same length, so removing kDataSuffix.size() strips either one.
    if (EndsWith(rest, kDataSuffix) || EndsWith(rest, kSecondNameSuffix))
        rest.remove_suffix(kDataSuffix.size());
    else
        return false;
    const size_t dash = rest.find('-');
    // Both parts must be non-empty runs of digits, e.g. "12-7" passes while "12-", "x-7" and
    // "1-2-3" do not.
    return dash != std::string_view::npos && AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

std::chrono::seconds& StaleTemporaryAge()
{
    // 300 seconds; it is returned by reference so the age can be changed, and RemoveIfStale reads
    // it on each call.
    static std::chrono::seconds age { 5 * 60 };
    return age;
}

void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    // One clock reading serves every name, so all are judged against the same moment.
    const time_t now = std::time(nullptr);
    for (const std::string& name : names)
        if (IsTemporaryName(name))
            RemoveIfStale(dirFd, name, now);
    ::close(dirFd);
}

void SweepTemporaries(const std::string& folder)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, time_t> swept;
    const time_t now = std::time(nullptr);
    {
        std::lock_guard lock(mutex);
        // Each folder string is swept at most once a minute across all threads; the check and
        // update happen under the lock, the slow listing outside it. Different spellings of one
        // folder are separate entries.
        auto [it, fresh] = swept.try_emplace(folder, now);
        if (!fresh && now - it->second < 60)
            return;
        it->second = now;
    }
    std::vector<std::string> names;
    // An unreadable folder just yields no names.
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* d = ::readdir(dir))
            if (IsTemporaryName(d->d_name))
                names.emplace_back(d->d_name);
        ::closedir(dir);
    }
    RemoveStaleTemporaries(folder, names);
}

TempFile::TempFile(const std::string& prefix, const std::string& folder)
{
    std::string pattern = (folder.empty() ? TempFolder() : folder) + "/" + prefix + "XXXXXX";
    // mkostemp replaces the six X's in place with a unique suffix, which is why the pattern
    // becomes the path.
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create a temporary file " + pattern);
    path_ = std::move(pattern);
}

TempFile TempFile::Beside(const std::string& folder)
{
    // Sweeping first clears old leftovers from the folder the new file goes into.
    SweepTemporaries(folder);
    TempFile file;
    // Up to 101 names are tried before the EEXIST failure is thrown.
    for (int attempt = 0;; ++attempt) {
        std::string path = TemporaryPath(folder);
        // O_EXCL with O_NOFOLLOW fails on any existing name, link or not, so a leftover file is
        // never reused.
        file.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file.fd_ >= 0) {
            file.path_ = std::move(path);
            break;
        }
        // A name left by an earlier process of the same number: take the next.
        if (errno != EEXIST || attempt == 100)
            throw std::system_error(errno, std::generic_category(), "cannot create a temporary file " + path);
    }
    // The lock says "in use" to a sweep of another process; it lives on a second
    // descriptor, so that closing the first one after the last write keeps it.
    file.lockFd_ = ::fcntl(file.fd_, F_DUPFD_CLOEXEC, 0);
    // An flock belongs to the open file description, which the duplicate shares; a failed dup or
    // lock is ignored, leaving the file without a lock.
    if (file.lockFd_ >= 0)
        (void)::flock(file.lockFd_, LOCK_EX | LOCK_NB);
    return file;
}

TempFile::~TempFile()
{
    Dispose();
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_))
    , fd_(std::exchange(other.fd_, -1))
    , lockFd_(std::exchange(other.lockFd_, -1))
    , keep_(other.keep_)
{
    // The source's path is cleared so its destructor unlinks nothing.
    other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept
{
    if (this != &other) {
        // The file this object held is released first, as its destructor would.
        Dispose();
        path_ = std::move(other.path_);
        other.path_.clear();
        fd_ = std::exchange(other.fd_, -1);
        lockFd_ = std::exchange(other.lockFd_, -1);
        keep_ = other.keep_;
    }
    return *this;
}

bool TempFile::Close()
{
    // A second call finds fd_ at -1 and returns true.
    const bool ok = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return ok;
}

void TempFile::Dispose() noexcept
{
    Close();
    // The name is removed before the lock descriptor closes, so a sweep never finds the file
    // unlocked while it still exists.
    if (!keep_ && !path_.empty())
        ::unlink(path_.c_str());
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
    path_.clear();
}

} // namespace platform
