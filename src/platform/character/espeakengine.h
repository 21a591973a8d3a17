#pragma once

#include "speechengine.h"

namespace sorel {

// Speech from the espeak-ng library, synthesised into memory (no sound device of its own).
// espeak-ng keeps one global state, so every instance shares it; calls from several threads take
// turns.
class EspeakEngine : public SpeechEngine {
  public:
    // False when the library could not find its data; synthesize() then returns no samples.
    bool isAvailable() const;

    Speech synthesize(const QString &text, const QString &voice) override;
};

} // namespace sorel
