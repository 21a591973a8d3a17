#include "platform/desktop/windowsystem.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sorel::windowsystem {

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// An atom by name. Each is asked of the display server once per connection: the question is a
// round trip, and the windows of start-up ask for the same few atoms again and again.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    static std::map<std::pair<xcb_connection_t *, std::string>, xcb_atom_t> known;
    const auto key = std::make_pair(c, std::string(name));
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    if (result != XCB_ATOM_NONE)
        known.emplace(key, result);
    return result;
}

// The native window of a widget, created if need be; 0 off X11.
xcb_window_t nativeWindow(QWidget *window, xcb_connection_t *c)
{
    if (!window || !c)
        return 0;
    return static_cast<xcb_window_t>(window->winId());
}

void setAtoms(xcb_connection_t *c, xcb_window_t w, const char *property,
              const std::vector<xcb_atom_t> &values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, property), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(values.size()), values.data());
}

// Adds states to _NET_WM_STATE of a window not yet mapped. The toolkit merges what is there
// with its own states when it maps the window.
void addStates(xcb_connection_t *c, xcb_window_t w, const std::vector<const char *> &names)
{
    const xcb_atom_t stateAtom = atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, w, stateAtom, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            states.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
    }
    for (const char *name : names) {
        const xcb_atom_t a = atom(c, name);
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    setAtoms(c, w, "_NET_WM_STATE", states);
}

// The Motif hints every X11 window manager reads for the functions and decorations it offers.
struct MotifHints {
    uint32_t flags = 0;
    uint32_t functions = 0;
    uint32_t decorations = 0;
    int32_t inputMode = 0;
    uint32_t status = 0;
};
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionResize = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kFunctionMaximise = 1u << 4;
constexpr uint32_t kFunctionClose = 1u << 5;
constexpr uint32_t kDecorationBorder = 1u << 1;
constexpr uint32_t kDecorationTitle = 1u << 3;

// A title and a thin border, and only the functions given.
void setMotifHints(QWidget *window, uint32_t functions)
{
    xcb_connection_t *c = connection();
    const xcb_window_t w = nativeWindow(window, c);
    if (!w)
        return;
    MotifHints hints;
    hints.flags = kHintsFunctions | kHintsDecorations;
    hints.functions = functions;
    hints.decorations = kDecorationBorder | kDecorationTitle;
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, &hints);
    xcb_flush(c);
}

} // namespace

void preferX11OnWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool isX11()
{
    return connection() != nullptr;
}

bool makeBackdrop(QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t w = nativeWindow(window, c);
    if (!w)
        return false;
    setAtoms(c, w, "_NET_WM_WINDOW_TYPE", {atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP")});
    addStates(c, w, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    // The server paints every uncovered part black, as often as it is uncovered.
    const uint32_t black = xcb_setup_roots_iterator(xcb_get_setup(c)).data->black_pixel;
    xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXEL, &black);
    xcb_clear_area(c, 0, w, 0, 0, 0, 0);
    xcb_flush(c);
    return true;
}

void keepInPlace(QWidget *window, bool closeBox)
{
    setMotifHints(window, closeBox ? kFunctionClose : 0);
}

void keepMaximised(QWidget *window)
{
    setMotifHints(window, kFunctionResize | kFunctionMove | kFunctionMaximise);
}

void stayInFrontOf(QWidget *window, QWidget *owner)
{
    if (!window || !owner || !window->isWindow())
        return;
    // The toolkit names the owner to the window manager whenever it maps the window; a window on
    // show is told at once.
    window->winId();
    owner->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(owner->window()->windowHandle());
    xcb_connection_t *c = connection();
    if (!c || !window->isVisible())
        return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const auto o = static_cast<xcb_window_t>(owner->window()->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                        1, &o);
    xcb_flush(c);
    // The window manager keeps an owned window above its owner from its next restacking on.
    window->raise();
}

void skipTaskbar(QWidget *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t w = nativeWindow(window, c);
    if (!w)
        return;
    addStates(c, w, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    xcb_flush(c);
}

} // namespace sorel::windowsystem
