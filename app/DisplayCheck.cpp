#include "app/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

#ifdef VOVIRO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool DisplayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string_view chosen = platform ? platform : "";
    const bool x11Or = chosen.empty() || chosen.starts_with("xcb") || chosen.starts_with("wayland");
    if (!x11Or)
        return true; // offscreen, minimal, vnc, eglfs ... need no display server
    if (Set("WAYLAND_DISPLAY") && !chosen.starts_with("xcb"))
        return true;
    if (!Set("DISPLAY"))
        return false;
#ifdef VOVIRO_HAVE_XCB
    // DISPLAY may name a server that is gone (a closed remote session).
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
#else
    return true;
#endif
}

std::string NoDisplayMessage(const std::string& program)
{
    return "voviro: 画面 (ディスプレイ) が見つからないため、ウィンドウを開けません。\n"
           "  DISPLAY (X11) も WAYLAND_DISPLAY も使えるものがありません。\n"
           "デスクトップの端末から起動するか、画面のない機械では仮想ディスプレイの中で起動してください:\n"
           "  xvfb-run -a -s \"-screen 0 1280x900x24\" "
        + program
        + "\n"
          "ウィンドウを PNG に撮って見るだけなら (4000 ミリ秒後に撮って閉じます):\n"
          "  bash scripts/screenshot.sh /tmp/voviro.png 4000\n";
}
