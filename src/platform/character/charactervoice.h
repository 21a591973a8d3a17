#pragma once

#include <memory>

namespace sorel {

struct CharacterVoice;
class SpeechEngine;

// The engine that speaks with the voice her file names. A Flite voice that loads speaks
// whatever it can, and espeak-ng takes over what it cannot (another language, a failure); when
// the voice does not load, or the file names espeak-ng, espeak-ng speaks alone.
std::shared_ptr<SpeechEngine> speechEngineFor(const CharacterVoice &voice);

} // namespace sorel
