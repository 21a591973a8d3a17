#include "platform/media/sdlmediadevice.h"

#include "core/regularfile.h"
#include "platform/audio/sdlaudio.h"

#include <QElapsedTimer>
#include <QStringList>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace sorel {

struct SdlMediaDevice::Track {
    QByteArray file; // the decoder reads from these bytes for as long as the track is open
    // Loaded while the audio output is open; the output frees it when it closes for silence,
    // and a play loads it again from the same bytes.
    Mix_Music *music = nullptr;
    std::optional<qint32> length;
    qint32 from = 0;
    qint32 to = 0;
    qint32 stoppedAt = 0;
    bool repeat = false;
    QElapsedTimer clock; // since the play started, for decoders that cannot tell their position
};

namespace {

constexpr qint64 kMaxMusicBytes = 64 * 1024 * 1024;

constexpr double kEpsilon = 1e-6;

bool isKeyword(const QString &word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

std::optional<qint32> frameNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() ||
        value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

qint32 framesFromSeconds(double seconds)
{
    return static_cast<qint32>(std::floor(seconds * SdlMediaDevice::kFramesPerSecond + kEpsilon));
}

// Words of `text` with the offset where each begins, so that a file name keeps its own blanks.
struct Word {
    QString text;
    qsizetype offset;
};

std::vector<Word> words(const QString &text)
{
    std::vector<Word> result;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        const qsizetype begin = i;
        while (i < text.size() && !text.at(i).isSpace())
            ++i;
        if (i > begin)
            result.push_back({text.mid(begin, i - begin), begin});
    }
    return result;
}

// A decoder over the bytes of a music file; null when they are no music the mixer can play.
Mix_Music *loadMusic(const QByteArray &bytes)
{
    return Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1);
}

} // namespace

SdlMediaDevice::SdlMediaDevice()
{
    m_endTimer.setSingleShot(true);
    QObject::connect(&m_endTimer, &QTimer::timeout, &m_endTimer, [this] { watchEnd(); });
    m_releaser = sdlaudio::addReleaser([this] { releaseMusic(); });
}

SdlMediaDevice::~SdlMediaDevice()
{
    sdlaudio::removeReleaser(m_releaser);
    m_endTimer.stop();
    for (auto &[alias, track] : m_tracks) {
        if (track.get() == m_playing)
            Mix_HaltMusic();
        Mix_FreeMusic(track->music);
    }
}

QString SdlMediaDevice::errorString(int code) const
{
    switch (code) {
    case NoError:
        return QStringLiteral("No error.");
    case UnrecognizedCommand:
        return QStringLiteral("The command is not understood.");
    case UnknownAlias:
        return QStringLiteral("No media device is open under this name.");
    case AliasInUse:
        return QStringLiteral("This name is already used by an open media device.");
    case NoFileName:
        return QStringLiteral("No file name was given.");
    case UnknownDeviceType:
        return QStringLiteral("This device type is not supported.");
    case CannotOpenFile:
        return QStringLiteral("The file is missing or is not a sound file that can be played.");
    case NoAudioOutput:
        return QStringLiteral("No audio output is available.");
    case MissingParameter:
        return QStringLiteral("A value is missing in the command.");
    case BadNumber:
        return QStringLiteral("A whole number was expected.");
    case OutOfRange:
        return QStringLiteral("A position lies outside the track.");
    case UnsupportedTimeFormat:
        return QStringLiteral("Only the frames time format is supported.");
    case CannotPlay:
        return QStringLiteral("The track could not be played.");
    case UnknownStatusItem:
        return QStringLiteral("This status item is not supported.");
    case LengthUnknown:
        return QStringLiteral("The length of the track cannot be read.");
    }
    return QStringLiteral("Unknown media error.");
}

