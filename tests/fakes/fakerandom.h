#pragma once

#include "core/random.h"

#include <deque>
#include <vector>

namespace sorel::testing {

// Hands out a fixed sequence of values and records every reseed.
class ScriptedRandom : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<double> values) : m_values(values.begin(), values.end()) {}

    void reseed(double seed) override { reseeds.push_back(seed); }
    double next() override
    {
        // Once the values run out, each further draw answers 0.0.
        if (m_values.empty())
            return 0.0;
        const double v = m_values.front();
        m_values.pop_front();
        return v;
    }
    std::size_t remaining() const { return m_values.size(); }

    std::vector<double> reseeds;

  private:
    std::deque<double> m_values;
};

class FixedClock : public Clock {
  public:
    explicit FixedClock(double secondsSinceMidnight = 43200.25) : seconds(secondsSinceMidnight) {}
    double secondsSinceMidnight() const override { return seconds; }
    double seconds;
};

} // namespace sorel::testing
