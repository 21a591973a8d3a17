#pragma once

#include "platform/character/speechtext.h"

#include <memory>

namespace sorel {

class SpeechStream;

// Where the character's speech is heard. The speech queue plays each piece through it and takes
// its position to time the words and the mouth, so the position must follow the sound itself.
class SpeechOutput {
  public:
    virtual ~SpeechOutput() = default;

    // Starts the stream's sound, ending whatever this output played before. False when there is
    // no audio output or the stream has no sound.
    virtual bool play(std::shared_ptr<const SpeechStream> stream) = 0;
    // The same for speech made in one go.
    virtual bool play(const Speech &speech) = 0;
    // Ends the sound at once.
    virtual void halt() = 0;
    // Playing, and not yet through the last sample of a finished stream.
    virtual bool isPlaying() const = 0;
    // How much of the sound has been played so far, in milliseconds of the speech.
    virtual int positionMs() const = 0;
};

} // namespace sorel
