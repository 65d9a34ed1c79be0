#include "jpegtools/SaveInPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileops/CopyFile.h"
#include "fileops/FaultHooks.h"
#include "fileops/FsUtil.h"
#include "platform/FileAttributes.h"
#include "platform/PathName.h"
#include "platform/TempFile.h"

namespace jpegtools {

std::string RenamedPath(const std::string& path, const std::string& suffix)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExtension)
        return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

namespace {

SaveOutcome Outcome(SaveOutcome::Status status, std::string error, std::string newPath = std::string())
{
    SaveOutcome o;
    o.status = status;
    o.error = std::move(error);
    o.newPath = std::move(newPath);
    return o;
}

bool Ask(const SaveRequest& request, const std::string& question)
{
    return request.conform || (request.confirm && request.confirm(question));
}

bool IsProtected(const std::string& path, const struct stat& st)
{
    return (st.st_mode & S_IWUSR) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES);
}

std::string ChangedMeanwhile(const std::string& path)
{
    return path
        + " は処理中に他のプログラムによって変更されました。そのファイルを残し、この処理の結果は保存しませんでした。";
}

// Gives the new file the photo's extended attributes, ACL, owner and group
// (the owner only where this process may). Attributes that cannot be set fail
// the save, since the photo would lose them.
bool KeepAttributes(const std::string& photo, platform::AtomicFile& file, std::string& error)
{
    const int fd = ::open(photo.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st { };
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        error = fileops::ErrorText("read the attributes of", photo, errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const platform::AttributeCopy copy = platform::CopyAttributes(fd, st, file.Fd());
    ::close(fd);
    if (copy.lost.empty())
        return true;
    error = file.TargetPath() + ": the extended attributes " + copy.lost + " cannot be kept";
    return false;
}

// A second, hidden name for the photo (target), so that its name can take the
// new file while the old one goes to the trash under the hidden name: a hard
// link, or a copy where the file system has no links. Empty, with error set,
// when neither can be made or the photo is no longer the file that was read.
std::string SecondName(const std::string& target, const platform::FileIdentity& photo, std::string& error)
{
    const std::string folder = platform::FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = platform::TemporaryPath(folder, platform::TempKind::SecondName);
        const auto& refuse = fileops::faults::Current().beforeLink;
        const int refused = refuse ? refuse(target) : 0;
        if (refused == 0 && ::link(target.c_str(), name.c_str()) == 0) {
            if (platform::IdentityOf(name, false) == photo)
                return name;
            ::unlink(name.c_str());
            error = ChangedMeanwhile(target);
            return std::string();
        }
        const int err = refused ? refused : errno;
        if (err == EEXIST)
            continue;
        if (err != EPERM && err != EOPNOTSUPP && err != EMLINK && err != ENOSYS) {
            error = fileops::ErrorText("make a second name for", target, err);
            return std::string();
        }
        if (fileops::CopyFile(target, name, false, fileops::Progress {}, error) != fileops::CopyResult::Done) {
            if (error.empty())
                error = fileops::ErrorText("copy", target, EEXIST);
            return std::string();
        }
        if (platform::IdentityOf(target) == photo)
            return name;
        ::unlink(name.c_str());
        error = ChangedMeanwhile(target);
        return std::string();
    }
    error = fileops::ErrorText("make a second name for", target, EEXIST);
    return std::string();
}

} // namespace

SaveOutcome SaveRewritten(const SaveRequest& request, const ContentWriter& write)
{
    const bool renaming = request.mode == SaveMode::Rename;
    const std::string target
        = renaming ? RenamedPath(request.path, request.renameSuffix) : platform::ResolveLinkTarget(request.path);
    struct stat source { };
    if (::stat(request.path.c_str(), &source) != 0)
        return Outcome(SaveOutcome::Failed, request.path + ": " + std::strerror(errno));
    if (!S_ISREG(source.st_mode))
        return Outcome(SaveOutcome::Failed, request.path + ": " + std::strerror(EINVAL));
    // The photo as it was read; another file there at the end means another program saved it meanwhile.
    const platform::FileIdentity photo = request.readAs ? *request.readAs : platform::IdentityFromStatus(source);

    // Rename: the file at the new name (a symbolic link counts as one, and is itself replaced).
    std::optional<platform::FileIdentity> existing;
    if (renaming) {
        existing = platform::IdentityOf(target, false);
        if (existing) {
            if (existing->type != S_IFREG && existing->type != S_IFLNK)
                return Outcome(SaveOutcome::Failed, target + " は通常のファイルではありません。");
            if (!Ask(request, target + " は既に存在します。置き換えてもよろしいですか?"))
                return Outcome(SaveOutcome::Cancelled, target + " の置き換えは取り消されました。");
        }
    } else if (::access(target.c_str(), W_OK) != 0 && errno == EROFS) {
        return Outcome(SaveOutcome::Failed, target + ": " + std::strerror(EROFS));
    } else if (IsProtected(target, source)) {
        if (!Ask(request, request.path + " はプロテクトされています。上書きしてもよろしいですか?"))
            return Outcome(SaveOutcome::Cancelled, request.path + " の上書きは取り消されました。");
    }

    // A file under a new name carries the photo's permission bits.
    platform::AtomicFile file(target, renaming ? std::optional<unsigned>(source.st_mode & 07777) : std::nullopt,
        renaming ? platform::AtLink::Replace : platform::AtLink::Follow);
    if (!file.Ok())
        return Outcome(SaveOutcome::Failed, file.Error());
    std::string error;
    if (!write(file, error))
        return Outcome(SaveOutcome::Failed, error.empty() ? file.Error() : error);

    // Everything but the rename is done before the photo goes anywhere.
    if (!KeepAttributes(request.path, file, error))
        return Outcome(SaveOutcome::Failed, error);
    if (!file.Flush())
        return Outcome(SaveOutcome::Failed, file.Error());
    std::string trashNote;
    if (request.mode == SaveMode::Trashbox) {
        // The old photo goes to the trash under a second name, so that its own
        // name holds the whole photo until the new file is renamed over it.
        const std::string second = SecondName(target, photo, error);
        if (second.empty())
            return Outcome(SaveOutcome::Failed, error);
        const fileops::TrashResult trashed = request.trash(second, target, error);
        if (trashed != fileops::TrashResult::Trashed) {
            ::unlink(second.c_str());
            return Outcome(SaveOutcome::Failed, error.empty() ? target + ": ごみ箱に移動できません。" : error);
        }
        trashNote = " (処理前の写真の複製がごみ箱に入っています)";
    }
    if (const auto& hook = fileops::faults::Current().beforePlace)
        hook(target);
    const bool unchanged
        = renaming ? platform::IdentityOf(target, false) == existing : platform::IdentityOf(target) == photo;
    if (!unchanged)
        return Outcome(SaveOutcome::Failed, ChangedMeanwhile(renaming ? target : request.path) + trashNote);
    // A new name that was free is taken only while it still is.
    if (!file.Commit(!renaming || existing.has_value())) {
        if (file.NameTaken())
            return Outcome(SaveOutcome::Failed, ChangedMeanwhile(target) + trashNote);
        return Outcome(SaveOutcome::Failed, file.Error() + trashNote);
    }
    return Outcome(SaveOutcome::Saved, std::string(), renaming ? target : request.path);
}

} // namespace jpegtools
