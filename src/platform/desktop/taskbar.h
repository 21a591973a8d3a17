#pragma once

#include <QString>

namespace sorel {

// The desktop's windows as the taskbar step sees them: find one by class and title, and show
// or hide it without moving it.
class DesktopWindows {
  public:
    virtual ~DesktopWindows() = default;
    // 0 when there is no such window.
    virtual quintptr find(const QString &className, const QString &windowName) const = 0;
    virtual void setShown(quintptr window, bool shown) = 0;
};

// Our desktops have no window of the taskbar's class: the program takes the whole screen with
// the window system's full-screen state instead.
class NoTaskbarDesktop : public DesktopWindows {
  public:
    quintptr find(const QString &, const QString &) const override { return 0; }
    void setShown(quintptr, bool) override {}
};

// Hides the taskbar for 0, shows it for any other value. Without a taskbar it does nothing.
void setTaskbarShown(int show, DesktopWindows &desktop);

inline const QString kTaskbarClass = QStringLiteral("Shell_traywnd");

} // namespace sorel
