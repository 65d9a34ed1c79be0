#pragma once
// What exiftool reads in a file, for tests that check a writer against an
// independent reader. Tests that use it skip when exiftool is not installed.

#include <map>
#include <optional>
#include <string>

namespace exiftooltest {

// Whether exiftool can be run.
bool Available();

// Every tag exiftool finds, as "Group:Tag" (the family-1 group, e.g.
// "IFD0:Make", "XMP-xmp:Rating", "IPTC:Keywords", "ICC_Profile:ProfileDescription")
// to its value printed without conversion (-n); none when exiftool fails.
std::optional<std::map<std::string, std::string>> Tags(const std::string& path);

} // namespace exiftooltest
