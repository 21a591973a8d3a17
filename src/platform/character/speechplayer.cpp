#include "speechplayer.h"

#include "speechengine.h"
#include "speechoutput.h"

#include <limits>

namespace sorel {

namespace {

// 25 looks a second: a mouth shape lasts 60 ms or more, and an idle program runs no timer.
constexpr int kTickMs = 40;
// When the mixer stops taking sound (a stuck device), give up this long after the sound's end.
constexpr int kStallGraceMs = 3000;

} // namespace

SpeechPlayer::SpeechPlayer(std::shared_ptr<SpeechEngine> engine, QObject *parent)
    : QObject(parent), m_engine(std::move(engine)), m_output(std::make_unique<SpeechOutput>())
{
    m_kick.setSingleShot(true);
    m_kick.setInterval(0);
    connect(&m_kick, &QTimer::timeout, this, &SpeechPlayer::advance);
    m_tick.setInterval(kTickMs);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &SpeechPlayer::tick);
}

SpeechPlayer::~SpeechPlayer()
{
    // A sentence being synthesised is finished first; its answer goes nowhere.
    m_synthesisThread.quit();
    m_synthesisThread.wait();
    delete m_synthesisContext;
}

void SpeechPlayer::setVoice(const QString &voice)
{
    if (voice == m_voice)
        return;
    m_voice = voice;
    // Sounds made in the old voice are not wanted; the sentence waited for is asked for again.
    ++m_epoch;
    m_sounds.clear();
    if (m_waitingFor)
        requestSynthesis(*m_waitingFor);
}

void SpeechPlayer::speak(const QString &text)
{
    m_queue.push_back(text);
    // The caller returns before anything is synthesised; speech starts on the next turn of the
    // event loop.
    if (!m_playing && !m_request && !m_kick.isActive())
        m_kick.start();
}

void SpeechPlayer::stop()
{
    ++m_generation;
    m_queue.clear();
    m_kick.stop();
    m_tick.stop();
    m_output->halt();
    m_playing = false;
    m_request.reset();
    ++m_epoch;
    m_sounds.clear();
    m_waitingFor.reset();
    m_speech = Speech{};
    m_sentence.clear();
    setMouth(Mouth::Rest);
    emit stopped();
}

bool SpeechPlayer::isBusy() const
{
    return m_playing || m_request || !m_queue.empty() || m_kick.isActive();
}

bool SpeechPlayer::isAudible() const
{
    return m_playing && m_output->isPlaying();
}

void SpeechPlayer::advance()
{
    const quint64 generation = m_generation;
    if (m_request && m_request->next >= m_request->chunks.size()) {
        const QString done = m_request->text;
        m_request.reset();
        emit requestFinished(done);
        if (generation != m_generation)
            return;
    }
    if (!m_request) {
        if (m_queue.empty()) {
            emit finished();
            return;
        }
        Request request;
        request.text = m_queue.front();
        m_queue.pop_front();
        request.chunks = splitIntoChunks(request.text);
        m_request = std::move(request);
        ++m_epoch;
        m_sounds.clear();
        m_waitingFor.reset();
        emit requestStarted(m_request->text);
        if (generation != m_generation)
            return;
        if (m_request->chunks.empty()) {
            // Nothing to say; it still ends in its turn.
            m_kick.start();
            return;
        }
    }
    startNextSentence();
}

void SpeechPlayer::startNextSentence()
{
    const size_t index = m_request->next;
    const auto sound = m_sounds.find(index);
    if (sound == m_sounds.end() || !sound->second) {
        // Not ready yet: the interface runs on, and the sentence starts when its sound comes.
        m_waitingFor = index;
        requestSynthesis(index);
        return;
    }
    m_waitingFor.reset();
    Speech speech = std::move(*sound->second);
    m_sounds.erase(sound);
    ++m_request->next;
    const TextChunk chunk = m_request->chunks[index];
    playSentence(std::move(speech), m_request->text.mid(chunk.begin, chunk.length));
}

