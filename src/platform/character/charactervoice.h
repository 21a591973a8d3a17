#pragma once

#include <memory>

namespace sorel {

struct CharacterVoice;
class SpeechEngine;

// The engine that speaks with the voice her file names. A Flite voice speaks whatever it can,
// and espeak-ng takes over what it cannot (another language, a failure, a voice that does not
// load when she first speaks); when the file names espeak-ng, or a voice Flite does not have,
// espeak-ng speaks alone. Neither library is loaded before she speaks.
std::shared_ptr<SpeechEngine> speechEngineFor(const CharacterVoice &voice);

} // namespace sorel
