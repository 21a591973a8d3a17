#include "platform/media/musicplayer.h"

#include "core/log.h"
#include "core/regularfile.h"
#include "platform/audio/sdlaudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <unistd.h>

namespace sorel {

namespace {

// A decoder streaming `file`; null with the reason in `problem` when it cannot be played.
Mix_Music *openMusic(const QString &file, QString *problem)
{
    const int fd = openRegularFile(file);
    std::FILE *stream = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        *problem = QStringLiteral("missing or not a plain file");
        return nullptr;
    }
    SDL_RWops *rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        std::fclose(stream);
        *problem = QString::fromUtf8(SDL_GetError());
        return nullptr;
    }
    Mix_Music *music = Mix_LoadMUS_RW(rw, 1);
    if (!music)
        *problem = QString::fromUtf8(Mix_GetError());
    return music;
}

} // namespace

MusicPlayer::Check MusicPlayer::check(const QString &file)
{
    Check result;
    if (!sdlaudio::open()) {
        result.result = Check::Result::NoOutput;
        return result;
    }
    QString why;
    Mix_Music *music = openMusic(file, &why);
    if (!music) {
        qCDebug(tarotLog) << "The music file" << file << "cannot be played:" << why;
        result.problem = QStringLiteral("The file is missing or is not a sound file that can be "
                                        "played.");
        return result;
    }
    result.seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    result.result = result.seconds > 0 ? Check::Result::Playable : Check::Result::Unplayable;
    if (result.seconds <= 0)
        result.problem = QStringLiteral("no length");
    return result;
}

MusicPlayer::MusicPlayer(const QString &file) : m_file(file)
{
    m_releaser = sdlaudio::addReleaser([this] { release(); });
}

MusicPlayer::~MusicPlayer()
{
    sdlaudio::removeReleaser(m_releaser);
    release();
}

void MusicPlayer::release()
{
    if (!m_music)
        return;
    if (Mix_PlayingMusic())
        Mix_HaltMusic();
    Mix_FreeMusic(m_music);
    m_music = nullptr;
}

void MusicPlayer::play(bool repeat)
{
    stop();
    // Without a sound output the program runs silent; the output has said why.
    if (!sdlaudio::open())
        return;
    // Streamed from the file: only the decoder's buffers are held in memory.
    QString problem;
    m_music = openMusic(m_file, &problem);
    if (!m_music) {
        qCWarning(tarotLog) << "The music file" << m_file << "cannot be played:" << problem;
        return;
    }
    if (Mix_PlayMusic(m_music, repeat ? -1 : 1) != 0) {
        qCWarning(tarotLog) << "The music cannot start:" << Mix_GetError();
        release();
    }
}

void MusicPlayer::stop()
{
    release();
}

bool MusicPlayer::isPlaying() const
{
    return m_music && Mix_PlayingMusic();
}

} // namespace sorel
