#pragma once

#include "platform/character/speechengine.h"

#include <QByteArray>

namespace sorel {

// Speech from the espeak-ng library, synthesised into memory (no sound device of its own).
// espeak-ng keeps one global state, so every instance shares it; calls from several threads take
// turns.
class EspeakEngine : public SpeechEngine {
  public:
    // `variant` colours the language's voice ("f4"; empty for none); `rate` and `pitch` scale
    // espeak-ng's default rate (175 words a minute) and pitch. The defaults are Mireva's old
    // voice: the fourth female variant, the lowest and calmest of them, a little slower than the
    // default, since a fortune teller takes her time.
    explicit EspeakEngine(const QString &variant = QStringLiteral("f4"), double rate = 0.9,
                          double pitch = 1.0);

    // False when the library could not find its data; synthesize() then returns no samples.
    bool isAvailable() const;

    Speech synthesize(const QString &text, const QString &voice) override;
    QString voiceName() const override;

  private:
    QByteArray m_variant;
    int m_wordsPerMinute;
    int m_pitch;
};

} // namespace sorel
