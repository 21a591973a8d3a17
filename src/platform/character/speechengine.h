#pragma once

#include "platform/character/speechtext.h"

#include <QString>

namespace sorel {

class SpeechStream;

// Turns text into sound with the timing of its words and mouth shapes. The character speaks
// through one of these; tests hand it a stand-in.
class SpeechEngine {
  public:
    virtual ~SpeechEngine() = default;

    // `text` is plain text, read as written (never markup). `voice` is a voice name such as
    // "en-us". Returns no samples when the voice cannot be synthesised.
    virtual Speech synthesize(const QString &text, const QString &voice) = 0;

    // The same speech, handed to `stream` while it is made, so that playing can start before
    // the end is synthesised. Leaves the stream unbegun when synthesize() would give neither
    // samples nor words. This one hands the whole piece over at its end.
    virtual void synthesizeInto(SpeechStream &stream, const QString &text, const QString &voice);

    // Which engine and voice this is ("flite cmu_us_slt"), for logs and benchmarks.
    virtual QString voiceName() const = 0;
};

} // namespace sorel
