#include "fileops/CopyFile.h"
#include "platform/PathName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileops/FaultHooks.h"
#include "fileops/FsUtil.h"
#include "fileops/StagedCopy.h"
#include "platform/AtomicFile.h"
#include "platform/TempFile.h"

namespace fileops {

namespace {

// Checks the target before any work: a folder or the source itself is refused,
// an existing file without permission to replace gives Exists.
// True when `path` would lie inside `folder` (or be it), links resolved.
bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    char* inner = ::realpath(platform::FolderOf(path).c_str(), nullptr);
    char* outer = ::realpath(folder.c_str(), nullptr);
    bool inside = false;
    if (inner && outer) {
        const std::string a(inner), b(outer);
        inside = a == b || (a.size() > b.size() && a.compare(0, b.size(), b) == 0 && (b == "/" || a[b.size()] == '/'));
    }
    std::free(inner);
    std::free(outer);
    return inside;
}

CopyResult CheckTarget(const char* verb, const struct stat& source, const std::string& sourcePath,
    const std::string& target, bool replace, std::string& error)
{
    struct stat st { };
    if (::stat(target.c_str(), &st) != 0)
        return CopyResult::Done;
    if (st.st_dev == source.st_dev && st.st_ino == source.st_ino) {
        error = std::string("cannot ") + verb + " " + sourcePath + " onto itself (" + target + " is the same file)";
        return CopyResult::Failed;
    }
    if (S_ISDIR(st.st_mode)) {
        error = ErrorText("replace", target, EISDIR);
        return CopyResult::Failed;
    }
    return replace ? CopyResult::Done : CopyResult::Exists;
}

CopyResult StageOpened(int fd, const struct stat& st, const std::string& source, const std::string& target,
    bool replace, const Progress& progress, StagedCopy& staged, std::string& error)
{
    const CopyResult result = CheckTarget("copy", st, source, target, replace, error);
    return result == CopyResult::Done ? staged.Make(fd, st, source, target, progress, error) : result;
}

// Copies sourceFd into a staged file for target and renames it in; loss (when
// given) is told what of the source's attributes the copy did not keep.
CopyResult CopyOpened(int fd, const struct stat& st, const std::string& source, const std::string& target, bool replace,
    const Progress& progress, std::string& error, std::string* loss = nullptr)
{
    StagedCopy staged;
    CopyResult result = StageOpened(fd, st, source, target, replace, progress, staged, error);
    if (result == CopyResult::Done && loss)
        *loss = staged.Loss();
    if (result == CopyResult::Done)
        result = staged.Finish(error);
    if (result == CopyResult::Done)
        result = staged.Place(replace, error);
    return result;
}

// Recreates the symbolic link source (already lstat-ed) at target on another
// file system: the same link text, made under a temporary name beside the
// target and renamed into place, so that an existing target is only ever
// replaced whole.
CopyResult CopyLink(
    const std::string& source, const struct stat& st, const std::string& target, bool replace, std::string& error)
{
    std::string text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(source.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<size_t>(n) >= text.size()) {
        error = ErrorText("read the link", source, n < 0 ? errno : ENAMETOOLONG);
        return CopyResult::Failed;
    }
    text.resize(static_cast<size_t>(n));
    std::string temp;
    for (int attempt = 0;; ++attempt) {
        temp = platform::TemporaryPath(platform::FolderOf(target));
        if (::symlink(text.c_str(), temp.c_str()) == 0)
            break;
        if (errno != EEXIST || attempt == 100) {
            error = ErrorText("create a link for", target, errno);
            return CopyResult::Failed;
        }
    }
    const int rc = replace ? std::rename(temp.c_str(), target.c_str()) : RenameNoReplace(temp, target);
    if (rc != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        if (err == EEXIST)
            return CopyResult::Exists;
        error = ErrorText("write", target, err);
        return CopyResult::Failed;
    }
    return CopyResult::Done;
}

} // namespace

CopyResult StageCopy(const std::string& source, const std::string& target, bool replace, const Progress& progress,
    StagedCopy& staged, std::string& error)
{
    struct stat st { };
    const int fd = OpenSource(source, st, error);
    if (fd < 0)
        return CopyResult::Failed;
    const CopyResult result
        = StageOpened(fd, st, source, platform::ResolveLinkTarget(target), replace, progress, staged, error);
    ::close(fd);
    return result;
}

CopyResult CopyFile(
    const std::string& source, const std::string& target, bool replace, const Progress& progress, std::string& error)
{
    struct stat st { };
    const int fd = OpenSource(source, st, error);
    if (fd < 0)
        return CopyResult::Failed;
    const CopyResult result = CopyOpened(fd, st, source, platform::ResolveLinkTarget(target), replace, progress, error);
    ::close(fd);
    return result;
}

CopyResult MoveFile(const std::string& source, const std::string& target, bool replace, const Progress& progress,
    std::string& error, std::string* notKept)
{
    // Without replacing, the rename that refuses an existing name is tried first: it is the
    // whole move in the common case, and the checks below run only when it did not do.
    if (!replace && RenameNoReplace(source, target) == 0)
        return CopyResult::Done;
    struct stat st { };
    if (::lstat(source.c_str(), &st) != 0) {
        error = ErrorText("move", source, errno);
        return CopyResult::Failed;
    }
    if (S_ISDIR(st.st_mode) && IsInsideFolder(target, source)) {
        error = "フォルダ " + source + " は、それ自身の中 (" + target + ") には移動できません。";
        return CopyResult::Failed;
    }
    // A moved symbolic link stays a link, so the target is the name itself, not what a link there points to.
    const CopyResult check = CheckTarget("move", st, source, target, replace, error);
    if (check != CopyResult::Done)
        return check;
    // A rename is atomic in the file system's journal: after a crash the file has one name or the other.
    const int rc = replace ? std::rename(source.c_str(), target.c_str()) : RenameNoReplace(source, target);
    if (rc == 0)
        return CopyResult::Done;
    if (errno == EEXIST)
        return CopyResult::Exists;
    if (errno != EXDEV) {
        error = ErrorText("move " + source + " to", target, errno);
        return CopyResult::Failed;
    }
    // Across file systems a link is made anew, never replaced by a copy of what it points to.
    CopyResult copied;
    if (S_ISLNK(st.st_mode)) {
        copied = CopyLink(source, st, target, replace, error);
    } else {
        const int fd = OpenSource(source, st, error);
        if (fd < 0)
            return CopyResult::Failed;
        copied = CopyOpened(fd, st, source, target, replace, progress, error, notKept);
        ::close(fd);
    }
    if (copied != CopyResult::Done)
        return copied;
    // The copy's name must be on disk before the source goes, or a crash could lose both.
    SyncFolder(platform::FolderOf(target));
    int err = 0;
    if (const auto& hook = faults::Current().beforeRemoveSource)
        err = hook(source);
    if (err == 0 && ::unlink(source.c_str()) != 0)
        err = errno;
    if (err != 0) {
        error = ErrorText("remove the moved file", source, err) + " (the copy " + target + " is complete)";
        return CopyResult::Failed;
    }
    return CopyResult::Done;
}

} // namespace fileops
