#include "platform/character/speechplayer.h"

#include "platform/character/sdlspeechoutput.h"
#include "platform/character/speechengine.h"
#include "platform/character/speechstream.h"

#include <limits>

namespace sorel {

namespace {

// 25 looks a second: a mouth shape lasts 60 ms or more, and an idle program runs no timer.
constexpr int kTickMs = 40;
// When the mixer stops taking sound (a stuck device), give up this long after the sound's end.
constexpr int kStallGraceMs = 3000;

} // namespace

SpeechPlayer::SpeechPlayer(std::shared_ptr<SpeechEngine> engine, QObject *parent)
    : SpeechPlayer(std::move(engine), std::make_unique<SdlSpeechOutput>(), parent)
{
}

SpeechPlayer::SpeechPlayer(std::shared_ptr<SpeechEngine> engine,
                           std::unique_ptr<SpeechOutput> output, QObject *parent)
    : QObject(parent), m_engine(std::move(engine)), m_output(std::move(output))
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
    dropSounds();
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
    dropSounds();
    m_waitingFor.reset();
    if (m_sound)
        m_sound->cancel();
    m_sound.reset();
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
            const auto clauses =
                splitIntoClauses(request.text.mid(sentence.begin, sentence.length));
            for (const TextChunk &clause : clauses)
                request.pieces.push_back({s, {sentence.begin + clause.begin, clause.length}});
        }
        m_request = std::move(request);
        m_sentenceIndex.reset();
        dropSounds();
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
    if (sound == m_sounds.end() || !sound->second->hasBegun()) {
        // Not begun yet: the interface runs on, and the piece starts when its sound does.
        m_waitingFor = index;
        requestSynthesis(index);
        return;
    }
    m_waitingFor.reset();
    std::shared_ptr<SpeechStream> stream = std::move(sound->second);
    m_sounds.erase(sound);
    ++m_request->next;
    playPiece(std::move(stream), m_request->pieces[index]);
}

void SpeechPlayer::requestSynthesis(size_t index)
{
    if (!m_request || index >= m_request->pieces.size() || m_sounds.count(index))
        return;
    const quint64 epoch = m_epoch;
    // Told on the synthesis thread; heard back here, or dropped if the player is gone by then.
    auto stream = std::make_shared<SpeechStream>([this, epoch, index] {
        QMetaObject::invokeMethod(
            this, [this, epoch, index] { synthesisBegun(epoch, index); }, Qt::QueuedConnection);
    });
    m_sounds[index] = stream;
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
        [this, engine = m_engine, stream, text, voice = m_voice, epoch] {
            // A piece asked for before a stop or a new request is not made at all: the next
            // request's first piece should not wait behind it.
            if (epoch != m_liveEpoch.load() || stream->isCancelled())
                return;
            if (engine)
                engine->synthesizeInto(*stream, text, voice);
            if (!stream->hasBegun())
                stream->setWhole(speechAtReadingPace(text));
            stream->finish();
        },
        Qt::QueuedConnection);
}

void SpeechPlayer::synthesisBegun(quint64 epoch, size_t index)
{
    if (epoch != m_epoch || !m_request)
        return;
    if (m_waitingFor == index && !m_playing)
        startNextPiece();
}

void SpeechPlayer::dropSounds()
{
    m_liveEpoch.store(++m_epoch);
    for (const auto &sound : m_sounds)
        sound.second->cancel();
    m_sounds.clear();
}

void SpeechPlayer::playPiece(std::shared_ptr<SpeechStream> sound, const Piece &piece)
{
    const quint64 generation = m_generation;
    const TextChunk sentence = m_request->sentences[piece.sentence];
    m_sound = std::move(sound);
    m_pieceOffset = piece.text.begin - sentence.begin;
    m_nextWord = 0;
    m_nextMouth = 0;
    m_playing = true;
    m_output->play(m_sound);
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
    // While this piece plays, the next one is synthesised (once this one is made), so that it
    // follows without a gap and no long paragraph is synthesised in one go.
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
    // Held here: a handler of the signals below may stop the player, which lets go of it.
    const std::shared_ptr<const SpeechStream> held = m_sound;
    const SpeechStream &sound = *held;
    const bool hasSound = sound.sampleRate() > 0;
    if (hasSound && m_output->isPlaying()) {
        position = m_output->positionMs();
        ended = m_clock.elapsed() > sound.durationMs() + kStallGraceMs;
    } else if (hasSound && m_output->positionMs() > 0) {
        // Played to its end (or halted by someone else).
        ended = true;
    } else {
        position = int(m_clock.elapsed());
        ended = position >= sound.durationMs();
    }
    if (ended)
        position = std::numeric_limits<int>::max();

    const auto &words = sound.words();
    while (m_nextWord < words.size() && words[m_nextWord].startMs <= position) {
        const SpokenWord &word = words[m_nextWord++];
        const int begin = m_pieceOffset + word.begin;
        emit wordStarted(m_sentence.mid(begin, word.length), begin, word.length);
        if (generation != m_generation)
            return;
    }
    const auto &mouths = sound.mouths();
    Mouth mouth = m_mouth;
    while (m_nextMouth < mouths.size() && mouths[m_nextMouth].startMs <= position)
        mouth = mouths[m_nextMouth++].mouth;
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
