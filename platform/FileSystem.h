#pragma once
// Small file-system steps the writers share: telling whether a path still
// names the file that was read, and a rename that never replaces a file.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace platform {

// What a path named at one moment: the file (device and inode) and the state
// of its bytes (size and modification time). Another program that saves over
// the file, in place or by renaming a new one over it, changes one of them.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    mode_t type = 0; // the S_IFMT bits

    bool operator==(const FileIdentity& other) const;
};

// The identity in a file status.
FileIdentity IdentityFromStatus(const struct stat& st);

// The identity of what path names (through a symbolic link with followLink,
// else the link itself); nothing when the path does not exist or cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::string& path, bool followLink = true);

// Renames from to to unless to exists (then -1 with errno EEXIST); where the
// file system has no such rename, through a hard link and an unlink, which
// refuses an existing name as well. 0 or -1 with errno.
int RenameNoReplace(const std::string& from, const std::string& to);

} // namespace platform
