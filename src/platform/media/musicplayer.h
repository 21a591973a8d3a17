#pragma once

#include <QString>

class QWidget;

namespace sorel {

class MediaControl;

inline const QString kMusicAlias = QStringLiteral("Movie0");
inline const QString kMusicFile = QStringLiteral("Siesta.mp3");
inline const QString kMusicDeviceType = QStringLiteral("mpegvideo");

// The background music: the one track, opened from the runtime folder under "Movie0". The
// windows own the check marks, buttons and the character; this class sends what the music
// itself needs, in the order the windows rely on. Every step runs whatever the one before it
// returned, so a missing file or device leaves the program silent and running.
class MusicPlayer {
  public:
    explicit MusicPlayer(MediaControl &media);

    // The splash's intro: driver check, open with `owner` (the title panel), play the whole
    // track, make sure no watch runs, and play it again from the start. It plays once.
    void intro(QWidget *owner);

    // playMusic: stopMusic's music part, then startTrack(). A layout whose stopMusic does more
    // than the music (the large one stops the character first) runs its own stopMusic and
    // then startTrack() instead.
    void playMusic(QWidget *owner, bool repeat);

    // playMusic after its stop: driver check, open with `owner`, play the whole track, set the
    // end-of-track watch on `owner` (on when `repeat`, the small layout; off otherwise), and
    // play the whole track again.
    void startTrack(QWidget *owner, bool repeat);

    // stopMusic's music part, also sent by the card window's reading buttons: stop and close
    // "Movie0". Closing also ends a running watch.
    void stopMusic();

    // The music step of the program's shut-down: stop and close "Movie0".
    void quit();

  private:
    MediaControl &m_media;
};

} // namespace sorel
