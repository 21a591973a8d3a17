#pragma once

#include "core/soundcontrol.h"

#include <QString>

struct _Mix_Music;

namespace sorel {

inline const QString kMusicFile = QStringLiteral("Siesta.mp3");

// The background music over SDL2_mixer: the track streamed from its file in the runtime folder
// and looped by the mixer itself, so a repeat starts over without a gap. A missing or
// unplayable file, or no sound output, leaves the program silent and running; the reason goes
// to the log.
class MusicPlayer : public Music {
  public:
    explicit MusicPlayer(const QString &file = kMusicFile);
    ~MusicPlayer() override;
    MusicPlayer(const MusicPlayer &) = delete;
    MusicPlayer &operator=(const MusicPlayer &) = delete;

    // From the start of the track; with `repeat` over and over until stopped.
    void play(bool repeat) override;
    void stop() override;

    // Whether the track is sounding now.
    bool isPlaying() const;

    // Whether a music file can be played, and how long it lasts.
    struct Check {
        enum class Result { Playable, NoOutput, Unplayable };
        Result result = Result::Unplayable;
        double seconds = 0;
        QString problem;
    };
    static Check check(const QString &file);

  private:
    // Lets go of the decoder and the file (also when the output closes after a silence).
    void release();

    QString m_file;
    _Mix_Music *m_music = nullptr;
    int m_releaser = 0;
};

} // namespace sorel