int SdlMediaDevice::sendString(const QString &command, QString &reply)
{
    reply.clear();
    // Commands arrive padded to their field; the padding is no part of them.
    QString text = command;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    const std::vector<Word> all = words(text);
    if (all.empty())
        return UnrecognizedCommand;
    const QString &verb = all.front().text;
    if (isKeyword(verb, "open"))
        return open(text.mid(all.front().offset + verb.size()));

    if (!isKeyword(verb, "play") && !isKeyword(verb, "stop") && !isKeyword(verb, "close") &&
        !isKeyword(verb, "status") && !isKeyword(verb, "set"))
        return UnrecognizedCommand;
    if (all.size() < 2)
        return MissingParameter;
    Track *track = find(all.at(1).text);
    if (!track)
        return UnknownAlias;
    QStringList arguments;
    for (size_t i = 2; i < all.size(); ++i)
        arguments << all.at(i).text;

    if (isKeyword(verb, "play"))
        return play(*track, arguments);
    if (isKeyword(verb, "status"))
        return status(*track, arguments, reply);
    if (isKeyword(verb, "set")) {
        if (arguments.size() != 3 || !isKeyword(arguments.at(0), "time") ||
            !isKeyword(arguments.at(1), "format"))
            return UnrecognizedCommand;
        return isKeyword(arguments.at(2), "frames") ? NoError : UnsupportedTimeFormat;
    }
    if (!arguments.isEmpty())
        return UnrecognizedCommand;
    if (isKeyword(verb, "stop")) {
        stop(*track);
        return NoError;
    }
    stop(*track);
    Mix_FreeMusic(track->music);
    m_tracks.erase(all.at(1).text.toLower());
    return NoError;
}

int SdlMediaDevice::open(const QString &arguments)
{
    // The file name runs up to the first keyword; everything after is keyword and value pairs.
    const std::vector<Word> all = words(arguments);
    size_t i = 0;
    while (i < all.size() && !isKeyword(all[i].text, "type") && !isKeyword(all[i].text, "alias") &&
           !isKeyword(all[i].text, "parent") && !isKeyword(all[i].text, "style"))
        ++i;
    QString file;
    if (i > 0) {
        const Word &last = all[i - 1];
        file = arguments.mid(all[0].offset, last.offset + last.text.size() - all[0].offset);
    }
    QString type;
    QString alias;
    for (; i < all.size(); i += 2) {
        const QString &keyword = all[i].text;
        const bool isHandle = isKeyword(keyword, "parent") || isKeyword(keyword, "style");
        if (!isHandle && !isKeyword(keyword, "type") && !isKeyword(keyword, "alias"))
            return UnrecognizedCommand;
        if (i + 1 >= all.size())
            return MissingParameter;
        const QString &value = all[i + 1].text;
        bool ok = true;
        if (isHandle)
            value.toULongLong(&ok); // window handles may take all 64 bits
        else if (isKeyword(keyword, "type"))
            type = value;
        else
            alias = value;
        if (!ok)
            return BadNumber;
    }
    if (file.size() >= 2 && file.front() == QLatin1Char('"') && file.back() == QLatin1Char('"'))
        file = file.mid(1, file.size() - 2);
    if (file.isEmpty())
        return NoFileName;
    if (!type.isEmpty() && !isKeyword(type, "mpegvideo"))
        return UnknownDeviceType;
    if (alias.isEmpty())
        alias = file;
    if (find(alias))
        return AliasInUse;
    if (!sdlaudio::open())
        return NoAudioOutput;
    // Read whole and only from a plain file: a pipe or device in its place must not hold the
    // program.
    const auto bytes = readRegularFile(file, kMaxMusicBytes);
    if (!bytes)
        return CannotOpenFile;
    auto track = std::make_unique<Track>();
    track->file = *bytes;
    Mix_Music *music = loadMusic(track->file);
    if (!music)
        return CannotOpenFile;
    track->music = music;
    const double seconds = Mix_MusicDuration(music);
    if (seconds >= 0)
        track->length = static_cast<qint32>(std::ceil(seconds * kFramesPerSecond - kEpsilon));
    m_tracks[alias.toLower()] = std::move(track);
    return NoError;
}

int SdlMediaDevice::play(Track &track, const QStringList &arguments)
{
    std::optional<qint32> from;
    std::optional<qint32> to;
    bool repeat = false;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        if (isKeyword(arguments.at(i), "repeat")) {
            repeat = true;
            --i; // a flag without a value
            continue;
        }
        const bool isFrom = isKeyword(arguments.at(i), "from");
        if (!isFrom && !isKeyword(arguments.at(i), "to"))
            return UnrecognizedCommand;
        if (i + 1 >= arguments.size())
            return MissingParameter;
        const std::optional<qint32> value = frameNumber(arguments.at(i + 1));
        if (!value)
            return BadNumber;
        (isFrom ? from : to) = value;
    }
    const qint32 start = from.value_or(position(track));
    const qint32 end = to ? *to : track.length.value_or(std::numeric_limits<qint32>::max());
    if (start < 0 || end < start || (track.length && end > *track.length))
        return OutOfRange;

    if (m_playing && m_playing != &track)
        stop(*m_playing);
    m_endTimer.stop();
    if (!sdlaudio::open())
        return NoAudioOutput;
    if (!track.music)
        track.music = loadMusic(track.file);
    track.from = start;
    track.to = end;
    track.repeat = repeat && end > start;
    // A restart by anyone but the mixer leaves a gap of at least one output buffer, heard at
    // every round; the mixer joins the end to the start within one buffer. Ranges shorter than
    // the track are started over by the end watch, or when the loop has run past their end.
    const int loops = track.repeat ? -1 : 0;
    if (!track.music || Mix_PlayMusic(track.music, loops) != 0) {
        m_playing = nullptr;
        return CannotPlay;
    }
    if (start > 0)
        Mix_SetMusicPosition(static_cast<double>(start) / kFramesPerSecond);
    track.clock.start();
    m_playing = &track;
    watchEnd();
    return NoError;
}

