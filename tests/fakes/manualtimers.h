#pragma once

#include "core/delaytimer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace sorel::testing {

// Timers whose time comes when the test says so: every timer made through factory() is known
// here until it goes, and fire() runs the ones that are waiting, as if their wait were over.
class ManualTimers {
  public:
    class Timer : public DelayTimer {
      public:
        Timer(std::shared_ptr<std::vector<Timer *>> all, std::function<void()> action)
            : m_all(std::move(all)), m_action(std::move(action))
        {
            m_all->push_back(this);
        }
        ~Timer() override { std::erase(*m_all, this); }
        void start(std::chrono::milliseconds delay) override
        {
            m_delay = delay;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }
        std::chrono::milliseconds delay() const { return m_delay; }
        void fire()
        {
            m_active = false;
            m_action();
        }

      private:
        std::shared_ptr<std::vector<Timer *>> m_all;
        std::function<void()> m_action;
        std::chrono::milliseconds m_delay{0};
        bool m_active = false;
    };

    DelayTimerFactory factory()
    {
        return [all = m_all](std::function<void()> action) -> std::unique_ptr<DelayTimer> {
            return std::make_unique<Timer>(all, std::move(action));
        };
    }
    // The timers that wait now.
    std::vector<Timer *> waiting() const
    {
        std::vector<Timer *> result;
        std::copy_if(m_all->begin(), m_all->end(), std::back_inserter(result),
                     [](const Timer *timer) { return timer->isActive(); });
        return result;
    }
    // Runs every timer that waits now; answers how many ran.
    int fire()
    {
        const std::vector<Timer *> due = waiting();
        for (Timer *timer : due)
            if (std::find(m_all->begin(), m_all->end(), timer) != m_all->end() && timer->isActive())
                timer->fire();
        return int(due.size());
    }

  private:
    std::shared_ptr<std::vector<Timer *>> m_all = std::make_shared<std::vector<Timer *>>();
};

} // namespace sorel::testing
