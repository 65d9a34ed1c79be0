#include "support/FileOpsFixture.h"

#include <unistd.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fileopstest {

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat st { };
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

SmallMount::SmallMount(unsigned sizeKb, const char* type)
{
    const bool tmpfs = std::string(type) == "tmpfs";
    const std::string options = (tmpfs ? "size=" + std::to_string(sizeKb) + "k," : std::string()) + "mode=0755";
    mounted_ = ::mount(type, dir_.Path().c_str(), type, 0, options.c_str()) == 0;
}

SmallMount::~SmallMount()
{
    if (mounted_)
        ::umount2(dir_.Path().c_str(), MNT_DETACH);
}

bool SmallMount::MakeReadOnly()
{
    return mounted_ && ::mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::ReadOnlyFolder() = default;

std::string ReadOnlyFolder::Folder() const
{
    return ::geteuid() == 0 ? mount_.Folder() : plain_.Folder();
}

bool ReadOnlyFolder::Lock()
{
    if (::geteuid() == 0)
        return mount_.MakeReadOnly();
    return ::chmod(plain_.Path().c_str(), 0555) == 0;
}

OtherFileSystem::OtherFileSystem()
{
    if (mount_.Ok()) {
        folder_ = mount_.Folder();
        return;
    }
    struct stat tmp {
    }, shm {};
    const std::string temp = std::filesystem::temp_directory_path().string();
    if (::stat(temp.c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
        return;
    std::string pattern = "/dev/shm/voviro-test-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        shm_ = pattern;
        folder_ = shm_ + "/";
    }
}

OtherFileSystem::~OtherFileSystem()
{
    std::error_code ec;
    if (!shm_.empty())
        std::filesystem::remove_all(shm_, ec);
}

bool SetAttribute(const std::string& path, const std::string& name, const std::string& value)
{
    return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

std::string Attribute(const std::string& path, const std::string& name)
{
    char value[4096];
    const ssize_t n = ::getxattr(path.c_str(), name.c_str(), value, sizeof value);
    return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}

std::string AclGrantingRead(uint32_t uid)
{
    // Version 2, then entries of tag, permissions and id (little-endian), sorted by tag.
    std::string acl;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    const struct {
        uint16_t tag, perm;
        uint32_t id;
    } entries[] = { { 0x01, 6, 0xFFFFFFFF }, { 0x02, 4, uid }, { 0x04, 4, 0xFFFFFFFF }, { 0x10, 4, 0xFFFFFFFF },
        { 0x20, 0, 0xFFFFFFFF } };
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return acl;
}

} // namespace fileopstest
