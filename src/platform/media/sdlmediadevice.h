#pragma once

#include "platform/media/mediadevice.h"

#include <QTimer>

#include <map>
#include <memory>

namespace sorel {

// The media device over SDL2_mixer: opens sound files (MP3 through mpg123) under aliases and
// plays one of them at a time on the program's shared audio output.
//
// Commands, keywords in any letter case, trailing blanks ignored:
//   open <file> [type mpegvideo] [alias <a>] [parent <n>] [style <n>]
//   play <a> [from <frame>] [to <frame>] [repeat]
//                       (defaults: where it stands, and the end; repeat starts the range over
//                        at its end, for as long as it is not stopped)
//   stop <a>     close <a>
//   status <a> position | length | mode      (mode answers "playing" or "stopped")
//   set <a> time format frames
// Positions and lengths are counted in frames of 1/30 second, the device's only time unit:
// the length is the track's duration rounded up to whole frames, a playing position is
// rounded down, and a track that has played to its end stands exactly at its end frame. The
// parent and style of the open command are accepted and ignored, as sound shows no window.
// A repeated play of the whole track is looped by the mixer itself, without a gap; its position
// falls back to the start with each round and it never rests on its end frame.
class SdlMediaDevice : public MediaDevice {
  public:
    static constexpr int kFramesPerSecond = 30;

    enum Error {
        NoError = 0,
        UnrecognizedCommand = 1,
        UnknownAlias,
        AliasInUse,
        NoFileName,
        UnknownDeviceType,
        CannotOpenFile,
        NoAudioOutput,
        MissingParameter,
        BadNumber,
        OutOfRange,
        UnsupportedTimeFormat,
        CannotPlay,
        UnknownStatusItem,
        LengthUnknown,
    };

    SdlMediaDevice();
    // Frees every open track. Destroy the device before the shared audio output is closed.
    ~SdlMediaDevice() override;
    SdlMediaDevice(const SdlMediaDevice &) = delete;
    SdlMediaDevice &operator=(const SdlMediaDevice &) = delete;

    int sendString(const QString &command, QString &reply) override;
    QString errorString(int code) const override;

  private:
    struct Track;

    int open(const QString &arguments);
    int play(Track &track, const QStringList &arguments);
    int status(Track &track, const QStringList &arguments, QString &reply);
    void stop(Track &track);
    // Silences the playing `track` and leaves it standing at `at`.
    void halt(Track &track, qint32 at);
    bool isPlaying(const Track &track) const { return m_playing == &track; }
    Track *find(const QString &alias) const;
    // Frees every track's decoder before the audio output closes; the tracks stay open.
    void releaseMusic();
    // Where `track` stands now; notices when it has played to its end and stops it there, or
    // starts a repeated range over.
    qint32 position(Track &track);
    // Whether the mixer loops the playing `track` by itself: a repeat of the whole track.
    bool mixerLoops(const Track &track) const;
    void watchEnd();

    std::map<QString, std::unique_ptr<Track>> m_tracks; // by alias in lower case
    // The one track that is playing, if any.
    Track *m_playing = nullptr;
    // Ends a play whose end lies before the end of the track, even when nobody asks.
    QTimer m_endTimer;
    int m_releaser = 0;
};

} // namespace sorel
