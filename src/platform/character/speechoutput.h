#pragma once

#include "speechtext.h"

#include <QByteArray>

#include <memory>

namespace sorel {

// Plays synthesised speech on the mixer's speech channel and tells how far it has got.
class SpeechOutput {
  public:
    SpeechOutput();
    ~SpeechOutput();
    SpeechOutput(const SpeechOutput &) = delete;
    SpeechOutput &operator=(const SpeechOutput &) = delete;

    // Starts the speech's sound, ending whatever this output played before. False when there is
    // no audio output or nothing to play.
    bool play(const Speech &speech);
    // Ends the sound at once.
    void halt();
    bool isPlaying() const;
    // How much of the sound the mixer has taken so far, in milliseconds of the speech.
    int positionMs() const;

  private:
    struct Chunk;
    std::unique_ptr<Chunk> m_chunk;
    QByteArray m_buffer;
    int m_bytesPerSecond = 0;
};

} // namespace sorel
