#include "platform/media/musicplayer.h"

#include "core/log.h"
#include "core/regularfile.h"
#include "platform/audio/sdlaudio.h"
#include "platform/audio/sdlfunctions.h"

#include <cstdio>
#include <unistd.h>

namespace sorel {

using sdlaudio::sdl;

namespace {

// The file opened for reading, or null with the reason in `problem`. Opened before the output,
// so that a missing file never opens the sound device.
std::FILE *openFile(const QString &file, QString *problem)
{
    const int fd = openRegularFile(file);
    std::FILE *stream = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        *problem = QStringLiteral("missing or not a plain file");
    }
    return stream;
}

// A decoder streaming the file; null with the reason in `problem` when it cannot be played. The
// decoder owns the file from here, the file is closed in any case.
Mix_Music *openMusic(std::FILE *stream, QString *problem)
{
    SDL_RWops *rw = sdl().SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        std::fclose(stream);
        *problem = QString::fromUtf8(sdl().SDL_GetError());
        return nullptr;
    }
    Mix_Music *music = sdl().Mix_LoadMUS_RW(rw, 1);
    if (!music)
        *problem = QString::fromUtf8(sdl().SDL_GetError());
    return music;
}

} // namespace

MusicPlayer::Check MusicPlayer::check(const QString &file)
{
    Check result;
    QString why;
    std::FILE *stream = openFile(file, &why);
    if (stream && !sdlaudio::open()) {
        std::fclose(stream);
        result.result = Check::Result::NoOutput;
        return result;
    }
    Mix_Music *music = stream ? openMusic(stream, &why) : nullptr;
    if (!music) {
        qCDebug(tarotLog) << "The music file" << file << "cannot be played:" << why;
        result.problem = QStringLiteral("The file is missing or is not a sound file that can be "
                                        "played.");
        return result;
    }
    result.seconds = sdl().Mix_MusicDuration(music);
    sdl().Mix_FreeMusic(music);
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
    if (sdl().Mix_PlayingMusic())
        sdl().Mix_HaltMusic();
    sdl().Mix_FreeMusic(m_music);
    m_music = nullptr;
}

void MusicPlayer::play(bool repeat)
{
    stop();
    QString problem;
    std::FILE *stream = openFile(m_file, &problem);
    if (!stream) {
        qCWarning(tarotLog) << "The music file" << m_file << "cannot be played:" << problem;
        return;
    }
    // Without a sound output the program runs silent; the output has said why.
    if (!sdlaudio::open()) {
        std::fclose(stream);
        return;
    }
    // Streamed from the file: only the decoder's buffers are held in memory.
    m_music = openMusic(stream, &problem);
    if (!m_music) {
        qCWarning(tarotLog) << "The music file" << m_file << "cannot be played:" << problem;
        return;
    }
    if (sdl().Mix_PlayMusic(m_music, repeat ? -1 : 1) != 0) {
        qCWarning(tarotLog) << "The music cannot start:" << sdl().SDL_GetError();
        release();
    }
}

void MusicPlayer::stop()
{
    release();
}

bool MusicPlayer::isPlaying() const
{
    return m_music && sdl().Mix_PlayingMusic();
}

} // namespace sorel
