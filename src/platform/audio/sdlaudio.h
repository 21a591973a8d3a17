#pragma once

namespace sorel::sdlaudio {

// The one audio output of the program, shared by the music and the character's voice. Opens
// SDL's audio and the mixer on first use; later calls return the same result. Returns false
// when no output can be opened (no device and no dummy driver): callers then stay silent.
bool open();

// Whether open() succeeded.
bool isOpen();

// The mixer's output format, valid after a successful open().
int sampleRate();
int channels();

// Mixer channel kept for speech; sound effects never take it.
inline constexpr int kSpeechChannel = 0;

// Closes the mixer and SDL's audio (at program end; safe to call when not open).
void close();

} // namespace sorel::sdlaudio
