#pragma once

#include "speechtext.h"

#include <memory>

namespace sorel {

class SpeechStream;

// Plays synthesised speech on the mixer's speech channel and tells how far it has got. The sound
// may still be in the making: the mixer takes what there is, and plays silence without counting
// it while it waits for more, so the position always matches the speech's own timings.
class SpeechOutput {
  public:
    SpeechOutput();
    ~SpeechOutput();
    SpeechOutput(const SpeechOutput &) = delete;
    SpeechOutput &operator=(const SpeechOutput &) = delete;

    // Starts the stream's sound, ending whatever this output played before. False when there is
    // no audio output or the stream has no sound.
    bool play(std::shared_ptr<const SpeechStream> stream);
    // The same for speech made in one go.
    bool play(const Speech &speech);
    // Ends the sound at once.
    void halt();
    // Playing, and not yet through the last sample of a finished stream.
    bool isPlaying() const;
    // How much of the sound the mixer has taken so far, in milliseconds of the speech.
    int positionMs() const;

  private:
    struct Playback;
    std::unique_ptr<Playback> m_playback;
};

} // namespace sorel
