#pragma once
// Uniquely named temporary files: in the system temporary folder ($TMPDIR,
// else /tmp), made with mkstemp from a short prefix ("TN" for the thumbnail
// cache file); and beside a user's files, where every temporary of the program
// (a rewrite's new bytes, a copy on its way, a second name kept while a photo
// is replaced) has one short name, ".voviro-<process>-<counter>.tmp" (".old"
// for a second name), whatever the length of the file's own name. A temporary
// left behind by a crash or a kill is removed once it is stale: unchanged for
// StaleTemporaryAge() and held open by nobody (its owner holds a lock on it
// while it lives).

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The system temporary folder, without a trailing '/'.
std::string TempFolder();

enum class TempKind {
    Data, // new bytes on their way to a file's name (".tmp")
    SecondName, // a second name of an existing file (".old")
};

// A fresh temporary name in folder (not created; the caller creates it
// exclusively and takes the next one when the name is taken).
std::string TemporaryPath(const std::string& folder, TempKind kind = TempKind::Data);
// Whether a file name has the pattern of the program's temporaries.
bool IsTemporaryName(std::string_view name);
// How long a temporary stays untouched before it counts as stale (a few
// minutes; tests shorten it).
std::chrono::seconds& StaleTemporaryAge();
// Removes the stale temporaries among names, entries of folder as a listing
// read them: temporary data and links that nobody holds, and second names of
// files that still have another name (a second name that is a file's only
// name is kept: it may be the only copy of a photo).
void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);
// Reads folder and removes its stale temporaries, at most once a minute for
// one folder (the writers call it before they write there).
void SweepTemporaries(const std::string& folder);

// An open, uniquely named temporary file. The object owns the descriptor and
// closes it when destroyed; the file itself is removed too unless Keep() was
// called (a rewritten file that has been moved into place, for instance).
class TempFile {
public:
    // Creates "<folder>/<prefix>XXXXXX" (folder empty: TempFolder()) for
    // reading and writing, mode 0600; throws std::system_error on failure.
    explicit TempFile(const std::string& prefix, const std::string& folder = std::string());
    // Creates a temporary of the program's pattern in folder (a user's
    // folder), mode 0600, locked until it is destroyed; stale temporaries
    // there are removed first. Throws std::system_error on failure.
    static TempFile Beside(const std::string& folder);
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return path_; }
    int Fd() const { return fd_; }
    // Closes the descriptor now (the file stays until destruction unless kept);
    // false when closing reports an error (a write that did not reach the disk).
    bool Close();
    // Leaves the file in place at destruction.
    void Keep() { keep_ = true; }

private:
    TempFile() = default;
    void Dispose() noexcept;
    std::string path_;
    int fd_ = -1;
    int lockFd_ = -1; // a second descriptor that holds the lock after Close()
    bool keep_ = false;
};

} // namespace platform
