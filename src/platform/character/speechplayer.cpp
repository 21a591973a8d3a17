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
// The longest first piece of a request: about two seconds of speech, which the slower of the
// voices makes in some 25 ms.
constexpr int kFirstPieceLength = 20;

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
    m_liveEpoch.store(++m_epoch);
    m_sounds.clear();
    if (m_waitingFor)
        requestSynthesis(*m_waitingFor);
}

QString SpeechPlayer::voiceName() const
{
    return m_engine ? m_engine->voiceName() : QString();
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
    m_liveEpoch.store(++m_epoch);
    m_sounds.clear();
    m_waitingFor.reset();
    m_speech = Speech{};
    m_sentence.clear();
    m_sentenceIndex.reset();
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
    if (m_request && m_request->next >= m_request->pieces.size()) {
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
        request.sentences = splitIntoChunks(request.text);
        for (size_t s = 0; s < request.sentences.size(); ++s) {
            const TextChunk sentence = request.sentences[s];
            const auto clauses = splitIntoClauses(request.text.mid(sentence.begin, sentence.length),
                                                  s == 0 ? kFirstPieceLength : 1 << 20);
            for (const TextChunk &clause : clauses)
                request.pieces.push_back({s, {sentence.begin + clause.begin, clause.length}});
        }
        m_request = std::move(request);
        m_sentenceIndex.reset();
        m_liveEpoch.store(++m_epoch);
        m_sounds.clear();
        m_waitingFor.reset();
        emit requestStarted(m_request->text);
        if (generation != m_generation)
            return;
        if (m_request->pieces.empty()) {
            // Nothing to say; it still ends in its turn.
            m_kick.start();
            return;
        }
    }
    startNextPiece();
}

void SpeechPlayer::startNextPiece()
{
    const size_t index = m_request->next;
    const auto sound = m_sounds.find(index);
    if (sound == m_sounds.end() || !sound->second) {
        // Not ready yet: the interface runs on, and the piece starts when its sound comes.
        m_waitingFor = index;
        requestSynthesis(index);
        return;
    }
    m_waitingFor.reset();
    Speech speech = std::move(*sound->second);
    m_sounds.erase(sound);
    ++m_request->next;
    playPiece(std::move(speech), m_request->pieces[index]);
}

void SpeechPlayer::requestSynthesis(size_t index)
{
    if (!m_request || index >= m_request->pieces.size() || m_sounds.count(index))
        return;
    m_sounds[index] = std::nullopt;
    const TextChunk piece = m_request->pieces[index].text;
    const QString text = m_request->text.mid(piece.begin, piece.length);
    if (!m_synthesisContext) {
        m_synthesisContext = new QObject;
        m_synthesisContext->moveToThread(&m_synthesisThread);
        m_synthesisThread.setObjectName(QStringLiteral("speech synthesis"));
        m_synthesisThread.start(QThread::LowPriority);
    }
    QMetaObject::invokeMethod(
        m_synthesisContext,
        [this, engine = m_engine, text, voice = m_voice, epoch = m_epoch, index] {
            // A piece asked for before a stop or a new request is not made at all: the next
            // request's first piece should not wait behind it.
            if (epoch != m_liveEpoch.load())
                return;
            Speech speech = engine ? engine->synthesize(text, voice) : Speech{};
            if (speech.samples.empty() && speech.words.empty())
                speech = speechAtReadingPace(text);
            // Back on the interface thread; dropped there if the player is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, epoch, index, speech = std::move(speech)]() mutable {
                    synthesised(epoch, index, std::move(speech));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SpeechPlayer::synthesised(quint64 epoch, size_t index, Speech speech)
{
    if (epoch != m_epoch || !m_request)
        return;
    m_sounds[index] = std::move(speech);
    if (m_waitingFor == index && !m_playing)
        startNextPiece();
}

void SpeechPlayer::playPiece(Speech speech, const Piece &piece)
{
    const quint64 generation = m_generation;
    const TextChunk sentence = m_request->sentences[piece.sentence];
    m_speech = std::move(speech);
    m_pieceOffset = piece.text.begin - sentence.begin;
    m_nextWord = 0;
    m_nextMouth = 0;
    m_playing = true;
    m_output->play(m_speech);
    m_clock.start();
    if (m_sentenceIndex != piece.sentence) {
        m_sentenceIndex = piece.sentence;
        m_sentence = m_request->text.mid(sentence.begin, sentence.length);
        emit sentenceStarted(m_sentence);
        if (generation != m_generation)
            return;
    }
    m_tick.start();
    tick();
    if (generation != m_generation || !m_playing)
        return;
    // While this piece plays, the next one is synthesised, so that it follows without a gap and
    // no long paragraph is synthesised in one go.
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
        const int begin = m_pieceOffset + word.begin;
        emit wordStarted(m_sentence.mid(begin, word.length), begin, word.length);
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
        endPiece();
}

void SpeechPlayer::endPiece()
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
