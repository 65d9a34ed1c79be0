#pragma once
// Writes a file whole or not at all. The bytes go to a temporary file in the
// target's own folder (through a symbolic link to the file it names, unless
// the link itself is to be replaced), which is flushed and renamed over the
// target only when everything was written; on any failure, or when the object
// is dropped without Commit(), the temporary file is removed and the target is
// left as it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/TempFile.h"

namespace platform {

// The file a path finally names when it is a symbolic link (relative link
// targets resolved against the link's folder); the path itself otherwise.
std::string ResolveLinkTarget(const std::string& path);

// What a symbolic link at the target's name stands for.
enum class AtLink {
    Follow, // the file it points to is replaced; the link stays
    Replace, // the link itself is replaced; what it points to is left alone
};

class AtomicFile {
public:
    // Starts the new file for target. Its permission bits are mode when given,
    // else the existing target's, else 0666 less the umask.
    explicit AtomicFile(
        const std::string& target, std::optional<unsigned> mode = std::nullopt, AtLink atLink = AtLink::Follow);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be made (Error() says why).
    bool Ok() const { return temp_.has_value(); }
    // The open descriptor of the temporary file, for streaming writes (-1 when not Ok()).
    int Fd() const { return temp_ ? temp_->Fd() : -1; }
    // Appends bytes; a failed write is remembered and makes Commit() fail.
    bool Write(const void* data, size_t size);
    // Writes bytes at an offset (for files written out of order); failures as Write().
    bool WriteAt(const void* data, size_t size, uint64_t offset);
    // Whether Flush() and Commit() wait for the disk (on by default). Off for a
    // file whose loss in a crash does no harm, such as a cache entry: it is
    // still written whole or not at all, only sooner.
    void SetDurable(bool durable) { durable_ = durable; }
    // Sets the permission bits and flushes the data to the disk, so that only
    // the rename is left; Commit() does it when it has not been done.
    bool Flush();
    // Flushes the data, renames the file over the target and flushes the
    // folder. False, with Error() naming the file and the reason, on any
    // failure. With replace false a file that has the target's name is never
    // replaced: the commit fails and NameTaken() says so.
    bool Commit(bool replace = true);
    bool NameTaken() const { return nameTaken_; }

    const std::string& Error() const { return error_; }
    // The system's error number of the first failure; 0 when there was none.
    int ErrorCode() const { return errorCode_; }
    // The file that is replaced (the link's target for a symbolic link).
    const std::string& TargetPath() const { return target_; }
    const std::string& TempPath() const;

private:
    // Writes all of the bytes, at the file's position or at *offset.
    bool Put(const void* data, size_t size, const uint64_t* offset);
    void Fail(const std::string& what, int err);
    void StartWriteBack(size_t written);
    std::string target_;
    std::string error_;
    int errorCode_ = 0;
    std::optional<TempFile> temp_;
    unsigned mode_ = 0;
    size_t unflushed_ = 0; // bytes written since the disk was last asked to take them
    bool failed_ = false;
    bool flushed_ = false;
    bool durable_ = true;
    bool nameTaken_ = false;
};

// The whole of bytes as the new content of target, atomically; false with the reason in error.
bool WriteFileAtomically(const std::string& target, const std::string& bytes, std::string& error);

} // namespace platform
