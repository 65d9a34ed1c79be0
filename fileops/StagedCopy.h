#pragma once
// A complete, flushed copy of a file waiting in a temporary file beside its
// target; Place() renames it in. Dropped without Place(), it is removed.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "fileops/CopyFile.h"
#include "platform/TempFile.h"

namespace fileops {

class StagedCopy {
public:
    // Copies the bytes of source (opened and checked by the caller: sourceFd, sourceStat) for target
    // and gives the copy the source's permission bits, times and attributes (platform/FileAttributes.h).
    CopyResult Make(int sourceFd, const struct stat& sourceStat, const std::string& source, const std::string& target,
        const Progress& progress, std::string& error);
    // Flushes the copy and checks its size.
    CopyResult Finish(std::string& error);
    // Renames the finished copy to the target; with replace false an existing
    // target gives Exists and the copy stays staged for another Place().
    CopyResult Place(bool replace, std::string& error);
    bool Staged() const { return temp_.has_value(); }
    // The staged file's descriptor (-1 when nothing is staged), for flushing its whole file system.
    int Fd() const { return temp_ ? temp_->Fd() : -1; }
    const std::string& Target() const { return target_; }
    // What of the source's extended attributes, ACL, owner and group the copy did not keep ("" when none).
    const std::string& Loss() const { return loss_; }

private:
    std::optional<platform::TempFile> temp_;
    std::string target_;
    std::string loss_;
    off_t size_ = 0;
};

// Opens a regular file for reading; -1 with error set otherwise.
int OpenSource(const std::string& source, struct stat& st, std::string& error);

// The first half of CopyFile: checks the target as CopyFile does and copies
// the bytes into staged, which the caller then finishes and places (several
// copies can be flushed together that way).
CopyResult StageCopy(const std::string& source, const std::string& target, bool replace, const Progress& progress,
    StagedCopy& staged, std::string& error);

} // namespace fileops
