#pragma once

#include "platform/character/speechengine.h"

#include <QString>
#include <QStringList>

struct cst_voice_struct;

namespace sorel {

// Speech from one of Flite's built-in US English voices ("cmu_us_slt" ...). Flite reports no
// events while it works; the word and mouth timings are read from the segments of the utterance,
// which are all timed before the first sample is made, so the sound can be streamed. Flite and
// the voice are loaded when the voice is first used, not when the engine is made.
class FliteEngine : public SpeechEngine {
  public:
    // `rate` and `pitch` scale the voice's own (1 leaves it as it is). An unknown name gives an
    // engine that is not available.
    explicit FliteEngine(const QString &voiceName, double rate = 1.0, double pitch = 1.0);

    // False when the voice named is not one Flite has, or does not load; synthesize() then
    // returns no samples. Loads the voice.
    bool isAvailable() const;
    // The voices that can be named, in no particular order.
    static QStringList voiceNames();
    // Whether `voiceName` is one of them; loads nothing.
    static bool isKnownVoice(const QString &voiceName);

    // Only English: for another language it returns no samples, so that another voice can take
    // over.
    Speech synthesize(const QString &text, const QString &voice) override;
    void synthesizeInto(SpeechStream &stream, const QString &text, const QString &voice) override;
    QString voiceName() const override;

  private:
    // The voice, loaded on the first call; null when it does not load. Called with Flite's lock.
    cst_voice_struct *voice() const;

    QString m_name;
    double m_durationStretch = 1.0;
    double m_pitch = 1.0;
    mutable bool m_voiceLoaded = false;
    mutable cst_voice_struct *m_voice = nullptr;
};

} // namespace sorel
