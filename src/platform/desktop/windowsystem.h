#pragma once

class QWidget;

namespace sorel {

// What the window manager is asked to do with the program's top-level windows. On X11 these
// become the standard window-manager hints; elsewhere (the offscreen platform of the tests)
// they do nothing.
namespace windowsystem {

// The black backdrop: a desktop-type window, so it lies below every other window, is never
// activated and stays out of the taskbar, the pager and the task switcher. The X server fills
// it black itself, so the window need not paint (false off X11, where it has to).
bool makeBackdrop(QWidget *window);

// A window the user cannot move, with no minimise or maximise button; the close box stays when
// `closeBox` is true. A window of fixed size cannot be resized either. Must be called before
// the window is first shown.
void keepInPlace(QWidget *window, bool closeBox);

// The same for a window shown maximised: some window managers maximise only a window they may
// move, and a maximised window is not moved by the user anyway.
void keepMaximised(QWidget *window);

// Keeps `window` in front of `owner`: the window manager raises and lowers them together, with
// `window` always on top of `owner` but not of the program's other windows, nor of other
// programs' windows when they cover `owner`. Before or after `window` is first shown.
void stayInFrontOf(QWidget *window, QWidget *owner);

// Keeps the window out of the taskbar and the pager. Before the window is first shown.
void skipTaskbar(QWidget *window);

// The program puts its windows at fixed places, which a Wayland session does not let a program
// do. Before the application object exists: unless the user chose a platform, a Wayland
// session with XWayland runs the program through X11.
void preferX11OnWayland();

// True when the program runs on an X11 display (directly or through XWayland).
bool isX11();

} // namespace windowsystem

} // namespace sorel
