#pragma once
// The file: URI of a local path, as the desktop's file managers and viewers
// write it (and so as the shared thumbnail cache names files by it).

#include <string>

namespace platform {

// The absolute form of a path: a relative one is joined to the working
// folder; ".", ".." and repeated slashes are resolved by name (links are not
// followed, as a file manager shows the path it was opened through).
std::string AbsolutePath(const std::string& path);

// "file://" + the absolute path, every byte outside the letters, digits and
// -_.!~*'()/:@&=+$, written as %XX (upper-case hexadecimal). Names that are
// not UTF-8 are escaped byte by byte.
std::string FileUri(const std::string& absolutePath);

} // namespace platform
