#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace sorel {

// Runs an action once, some time after it was last started. The journal retries a write on it
// and its window keeps a note after a pause in typing; tests hand in timers they fire by hand.
class DelayTimer {
  public:
    virtual ~DelayTimer() = default;
    // (Re)starts the wait: the action runs once, `delay` from now, unless started again or
    // stopped before.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Makes a timer that runs `action` when its wait is over.
using DelayTimerFactory = std::function<std::unique_ptr<DelayTimer>(std::function<void()> action)>;

// A timer on the thread's event loop (QTimer).
std::unique_ptr<DelayTimer> makeEventLoopTimer(std::function<void()> action);

} // namespace sorel
