#pragma once

#include <functional>

namespace sorel::sdlaudio {

// The one audio output of the program, shared by the music and the character's voice. Opens
// SDL's audio and the mixer on first use; later calls return the same result. Returns false
// when no output can be opened (no device and no dummy driver): callers then stay silent.
//
// An open output keeps a thread feeding the sound device, even with silence, and holds the
// device against the desktop's power saving. So the program lets it close by itself once nothing
// has played for a while (setCloseWhenSilent); the next open() opens it again. Callers therefore
// call open() before each thing they play, not only once.
bool open();

// Whether the output is open now.
bool isOpen();

// The mixer's output format, valid while the output is open.
int sampleRate();
int channels();

// Mixer channel kept for speech; sound effects never take it.
inline constexpr int kSpeechChannel = 0;

// Whether the output closes by itself after a silence. Off until the program turns it on, so
// that a test can keep one output open from start to end.
void setCloseWhenSilent(bool on);

// The output checks this often, while it is open and may close, whether anything plays...
inline constexpr int kIdleCheckMs = 2000;
// ...and closes at this many checks in a row that found nothing playing (so after 4 to 6 s of
// silence: long enough to bridge the pause between two spoken sentences).
inline constexpr int kSilentChecksToClose = 3;

// Music loaded into the mixer does not survive its closing. Whoever loads music registers a
// function that frees it; the functions run just before the output closes. Returns an id for
// removeReleaser().
int addReleaser(std::function<void()> release);
void removeReleaser(int id);

// One of the checks the output's timer makes while it is open and may close (a Qt timer, when
// a Qt application exists); a test may make them itself. Counts checks that find nothing
// playing and closes the output at the kSilentChecksToClose-th in a row; a check that finds
// something playing starts the count again. Returns whether this check closed the output.
bool checkIdle();

// Closes the mixer and SDL's audio (safe to call when not open). The releasers run first.
// Takes a tenth of a second or more: SDL lets the device play out two buffers before it
// lets it go.
void close();

// For the program's very end, in place of close(): silences everything and runs the releasers
// at once, so that the device's thread reads nothing of the program's any more, and leaves the
// device itself for the end of the process to free, which costs nothing. The output cannot be
// opened again afterwards.
void leaveAtExit();

} // namespace sorel::sdlaudio
