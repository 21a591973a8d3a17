/*
 * MixingRandom keeps four 64-bit words, filled at construction by splitmix64 from the given value
 * mixed with the steady clock's count. reseed folds a splitmix64 stream, made from the seed's bit
 * pattern and a running reseed count, into that state instead of replacing it. next turns each
 * xoshiro-style output into a fraction. randomChoice reseeds from the clock, narrowed to float,
 * just before its single draw.
 */
#include "core/random.h"

#include <QDateTime>

#include <bit>
#include <chrono>
#include <cmath>

namespace sorel {

namespace {
std::uint64_t splitmix64(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    // Callers pass 7 and 45, so both shift counts stay within 1..63.
    return (x << k) | (x >> (64 - k));
}
} // namespace

MixingRandom::MixingRandom(std::uint64_t initial)
{
    // Start from a different state in every run, so the first draw differs even when the
    // clock reads the same.
    std::uint64_t x = initial ^ static_cast<std::uint64_t>(
                                    std::chrono::steady_clock::now().time_since_epoch().count());
    for (auto &word : m_state)
        word = splitmix64(x);
}

void MixingRandom::reseed(double seed)
{
    // The counter changes x on every call, so equal seeds still fold in different words.
    std::uint64_t x = std::bit_cast<std::uint64_t>(seed) ^ (++m_reseeds * 0xD1B54A32D192ED03ull);
    for (auto &word : m_state)
        word ^= splitmix64(x);
    // An all-zero state would only ever yield zero, so one bit is set.
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
        m_state[0] = 1;
    // The first output after the fold is thrown away.
    nextBits();
}

std::uint64_t MixingRandom::nextBits()
{
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

double MixingRandom::next()
{
    // 24 bits: every value is exact in single precision, as the draw's arithmetic expects.
    return static_cast<double>(nextBits() >> 40) * 0x1.0p-24;
}

double SystemClock::secondsSinceMidnight() const
{
    const QTime now = QTime::currentTime();
    return now.msecsSinceStartOfDay() / 1000.0;
}

int randomChoice(int n, RandomSource &random, const Clock &clock)
{
    random.reseed(static_cast<float>(clock.secondsSinceMidnight()));
    const float r = static_cast<float>(random.next());
    // Maps r in [0, 1) to 1..n; with n = 4 and r = 0.5, floor(2) + 1 gives 3.
    return static_cast<int>(std::floor(n * r)) + 1;
}

} // namespace sorel
