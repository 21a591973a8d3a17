#pragma once

#include "platform/pointers/pointerchoice.h"

#include <QString>

#include <functional>

class QWidget;

namespace sorel {

class Shell;

// Steps that other subsystems add to start-up and shut-down. Each may be empty; the window
// sequence runs the same whether they succeed, fail or are missing.
struct ShellSlots {
    std::function<void()> introMusic;   // splash load
    std::function<void()> cursorOnLoad; // main window load
    std::function<void()> musicOnQuit;  // shut-down, first step
    std::function<void()> cursorOnQuit; // shut-down, after the windows close
    // File > Cursor items.
    std::function<void(PointerChoice pointer)> setPointer;
    // Information and Credits items: the window's name ("FAQ", "GD2" ...).
    std::function<void(Shell &shell, const QString &name)> showInformation;
};

// Runs one step of a load or shut-down sequence, named `what` for the log: a missing step is
// skipped, and one that fails is logged and the sequence goes on.
void runStep(const QString &what, const std::function<void()> &step);

} // namespace sorel
