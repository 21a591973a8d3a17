#pragma once

#include <functional>

namespace sorel {

// How soon background work is done: with what the windows wait for, or after it.
enum class BackgroundTurn { Soon, Later };

// Runs `work` on the program's one background thread, after the work given before it; work
// given for later is taken after all work for soon waiting then. One thread, not one a task:
// on a computer of two processors the windows' thread, which everything waits for, keeps one
// processor to itself, and what it waits for is done in the order it is asked for.
void runInBackground(std::function<void()> work, BackgroundTurn turn = BackgroundTurn::Soon);

// Drops the work not begun and waits for the piece under way. Called as the program ends, so
// that nothing runs on while it is taken down (the work reads what the program holds).
void stopBackgroundWork();

} // namespace sorel
