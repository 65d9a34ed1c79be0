#pragma once
// The commands that paint with the viewer's own drawing code (`thumbs --view`,
// `histogram --chart`) need Qt. They run in voviro-tool-draw, the same tool
// built with Qt, so that the plain voviro-tool loads no Qt libraries and starts
// at once for the scripted commands (a thousand-file move, a listing).
#include <string>
#include <vector>

namespace voviro_tool {

// True when command with args draws (and so needs the Qt build).
bool NeedsDrawing(const std::string& command, const std::vector<std::string>& args);

// Replaces this process by voviro-tool-draw with the same arguments, looked up
// beside this program and in ../libexec/voviro/. Returns only when there is
// none (or it cannot be started); the caller then reports the command as unavailable.
void ExecDrawingTool(char** argv);

} // namespace voviro_tool
