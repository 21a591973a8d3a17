/*
 * Backs makeEventLoopTimer with a single-shot QTimer, so the action runs once on the creating
 * thread's event loop, and a start while waiting restarts the wait.
 */
#include "core/delaytimer.h"

#include <QTimer>

namespace sorel {

namespace {

class EventLoopTimer : public DelayTimer {
  public:
    explicit EventLoopTimer(std::function<void()> action)
    {
        m_timer.setSingleShot(true);
        // The action is moved into the connected lambda, whose connection ends with the QTimer it
        // belongs to.
        QObject::connect(&m_timer, &QTimer::timeout, [action = std::move(action)] { action(); });
    }
    void start(std::chrono::milliseconds delay) override { m_timer.start(delay); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

  private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<DelayTimer> makeEventLoopTimer(std::function<void()> action)
{
    return std::make_unique<EventLoopTimer>(std::move(action));
}

} // namespace sorel
