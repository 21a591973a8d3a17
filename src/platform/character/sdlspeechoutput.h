#pragma once

#include "platform/character/speechoutput.h"

#include <memory>

namespace sorel {

// Plays synthesised speech on the program's speech output (sdlaudio.h) and tells how far it has
// got. The sound may still be in the making: the output takes what there is, and plays silence
// without counting it while it waits for more, so the position always matches the speech's own
// timings.
class SdlSpeechOutput : public SpeechOutput {
  public:
    SdlSpeechOutput();
    ~SdlSpeechOutput() override;
    SdlSpeechOutput(const SdlSpeechOutput &) = delete;
    SdlSpeechOutput &operator=(const SdlSpeechOutput &) = delete;

    bool play(std::shared_ptr<const SpeechStream> stream) override;
    bool play(const Speech &speech) override;
    void halt() override;
    bool isPlaying() const override;
    int positionMs() const override;

  private:
    struct Playback;
    std::unique_ptr<Playback> m_playback;
};

} // namespace sorel