int SdlMediaDevice::status(Track &track, const QStringList &arguments, QString &reply)
{
    if (arguments.size() != 1)
        return arguments.isEmpty() ? MissingParameter : UnrecognizedCommand;
    const QString &item = arguments.front();
    if (isKeyword(item, "position")) {
        reply = QString::number(position(track));
    } else if (isKeyword(item, "length")) {
        if (!track.length)
            return LengthUnknown;
        reply = QString::number(*track.length);
    } else if (isKeyword(item, "mode")) {
        position(track);
        reply = isPlaying(track) ? QStringLiteral("playing") : QStringLiteral("stopped");
    } else {
        return UnknownStatusItem;
    }
    return NoError;
}

void SdlMediaDevice::stop(Track &track)
{
    if (!isPlaying(track))
        return;
    const qint32 at = position(track); // may find it at its end and halt it there already
    if (isPlaying(track))
        halt(track, at);
}

void SdlMediaDevice::halt(Track &track, qint32 at)
{
    Mix_HaltMusic();
    track.stoppedAt = at;
    m_playing = nullptr;
    m_endTimer.stop();
}

void SdlMediaDevice::releaseMusic()
{
    // Nothing plays when the output closes: a track still marked playing has run to its end.
    if (m_playing)
        position(*m_playing);
    for (auto &[alias, track] : m_tracks) {
        Mix_FreeMusic(track->music);
        track->music = nullptr;
    }
}

SdlMediaDevice::Track *SdlMediaDevice::find(const QString &alias) const
{
    const auto it = m_tracks.find(alias.toLower());
    return it == m_tracks.end() ? nullptr : it->second.get();
}

bool SdlMediaDevice::mixerLoops(const Track &track) const
{
    return track.repeat && track.from == 0 && track.length && track.to >= *track.length &&
           track.to > 0;
}

qint32 SdlMediaDevice::position(Track &track)
{
    if (!isPlaying(track))
        return track.stoppedAt;
    const qint32 rangeLength = track.to - track.from;
    qint64 frame = track.to;
    if (Mix_PlayingMusic()) {
        const double seconds = Mix_GetMusicPosition(track.music);
        if (seconds >= 0) {
            frame = framesFromSeconds(seconds);
        } else {
            const qint64 played = track.clock.elapsed() * kFramesPerSecond / 1000;
            frame = track.from + (track.repeat ? played % rangeLength : played);
        }
        if (mixerLoops(track))
            return static_cast<qint32>(std::min<qint64>(frame, track.to - 1));
        // The mixer's loop has run past the end of the track and back to its start.
        if (track.repeat && frame < track.from)
            frame = track.to;
        frame = std::max<qint64>(frame, track.from);
        if (frame < track.to)
            return static_cast<qint32>(frame);
        if (track.repeat) {
            Mix_SetMusicPosition(static_cast<double>(track.from) / kFramesPerSecond);
            track.clock.start();
            return track.from;
        }
    }
    // Played to its end (or past the end of its range): it rests on the end frame.
    halt(track, track.to);
    return track.to;
}

void SdlMediaDevice::watchEnd()
{
    if (!m_playing)
        return;
    Track &track = *m_playing;
    const qint32 at = position(track); // an empty range ends here at once
    // A range that runs to the end of the track is ended by the decoder itself, and repeated
    // by the mixer's loop.
    if (!isPlaying(track) || mixerLoops(track) || track.to == std::numeric_limits<qint32>::max())
        return;
    if (!track.repeat && track.length && track.to >= *track.length)
        return;
    const qint64 remainingMs = (static_cast<qint64>(track.to) - at) * 1000 / kFramesPerSecond;
    m_endTimer.start(static_cast<int>(std::clamp<qint64>(remainingMs, 10, 60000)));
}

} // namespace sorel
