#pragma once

#include <array>
#include <cstdint>

namespace sorel {

// The pseudo-random generator the draw and the answers use: reseed from a number, then take
// values uniform in [0, 1).
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void reseed(double seed) = 0;
    virtual double next() = 0;
};

// Time of day, in seconds since midnight with its fraction.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() const = 0;
};

// xoshiro256** whose reseed mixes the seed into the running state instead of replacing it, so
// two reseeds from the same clock reading still lead to different values.
class MixingRandom : public RandomSource {
  public:
    explicit MixingRandom(std::uint64_t initial = 0x9E3779B97F4A7C15ull);
    void reseed(double seed) override;
    double next() override;

  private:
    std::uint64_t nextBits();
    std::array<std::uint64_t, 4> m_state{};
    std::uint64_t m_reseeds = 0;
};

class SystemClock : public Clock {
  public:
    double secondsSinceMidnight() const override;
};

// A whole number 1..n, the generator reseeded from the clock just before (used for answers).
int randomChoice(int n, RandomSource &random, const Clock &clock);

} // namespace sorel
