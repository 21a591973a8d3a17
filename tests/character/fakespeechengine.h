#pragma once

#include "platform/character/speechengine.h"

#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

// A voice with fixed timing: every word lasts `msPerWord`, and the mouth opens and closes with
// it. Silent, or with `withSound` a sound of that length made of silence. It remembers what it was
// asked to synthesise and on which thread; the player calls it from its synthesis thread, so the
// records are read through a lock.
class FakeSpeechEngine : public sorel::SpeechEngine {
  public:
    explicit FakeSpeechEngine(int msPerWord = 60, bool withSound = false)
        : m_msPerWord(msPerWord), m_withSound(withSound)
    {
    }

    QStringList requests() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    QStringList voices() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_voices;
    }
    QList<QThread *> threads() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_threads;
    }

    sorel::Speech synthesize(const QString &text, const QString &voice) override
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_requests.append(text);
            m_voices.append(voice);
            m_threads.append(QThread::currentThread());
        }
        synthesizing(text);
        sorel::Speech speech;
        static const QRegularExpression word(QStringLiteral("\\w+"));
        int time = 0;
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            speech.words.push_back({int(match.capturedStart()), int(match.capturedLength()), time});
            speech.mouths.push_back({time, sorel::Mouth::Open});
            speech.mouths.push_back({time + m_msPerWord / 2, sorel::Mouth::Closed});
            time += m_msPerWord;
        }
        speech.durationMs = time;
        if (m_withSound) {
            speech.sampleRate = 16000;
            speech.samples.assign(size_t(time) * 16, 0);
        }
        return speech;
    }

    QString voiceName() const override { return QStringLiteral("stand-in"); }

  protected:
    // Called on the synthesising thread before the sound is made.
    virtual void synthesizing(const QString &) {}

  private:
    int m_msPerWord;
    bool m_withSound;
    mutable QMutex m_mutex;
    QStringList m_requests;
    QStringList m_voices;
    QList<QThread *> m_threads;
};
