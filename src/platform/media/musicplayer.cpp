#include "musicplayer.h"

#include "modulemultimedia.h"

namespace sorel {

MusicPlayer::MusicPlayer(ModuleMultimedia &media) : m_media(media) {}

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
    m_media.checkDrivers();
    m_media.Media_Open(owner, kMusicAlias, kMusicFile, kMusicDeviceType);
    m_media.Media_Play(kMusicAlias);
    m_media.Media_Repeat(owner, kMusicAlias, {}, {}, repeat);
    m_media.Media_Play(kMusicAlias);
}

void MusicPlayer::stopMusic()
{
    m_media.Media_Stop(kMusicAlias);
    m_media.Media_Close(kMusicAlias);
}

void MusicPlayer::quit()
{
    stopMusic();
}

} // namespace sorel