void SpeechPlayer::requestSynthesis(size_t chunk)
{
    if (!m_request || chunk >= m_request->chunks.size() || m_sounds.count(chunk))
        return;
    m_sounds[chunk] = std::nullopt;
    const TextChunk piece = m_request->chunks[chunk];
    const QString sentence = m_request->text.mid(piece.begin, piece.length);
    if (!m_synthesisContext) {
        m_synthesisContext = new QObject;
        m_synthesisContext->moveToThread(&m_synthesisThread);
        m_synthesisThread.setObjectName(QStringLiteral("speech synthesis"));
        m_synthesisThread.start(QThread::LowPriority);
    }
    QMetaObject::invokeMethod(
        m_synthesisContext,
        [this, engine = m_engine, sentence, voice = m_voice, epoch = m_epoch, chunk] {
            Speech speech = engine ? engine->synthesize(sentence, voice) : Speech{};
            if (speech.samples.empty() && speech.words.empty())
                speech = speechAtReadingPace(sentence);
            // Back on the interface thread; dropped there if the player is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, epoch, chunk, speech = std::move(speech)]() mutable {
                    synthesised(epoch, chunk, std::move(speech));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SpeechPlayer::synthesised(quint64 epoch, size_t chunk, Speech speech)
{
    if (epoch != m_epoch || !m_request)
        return;
    m_sounds[chunk] = std::move(speech);
    if (m_waitingFor == chunk && !m_playing)
        startNextSentence();
}

void SpeechPlayer::playSentence(Speech speech, const QString &sentence)
{
    const quint64 generation = m_generation;
    m_speech = std::move(speech);
    m_sentence = sentence;
    m_nextWord = 0;
    m_nextMouth = 0;
    m_playing = true;
    m_output->play(m_speech);
    m_clock.start();
    emit sentenceStarted(sentence);
    if (generation != m_generation)
        return;
    m_tick.start();
    tick();
    if (generation != m_generation || !m_playing)
        return;
    // While this sentence plays, the next one is synthesised, so that it follows without a
    // gap and no long paragraph is synthesised in one go.
    if (m_request)
        requestSynthesis(m_request->next);
}

void SpeechPlayer::tick()
{
    if (!m_playing)
        return;
    const quint64 generation = m_generation;

    // Ask whether the sound has ended before reading its position, so that the words at its very
    // end are never lost between the two questions.
    bool ended = false;
    int position = 0;
    if (!m_speech.samples.empty() && m_output->isPlaying()) {
        position = m_output->positionMs();
        ended = m_clock.elapsed() > m_speech.durationMs + kStallGraceMs;
    } else if (!m_speech.samples.empty() && m_output->positionMs() > 0) {
        // Played to its end (or halted by someone else).
        ended = true;
    } else {
        position = int(m_clock.elapsed());
        ended = position >= m_speech.durationMs;
    }
    if (ended)
        position = std::numeric_limits<int>::max();

    while (m_nextWord < m_speech.words.size() && m_speech.words[m_nextWord].startMs <= position) {
        const SpokenWord &word = m_speech.words[m_nextWord++];
        emit wordStarted(m_sentence.mid(word.begin, word.length), word.begin, word.length);
        if (generation != m_generation)
            return;
    }
    Mouth mouth = m_mouth;
    while (m_nextMouth < m_speech.mouths.size() && m_speech.mouths[m_nextMouth].startMs <= position)
        mouth = m_speech.mouths[m_nextMouth++].mouth;
    setMouth(ended ? Mouth::Rest : mouth);
    if (generation != m_generation)
        return;
    if (ended)
        endSentence();
}

void SpeechPlayer::endSentence()
{
    m_tick.stop();
    m_playing = false;
    m_output->halt();
    advance();
}

void SpeechPlayer::setMouth(Mouth mouth)
{
    if (mouth == m_mouth)
        return;
    m_mouth = mouth;
    emit mouthChanged(mouth);
}

} // namespace sorel
