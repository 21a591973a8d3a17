#pragma once

#include "speechtext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace sorel {

class SpeechEngine;
class SpeechOutput;

// The character's speech queue. Requests are spoken one after another in the order they came;
// each is synthesised a sentence at a time, just before it is needed, on a thread of its own so
// that the windows never wait for the voice, and played on the mixer's speech channel. Words and
// mouth shapes are reported as the sound reaches them. Without an audio output the same timings run
// against the clock, silently.
class SpeechPlayer : public QObject {
    Q_OBJECT
  public:
    explicit SpeechPlayer(std::shared_ptr<SpeechEngine> engine, QObject *parent = nullptr);
    ~SpeechPlayer() override;

    void setVoice(const QString &voice);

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
    struct Request {
        QString text;
        std::vector<TextChunk> chunks;
        size_t next = 0;
    };

    void advance();
    // Plays the request's next sentence when its sound is ready, else asks for it and waits.
    void startNextSentence();
    void playSentence(Speech speech, const QString &sentence);
    // Asks the synthesis thread for the sound of sentence `chunk` of the current request.
    void requestSynthesis(size_t chunk);
    void synthesised(quint64 epoch, size_t chunk, Speech speech);
    void tick();
    int positionMs() const;
    void endSentence();
    void setMouth(Mouth mouth);

    std::shared_ptr<SpeechEngine> m_engine;
    std::unique_ptr<SpeechOutput> m_output;
    QString m_voice = QStringLiteral("en-us");

    std::deque<QString> m_queue;
    std::optional<Request> m_request;
    // Sounds of the current request's sentences, ready or asked for, by sentence.
    std::map<size_t, std::optional<Speech>> m_sounds;
    std::optional<size_t> m_waitingFor;
    // Bumped whenever sounds asked for earlier are no longer wanted (stop, a new voice, a new
    // request), so that late answers are dropped.
    quint64 m_epoch = 0;
    QThread m_synthesisThread;
    QObject *m_synthesisContext = nullptr; // lives in the synthesis thread

    // The sentence now spoken.
    bool m_playing = false;
    Speech m_speech;
    QString m_sentence;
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
