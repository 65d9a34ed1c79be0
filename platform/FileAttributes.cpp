#include "platform/FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The extended attributes that travel with a file: other namespaces are the
// system's own (security labels, trusted data) and are set by the destination.
bool Travels(std::string_view name)
{
    return name.rfind("user.", 0) == 0 || name == "system.posix_acl_access";
}

// The attribute names of an open file, each ending in a NUL; empty when it has none
// or the file system keeps none.
std::vector<char> NamesOf(int fd)
{
    std::vector<char> names;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0)
            return {};
        names.resize(static_cast<size_t>(size));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            return names;
        }
        if (errno != ERANGE) // ERANGE: the list grew meanwhile
            return {};
    }
    return {};
}

bool ValueOf(int fd, const char* name, std::vector<char>& value)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

void KeepOwner(const struct stat& source, int to, AttributeCopy& copy)
{
    struct stat now { };
    if (::fstat(to, &now) != 0 || (now.st_uid == source.st_uid && now.st_gid == source.st_gid))
        return;
    // Only root gives a file away; an owner may give it any group it belongs to.
    if (::geteuid() == 0)
        (void)::fchown(to, source.st_uid, source.st_gid);
    else if (source.st_uid == ::geteuid())
        (void)::fchown(to, static_cast<uid_t>(-1), source.st_gid);
    copy.ownerKept = ::fstat(to, &now) == 0 && now.st_uid == source.st_uid && now.st_gid == source.st_gid;
}

} // namespace

AttributeCopy CopyAttributes(int from, const struct stat& source, int to)
{
    AttributeCopy copy;
    KeepOwner(source, to, copy);
    const std::vector<char> names = NamesOf(from);
    std::vector<char> value;
    for (size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        if (!Travels(name) || !ValueOf(from, name, value))
            continue;
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
            if (!copy.lost.empty())
                copy.lost += ", ";
            copy.lost += std::string(name) + " (" + std::strerror(errno) + ")";
        }
    }
    return copy;
}

std::string DescribeLoss(const AttributeCopy& copy)
{
    std::string text;
    if (!copy.lost.empty())
        text = "the extended attributes " + copy.lost + " were not kept";
    if (!copy.ownerKept)
        text += std::string(text.empty() ? "" : "; ") + "the owner or group was not kept";
    return text;
}

} // namespace platform
