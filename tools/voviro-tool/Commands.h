#pragma once
// The sub-commands of voviro-tool; each returns the process exit code
// (0 done, 1 some input could not be read, 2 bad arguments).
#include <string>
#include <vector>

#include "metadata/Marks.h"

namespace voviro_tool {
int RunList(const std::vector<std::string>& args);
int RunExif(const std::vector<std::string>& args);
int RunThumbs(const std::vector<std::string>& args);
int RunRotate(const std::vector<std::string>& args);
int RunMarkers(const std::vector<std::string>& args);
int RunHistogram(const std::vector<std::string>& args);
int RunPanel(const std::vector<std::string>& args);
int RunView(const std::vector<std::string>& args);
int RunFiles(const std::vector<std::string>& args);
int RunProcess(const std::vector<std::string>& args);
int RunRate(const std::vector<std::string>& args);
// A photo's marks as the tool prints them: "rating<TAB>label", each empty when unset.
std::string MarkFields(const metadata::Marks& marks);
int RunAf(const std::vector<std::string>& args);
// Prints the usage line of one sub-command and returns 2.
int UsageOf(const char* name);
} // namespace voviro_tool
