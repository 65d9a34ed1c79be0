#pragma once
// The monitor profile the desktop publishes: the _ICC_PROFILE property of
// the X11 root window (of the first screen), as colour managers set it, or
// else the profile colord assigns to the display.

#include <cstdint>
#include <string>
#include <vector>

namespace colour {

// The profile's bytes; empty when neither publishes one.
std::vector<uint8_t> DesktopMonitorProfile();
// Where a picked desktop profile is kept: the user's colour folder.
std::string DesktopProfileSavePath();

} // namespace colour
