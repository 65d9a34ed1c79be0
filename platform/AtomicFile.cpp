#include "platform/AtomicFile.h"

#include "platform/FileSystem.h"
#include "platform/PathName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

std::string ResolveLinkTarget(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path current(path);
    // A bounded walk, so a loop of links ends.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec)) || ec)
            break;
        fs::path next = fs::read_symlink(current, ec);
        if (ec)
            break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

namespace {

// The process's umask, read without changing it (umask() would set it for
// every thread for a moment); 022 when the system does not say.
unsigned ProcessUmask()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    unsigned mask = 022;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return mask;
}

} // namespace

AtomicFile::AtomicFile(const std::string& target, std::optional<unsigned> mode, AtLink atLink)
    : target_(atLink == AtLink::Follow ? ResolveLinkTarget(target) : target)
{
    struct stat st { };
    if (mode)
        mode_ = *mode & 07777;
    else if (::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        mode_ = st.st_mode & 07777;
    else
        mode_ = 0666 & ~ProcessUmask();
    try {
        // A short hidden name beside the target: a file manager does not show it as a
        // photo, and a target name near the length limit still leaves room for it.
        temp_.emplace(TempFile::Beside(FolderOf(target_)));
    } catch (const std::system_error& e) {
        Fail("cannot create a temporary file beside", e.code().value());
    }
}

const std::string& AtomicFile::TempPath() const
{
    static const std::string none;
    return temp_ ? temp_->Path() : none;
}

void AtomicFile::Fail(const std::string& what, int err)
{
    failed_ = true;
    if (error_.empty()) {
        error_ = what + " " + target_ + ": " + std::strerror(err);
        errorCode_ = err;
    }
}

bool AtomicFile::Put(const void* data, size_t size, const uint64_t* offset)
{
    if (!temp_ || failed_)
        return false;
    const char* p = static_cast<const char*>(data);
    uint64_t at = offset ? *offset : 0;
    while (size > 0) {
        const ssize_t n
            = offset ? ::pwrite(temp_->Fd(), p, size, static_cast<off_t>(at)) : ::write(temp_->Fd(), p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail("cannot write", n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        at += static_cast<uint64_t>(n);
        StartWriteBack(static_cast<size_t>(n));
    }
    return true;
}

void AtomicFile::StartWriteBack(size_t written)
{
    // Hands what was written so far to the disk in the background every few
    // megabytes, so the flush at the end waits for the last stretch only.
    constexpr size_t kWriteBackBytes = size_t(8) << 20;
    unflushed_ += written;
    if (!durable_ || unflushed_ < kWriteBackBytes)
        return;
    unflushed_ = 0;
    ::sync_file_range(temp_->Fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFile::Write(const void* data, size_t size)
{
    return Put(data, size, nullptr);
}

bool AtomicFile::WriteAt(const void* data, size_t size, uint64_t offset)
{
    return Put(data, size, &offset);
}

bool AtomicFile::Flush()
{
    if (!temp_ || failed_)
        return false;
    if (flushed_)
        return true;
    if (::fchmod(temp_->Fd(), mode_) != 0) {
        Fail("cannot set the permissions of", errno);
        return false;
    }
    if (durable_ && ::fsync(temp_->Fd()) != 0) {
        Fail("cannot flush", errno);
        return false;
    }
    if (!temp_->Close()) {
        Fail("cannot close", errno);
        return false;
    }
    flushed_ = true;
    return true;
}

bool AtomicFile::Commit(bool replace)
{
    if (!Flush())
        return false;
    const int rc
        = replace ? std::rename(temp_->Path().c_str(), target_.c_str()) : RenameNoReplace(temp_->Path(), target_);
    if (rc != 0) {
        nameTaken_ = !replace && errno == EEXIST;
        Fail("cannot replace", errno);
        return false;
    }
    temp_->Keep();
    temp_.reset();
    if (!durable_)
        return true;
    // Make the rename itself durable.
    const int dirFd = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool WriteFileAtomically(const std::string& target, const std::string& bytes, std::string& error)
{
    AtomicFile file(target);
    const bool ok = file.Ok() && file.Write(bytes.data(), bytes.size()) && file.Commit();
    if (!ok)
        error = file.Error();
    return ok;
}

} // namespace platform
