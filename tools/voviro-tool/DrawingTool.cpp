/*
 * Routes the sub-commands that draw to a separate build: NeedsDrawing is true only for thumbs with
 * --view and histogram with --chart, and ExecDrawingTool replaces this process by
 * voviro-tool-draw, looked up relative to this program's own path, returning only if no candidate
 * starts.
 */
#include "tools/voviro-tool/DrawingTool.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace voviro_tool {

bool NeedsDrawing(const std::string& command, const std::vector<std::string>& args)
{
    const char* option = command == "thumbs" ? "--view" : command == "histogram" ? "--chart" : nullptr;
    return option && std::find(args.begin(), args.end(), option) != args.end();
}

void ExecDrawingTool(char** argv)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    std::string folder(self, static_cast<size_t>(n));
    // Keeps the trailing slash, so /opt/v/bin/voviro-tool leaves /opt/v/bin/ for the relative
    // names.
    folder.erase(folder.rfind('/') + 1);
    for (const char* relative : { "voviro-tool-draw", "../libexec/voviro/voviro-tool-draw" }) {
        const std::string path = folder + relative;
        if (::access(path.c_str(), X_OK) == 0)
            ::execv(path.c_str(), argv);
    }
}

} // namespace voviro_tool
