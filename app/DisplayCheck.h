#pragma once
// Whether the window can be shown at all: on a machine without a display, the
// program says so and how to run it instead of failing inside Qt.
#include <string>

// True when Qt's platform will find a display: a platform that needs none
// (offscreen, vnc ...), a Wayland display, or an X server that answers.
bool DisplayAvailable();
// What to tell the user when there is none; `program` is how they started it.
std::string NoDisplayMessage(const std::string& program);
