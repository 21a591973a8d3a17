/*
 * Holds one piece of speech that the synthesis thread fills while the output thread already reads
 * it. begin() fixes the rate, length and timings once and signals readiness through an atomic flag
 * and a callback; after that only the sample buffer grows, behind a mutex that append(), read(),
 * available() and toSpeech() share. finish() marks that no more samples will come, and cancel()
 * lets the engine stop early. The default SpeechEngine::synthesizeInto makes the whole piece at
 * once and hands it over through setWhole().
 */
#include "platform/character/speechstream.h"

#include "platform/character/speechengine.h"

#include <algorithm>
#include <cstring>

namespace sorel {

SpeechStream::SpeechStream(std::function<void()> begun) : m_begunCallback(std::move(begun)) {}

void SpeechStream::begin(int sampleRate, int durationMs, std::vector<SpokenWord> words,
                         std::vector<MouthCue> mouths)
{
    // Only the first call counts, so the fields read without a lock never change after hasBegun()
    // turns true.
    if (hasBegun())
        return;
    m_sampleRate = std::max(0, sampleRate);
    m_durationMs = std::max(0, durationMs);
    m_words = std::move(words);
    m_mouths = std::move(mouths);
    if (m_sampleRate > 0) {
        // For 2000 ms at 22050 Hz this reserves 44100 + 2205 = 46305 samples, a tenth of a second
        // beyond the stated length.
        const QMutexLocker lock(&m_mutex);
        // Room for all of it at once: appending never copies what came before while the mixer
        // waits for the lock.
        m_samples.reserve(size_t(qint64(m_durationMs) * m_sampleRate / 1000 + m_sampleRate / 10));
    }
    // The release store comes after every field is written, so a reader whose acquire load sees
    // true also sees the rate, length and timings; the callback runs only after that.
    m_begun.store(true, std::memory_order_release);
    if (m_begunCallback)
        m_begunCallback();
}

bool SpeechStream::append(const std::int16_t *samples, size_t count)
{
    if (isCancelled())
        return false;
    // Samples that come before begin(), or for a soundless stream, are not kept, yet the call
    // still returns true unless cancelled.
    if (count > 0 && hasBegun() && m_sampleRate > 0) {
        const QMutexLocker lock(&m_mutex);
        m_samples.insert(m_samples.end(), samples, samples + count);
    }
    // Checked again after the append, so a cancel that arrived meanwhile stops the engine on this
    // call.
    return !isCancelled();
}

void SpeechStream::finish()
{
    const QMutexLocker lock(&m_mutex);
    m_finished = true;
}

void SpeechStream::setWhole(const Speech &speech)
{
    begin(speech.sampleRate, speech.durationMs, speech.words, speech.mouths);
    append(speech.samples.data(), speech.samples.size());
    finish();
}

bool SpeechStream::isFinished() const
{
    const QMutexLocker lock(&m_mutex);
    return m_finished;
}

size_t SpeechStream::read(size_t from, std::int16_t *to, size_t max) const
{
    const QMutexLocker lock(&m_mutex);
    // Asking past what has been made yet gives 0, not an error; the reader asks again later.
    if (from >= m_samples.size())
        return 0;
    const size_t count = std::min(max, m_samples.size() - from);
    std::memcpy(to, m_samples.data() + from, count * sizeof(std::int16_t));
    return count;
}

size_t SpeechStream::available(bool *finished) const
{
    const QMutexLocker lock(&m_mutex);
    if (finished)
        *finished = m_finished;
    return m_samples.size();
}

Speech SpeechStream::toSpeech() const
{
    Speech speech;
    if (!hasBegun())
        return speech;
    speech.sampleRate = m_sampleRate;
    speech.words = m_words;
    speech.mouths = m_mouths;
    {
        const QMutexLocker lock(&m_mutex);
        speech.samples = m_samples;
    }
    // The length follows the samples that came: 11025 samples at 22050 Hz give 500 ms, whatever
    // begin() promised; a soundless stream keeps the given length.
    speech.durationMs =
        m_sampleRate > 0 ? int(qint64(speech.samples.size()) * 1000 / m_sampleRate) : m_durationMs;
    return speech;
}

void SpeechEngine::synthesizeInto(SpeechStream &stream, const QString &text, const QString &voice)
{
    const Speech speech = synthesize(text, voice);
    // A result with neither sound nor words leaves the stream unbegun, so the player falls back to
    // speech at reading pace.
    if (!speech.samples.empty() || !speech.words.empty())
        stream.setWhole(speech);
}

} // namespace sorel
