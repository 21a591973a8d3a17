#pragma once

#include <functional>

class QObject;

namespace sorel::sdlaudio {

// The program's two audio outputs: the mixer, which plays the music, and the speech output, on
// which the character's voice plays. They differ in their buffers. The mixer's is long, so that
// its thread wakes five times a second while the music plays; the speech output's is short, so
// that her first word is heard at once. The music and her voice never sound together, so usually
// only one of them is open.
//
// SDL2 and SDL2_mixer are loaded with the first output opened (sdlfunctions.h). Each output is
// opened on first use; later calls return the same result. A failure to open (no device and no
// dummy driver, or the libraries missing) is final: callers then stay silent.
//
// An open output keeps a thread feeding the sound device, even with silence, and holds the
// device against the desktop's power saving. So the program lets each output close by itself
// once nothing has played on it for a while (setCloseWhenSilent); the next open opens it again.
// Callers therefore open the output before each thing they play, not only once.

// Loads SDL2 and SDL2_mixer (some fifty libraries, ten milliseconds and more) on the
// background thread, so that the windows go on meanwhile, then calls `then` on the thread of
// `context`; nothing is called when `context` is gone by then. Opening an output loads them
// anyway.
void preload(QObject *context, std::function<void()> then);

// Opens the mixer, the music's output. Returns false when no output can be opened.
bool open();

// Whether the mixer is open now.
bool isOpen();

// The mixer's output format, valid while it is open.
int sampleRate();
int channels();

// The frames of one buffer of each output (about 186 and 23 ms at 44.1 kHz).
inline constexpr int kMusicBufferFrames = 8192;
inline constexpr int kSpeechBufferFrames = 1024;

// What the speech output plays: it fills every buffer of the output, on the output's own thread.
class SpeechSource {
  public:
    virtual ~SpeechSource() = default;
    // Writes `length` bytes of signed 16-bit samples in the output's byte order, at
    // speechSampleRate() with speechChannels() interleaved, silence included.
    virtual void fill(unsigned char *out, int length) = 0;
};

// Opens the speech output, playing silence. False when it cannot be opened.
bool openSpeech();
// Opens the speech output if need be and plays `source` on it, in place of whatever it played.
// False when the output cannot be opened.
bool playSpeech(SpeechSource *source);
// Stops `source` if it is playing; once this returns the output's thread no longer touches it.
void stopSpeech(const SpeechSource *source);
// Whether `source` is what the speech output plays now.
bool isPlayingSpeech(const SpeechSource *source);
// Whether the speech output is open now, and its format while it is.
bool isSpeechOpen();
int speechSampleRate();
int speechChannels();

// Whether the outputs close by themselves after a silence. Off until the program turns it on,
// so that a test can keep one output open from start to end.
void setCloseWhenSilent(bool on);

// The outputs check this often, while one is open and may close, whether anything plays...
inline constexpr int kIdleCheckMs = 2000;
// ...and each closes at this many checks in a row that found nothing playing on it (so after 4
// to 6 s of silence: long enough to bridge the pause between two spoken sentences).
inline constexpr int kSilentChecksToClose = 3;

// Music loaded into the mixer does not survive its closing. Whoever loads music registers a
// function that frees it; the functions run just before the mixer closes. Returns an id for
// removeReleaser().
int addReleaser(std::function<void()> release);
void removeReleaser(int id);

// One of the checks the outputs' timer makes while one is open and may close (a Qt timer, when
// a Qt application exists); a test may make them itself. Counts, for each output, the checks in
// a row that find nothing playing on it and closes it at the kSilentChecksToClose-th; a check
// that finds something playing starts its count again. Returns whether this check closed an
// output.
bool checkIdle();

// Closes both outputs and SDL's audio (safe to call when not open). The releasers run first.
// Takes a tenth of a second or more: SDL lets a device play out its buffers before it lets it go.
void close();

// For the program's very end, in place of close(): silences everything and runs the releasers
// at once, so that the devices' threads read nothing of the program's any more, and leaves the
// devices themselves for the end of the process to free, which costs nothing. The outputs
// cannot be opened again afterwards.
void leaveAtExit();

} // namespace sorel::sdlaudio
