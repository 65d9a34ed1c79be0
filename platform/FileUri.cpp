#include "platform/FileUri.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace platform {

std::string AbsolutePath(const std::string& path)
{
    std::filesystem::path p(path);
    if (!p.is_absolute()) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            p = std::filesystem::path(cwd) / p;
    }
    std::string normal = p.lexically_normal().string();
    // A folder keeps no trailing slash, except the root itself.
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

namespace {

bool Unescaped(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("-_.!~*'()/:@&=+$,", c) != nullptr;
}

} // namespace

std::string FileUri(const std::string& absolutePath)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    uri.reserve(uri.size() + absolutePath.size() + 16);
    for (const char ch : absolutePath) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unescaped(c)) {
            uri += ch;
        } else {
            uri += '%';
            uri += kDigits[c >> 4];
            uri += kDigits[c & 15];
        }
    }
    return uri;
}

} // namespace platform
