#pragma once

#include "platform/character/speechtext.h"

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace sorel {

// One piece of speech while it is being synthesised: the engine adds sound on its own thread
// while the mixer already plays the start of it. The timings of the whole piece come first, with
// its length, so that the words and the mouth can follow the sound from its first sample.
//
// The rate, length and timings never change once begin() has given them, so whoever has seen
// hasBegun() reads them without a lock; only the samples grow afterwards.
class SpeechStream {
  public:
    // `begun` is called once, on the synthesising thread, when begin() gives the timings.
    explicit SpeechStream(std::function<void()> begun = {});
    SpeechStream(const SpeechStream &) = delete;
    SpeechStream &operator=(const SpeechStream &) = delete;

    // The synthesising side. A rate of 0 is speech without sound, timed at a reading pace.
    void begin(int sampleRate, int durationMs, std::vector<SpokenWord> words,
               std::vector<MouthCue> mouths);
    // False once the stream is cancelled: the engine can stop making the rest.
    bool append(const std::int16_t *samples, size_t count);
    // Every sample is in.
    void finish();
    // begin(), append() and finish() with a piece made in one go.
    void setWhole(const Speech &speech);

    // Nobody wants the rest any more.
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

    bool hasBegun() const { return m_begun.load(std::memory_order_acquire); }
    bool isFinished() const;
    int sampleRate() const { return m_sampleRate; }
    int durationMs() const { return m_durationMs; }
    const std::vector<SpokenWord> &words() const { return m_words; }
    const std::vector<MouthCue> &mouths() const { return m_mouths; }

    // Copies up to `max` samples from sample `from` on, as far as they are made; returns how
    // many. Short enough for the output's thread: the engine holds the lock only to append.
    size_t read(size_t from, std::int16_t *to, size_t max) const;
    // The samples made so far, and whether that is all of them.
    size_t available(bool *finished = nullptr) const;

    // The piece as made so far, its length counted from the samples that came.
    Speech toSpeech() const;

  private:
    std::function<void()> m_begunCallback;
    std::atomic<bool> m_begun{false};
    std::atomic<bool> m_cancelled{false};
    int m_sampleRate = 0;
    int m_durationMs = 0;
    std::vector<SpokenWord> m_words;
    std::vector<MouthCue> m_mouths;

    mutable QMutex m_mutex;
    std::vector<std::int16_t> m_samples;
    bool m_finished = false;
};

} // namespace sorel
