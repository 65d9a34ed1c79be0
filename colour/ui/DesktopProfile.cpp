/*
 * Reads the monitor profile the desktop publishes. It first asks for the _ICC_PROFILE property on
 * the root window of the first X11 screen, using the application's own XCB connection, and asks
 * colord on the system bus only when that gives nothing. It also builds the path where a picked
 * profile is saved. When the program is built without XCB, the root-window step always returns
 * empty, so colord is the only source.
 */
#include "colour/ui/DesktopProfile.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#if VOVIRO_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "colour/ui/ColordProfile.h"

namespace colour {
namespace {

std::vector<uint8_t> RootWindowProfile()
{
    std::vector<uint8_t> bytes;
#if VOVIRO_HAVE_XCB
    // Without an application, or on a platform that is not X11, there is no connection and the
    // result is empty.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return bytes;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return bytes;
    const char name[] = "_ICC_PROFILE";
    // With only_if_exists set to 1, the atom is never created; if no client has interned it, the
    // reply holds XCB_ATOM_NONE and the property cannot exist. XCB replies are malloc'd, hence
    // std::free.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return bytes;
    // Up to 16 MiB (the length is counted in 32-bit units).
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_CARDINAL, 0, 4 * 1024 * 1024), nullptr),
        &std::free);
    // Format 8 means byte items; a property stored as 16- or 32-bit items is refused rather than
    // reinterpreted.
    if (!reply || reply->format != 8)
        return bytes;
    const auto* data = static_cast<const uint8_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    if (data && length > 0)
        bytes.assign(data, data + length);
#endif
    return bytes;
}

} // namespace

std::vector<uint8_t> DesktopMonitorProfile()
{
    // The root window's property is what the session's colour manager set for this screen.
    std::vector<uint8_t> bytes = RootWindowProfile();
    if (bytes.empty())
        bytes = ColordMonitorProfile(QDBusConnection::systemBus());
    return bytes;
}

std::string DesktopProfileSavePath()
{
    const char* home = std::getenv("HOME");
    // With HOME=/home/u this gives /home/u/.local/share/color/icc/desktop-monitor.icc; with HOME
    // unset or empty it gives /tmp/.local/share/color/icc/desktop-monitor.icc.
    const std::filesystem::path folder
        = std::filesystem::path(home && *home ? home : "/tmp") / ".local/share/color/icc";
    return (folder / "desktop-monitor.icc").string();
}

} // namespace colour
