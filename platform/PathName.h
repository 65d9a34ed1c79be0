#pragma once
// The parts of a native path that several subsystems ask for.
#include <string>
#include <string_view>

namespace platform {

// The file name without its folder.
std::string FileNameOf(std::string_view path);
// The folder of a path without a trailing '/': "/" for a file at the root, "." for a bare name.
std::string FolderOf(std::string_view path);
// The extension of the file name with its dot, ASCII letters lower-cased (".jpg"); empty when there is none.
std::string LowerExtensionOf(std::string_view path);

// The path's bytes with every byte outside letters, digits and "/-_.!~*'()" as %XX,
// so that any name (one that is not UTF-8 too) passes through a URI unchanged.
std::string PercentEncodePath(std::string_view path);
// The file URI of an absolute path ("file:///..."), built from its bytes as
// the desktop writes it: every byte outside letters, digits and
// "/-_.!~*'():@&=+$," as %XX, a name that is not UTF-8 byte by byte (the
// shared thumbnail cache names its entries by the MD5 of this text).
std::string FileUri(std::string_view path);
// The absolute form of a path: a relative one is joined to the working
// folder; ".", ".." and repeated slashes are resolved by name (links are not
// followed, as a file manager shows the path it was opened through).
std::string AbsolutePath(const std::string& path);
// The path (native bytes) a file URI names; false when uri is not a local file URI.
bool PathFromFileUri(std::string_view uri, std::string& path);

} // namespace platform
