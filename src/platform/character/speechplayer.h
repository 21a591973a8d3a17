#pragma once

#include "platform/character/speechtext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace sorel {

class SpeechEngine;
class SpeechOutput;
class SpeechStream;

// The character's speech queue. Requests are spoken one after another in the order they came;
// each is synthesised a clause at a time, just before it is needed, on a thread of its own so
// that the windows never wait for the voice, and played on the program's speech output. A clause
// starts playing as soon as the engine has timed it and made its first sound, while the rest of
// it is still being made, so the first sound comes soon after the request. Words and mouth
// shapes are reported as the sound reaches them; the word balloon is given a sentence at a time.
// Without an audio output the same timings run against the clock, silently.
class SpeechPlayer : public QObject {
    Q_OBJECT
  public:
    // Speaks through the program's speech output (sdlaudio.h).
    explicit SpeechPlayer(std::shared_ptr<SpeechEngine> engine, QObject *parent = nullptr);
    // Speaks through `output`.
    SpeechPlayer(std::shared_ptr<SpeechEngine> engine, std::unique_ptr<SpeechOutput> output,
                 QObject *parent = nullptr);
    ~SpeechPlayer() override;

    void setVoice(const QString &voice);
    // The engine and voice she speaks with ("flite cmu_us_slt"); empty without an engine.
    QString voiceName() const;

    // Queues a request; returns at once.
    void speak(const QString &text);
    // Ends the current request and drops every queued one, sound included, at once.
    void stop();

    // Something is being spoken or waits in the queue.
    bool isBusy() const;
    // Whether the sentence now spoken is heard (false when it runs silently on the clock).
    bool isAudible() const;

  signals:
    void requestStarted(const QString &text);
    // A sentence of the current request begins; words are reported within it.
    void sentenceStarted(const QString &sentence);
    // The word at [begin, begin + length) of the current sentence is being spoken.
    void wordStarted(const QString &word, int begin, int length);
    void mouthChanged(sorel::Mouth mouth);
    void requestFinished(const QString &text);
    // The last queued request has been spoken to its end.
    void finished();
    // stop() cut the speech short.
    void stopped();

  private:
    // A piece of a request synthesised as one: a clause. Its place is in the request's text.
    struct Piece {
        size_t sentence = 0;
        TextChunk text;
    };
    struct Request {
        QString text;
        std::vector<TextChunk> sentences;
        std::vector<Piece> pieces;
        size_t next = 0;
    };

    void advance();
    // Plays the request's next piece when its sound is ready, else asks for it and waits.
    void startNextPiece();
    void playPiece(std::shared_ptr<SpeechStream> sound, const Piece &piece);
    // Asks the synthesis thread for the sound of piece `index` of the current request.
    void requestSynthesis(size_t index);
    // The piece's timings and first sound are there.
    void synthesisBegun(quint64 epoch, size_t index);
    // Forgets every sound asked for (and tells their engines to stop making them).
    void dropSounds();
    void tick();
    int positionMs() const;
    void endPiece();
    void setMouth(Mouth mouth);

    std::shared_ptr<SpeechEngine> m_engine;
    std::unique_ptr<SpeechOutput> m_output;
    QString m_voice = QStringLiteral("en-us");

    std::deque<QString> m_queue;
    std::optional<Request> m_request;
    // Sounds of the current request's pieces, begun or asked for, by piece.
    std::map<size_t, std::shared_ptr<SpeechStream>> m_sounds;
    std::optional<size_t> m_waitingFor;
    // Bumped whenever sounds asked for earlier are no longer wanted (stop, a new voice, a new
    // request), so that late answers are dropped.
    quint64 m_epoch = 0;
    // The same, for the synthesis thread to skip work nobody wants any more.
    std::atomic<quint64> m_liveEpoch{0};
    QThread m_synthesisThread;
    QObject *m_synthesisContext = nullptr; // lives in the synthesis thread

    // The piece now spoken, and the sentence it belongs to.
    bool m_playing = false;
    std::shared_ptr<SpeechStream> m_sound;
    QString m_sentence;
    std::optional<size_t> m_sentenceIndex;
    int m_pieceOffset = 0; // where the piece starts in the sentence
    size_t m_nextWord = 0;
    size_t m_nextMouth = 0;
    Mouth m_mouth = Mouth::Rest;
    QElapsedTimer m_clock;

    // Bumped whenever the queue is restarted or stopped, so a handler that calls back into the
    // player during a signal ends the loop that emitted it.
    quint64 m_generation = 0;

    QTimer m_kick;
    QTimer m_tick;
};

} // namespace sorel
