#include "platform/PathName.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace platform {

std::string FileNameOf(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string LowerExtensionOf(std::string_view path)
{
    // Looked at in place: the folder listing asks this of every directory entry.
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext(path.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

namespace {

// The bytes with every byte outside letters, digits and `plain` as %XX (upper-case hexadecimal).
std::string PercentEncode(std::string_view bytes, std::string_view plain)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() + 16);
    for (const unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || (c != 0 && plain.find(static_cast<char>(c)) != std::string_view::npos)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string PercentEncodePath(std::string_view path)
{
    return PercentEncode(path, "/-_.!~*'()");
}

std::string FileUri(std::string_view path)
{
    // The desktop (GLib, and so file managers and the shared thumbnail cache)
    // leaves these marks of a path as they are.
    return "file://" + PercentEncode(path, "/-_.!~*'():@&=+$,");
}

std::string AbsolutePath(const std::string& path)
{
    std::filesystem::path p(path);
    if (!p.is_absolute()) {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec)
            p = cwd / p;
    }
    std::string normal = p.lexically_normal().string();
    // A folder keeps no trailing slash, except the root itself.
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool PathFromFileUri(std::string_view uri, std::string& path)
{
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme)
        return false;
    uri.remove_prefix(scheme.size());
    if (uri.substr(0, 9) == "localhost")
        uri.remove_prefix(9);
    if (uri.empty() || uri.front() != '/' || uri.find_first_of("?#") != std::string_view::npos)
        return false;
    path.clear();
    for (size_t i = 0; i < uri.size(); ++i) {
        unsigned byte = 0;
        const char* hex = uri.data() + i + 1;
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(hex[0]))
            && std::from_chars(hex, hex + 2, byte, 16).ptr == hex + 2) {
            path += static_cast<char>(byte);
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path.find('\0') == std::string::npos;
}

} // namespace platform
