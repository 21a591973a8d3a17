#include "platform/media/musicplayer.h"

#include "platform/media/mediacontrol.h"

namespace sorel {

MusicPlayer::MusicPlayer(MediaControl &media) : m_media(media) {}

void MusicPlayer::intro(QWidget *owner)
{
    // The intro is the large layout's start without its stop: nothing is open yet.
    startTrack(owner, false);
}

void MusicPlayer::playMusic(QWidget *owner, bool repeat)
{
    stopMusic();
    startTrack(owner, repeat);
}

void MusicPlayer::startTrack(QWidget *owner, bool repeat)
{
    m_media.open(owner, kMusicAlias, kMusicFile, kMusicDeviceType);
    m_media.play(kMusicAlias);
    m_media.setRepeat(owner, kMusicAlias, {}, {}, repeat);
    m_media.play(kMusicAlias);
}

void MusicPlayer::stopMusic()
{
    m_media.stop(kMusicAlias);
    m_media.close(kMusicAlias);
}

void MusicPlayer::quit()
{
    stopMusic();
}

} // namespace sorel
