#pragma once
// The monitor profile colord assigns to a display, asked over D-Bus.

#include <cstdint>
#include <vector>

class QDBusConnection;

namespace colour {

// The bytes of the default profile of colord's first enabled display device
// on the given bus (the system bus in the program). Empty when colord is not
// there, does not answer in time, or names no readable profile file. Every
// call waits at most half a second, and all of them together a second and a half.
std::vector<uint8_t> ColordMonitorProfile(const QDBusConnection& bus);

} // namespace colour
