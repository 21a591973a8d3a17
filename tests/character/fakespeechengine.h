#pragma once

#include "speechengine.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>

// A silent voice with fixed timing: every word lasts `msPerWord`, and the mouth opens and
// closes with it. It remembers what it was asked to synthesise, and when.
class FakeSpeechEngine : public sorel::SpeechEngine {
  public:
    explicit FakeSpeechEngine(int msPerWord = 60) : m_msPerWord(msPerWord) { m_clock.start(); }

    sorel::Speech synthesize(const QString &text, const QString &voice) override
    {
        requests.append(text);
        voices.append(voice);
        requestTimes.append(m_clock.elapsed());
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
        return speech;
    }

    QStringList requests;
    QStringList voices;
    QList<qint64> requestTimes;

  private:
    int m_msPerWord;
    QElapsedTimer m_clock;
};
