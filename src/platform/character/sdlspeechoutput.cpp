#include "platform/character/sdlspeechoutput.h"

#include "platform/audio/sdlaudio.h"
#include "platform/audio/sdlfunctions.h"
#include "platform/character/speechstream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace sorel {

using sdlaudio::sdl;

namespace {

constexpr int kEndPaddingMs = 50;

} // namespace

struct SdlSpeechOutput::Playback : sdlaudio::SpeechSource {
    std::shared_ptr<const SpeechStream> stream;
    // Converts the speech to the output's rate and format. Used by the output's thread only,
    // once playing has begun.
    SDL_AudioStream *converter = nullptr;
    std::vector<std::int16_t> scratch;
    size_t samplesTaken = 0;
    bool flushed = false;
    int bytesPerSecond = 0;
    // Bytes of speech played out so far, and whether the last of it has been: written by the
    // output's thread, read by the interface thread. The output runs ahead of the loudspeaker by
    // one buffer (about 25 ms), close enough for a mouth.
    std::atomic<qint64> mixedBytes{0};
    std::atomic<bool> drained{false};

    ~Playback() override
    {
        if (converter)
            sdl().SDL_FreeAudioStream(converter);
    }

    void fill(unsigned char *out, int length) override;
};

void SdlSpeechOutput::Playback::fill(unsigned char *out, int length)
{
    // Everything the engine has added since the last call goes into the converter.
    bool finished = false;
    const size_t made = stream->available(&finished);
    while (samplesTaken < made) {
        const size_t got = stream->read(samplesTaken, scratch.data(), scratch.size());
        if (got == 0 || sdl().SDL_AudioStreamPut(converter, scratch.data(),
                                                 int(got * sizeof(std::int16_t))) != 0)
            break;
        samplesTaken += got;
    }
    if (finished && samplesTaken >= made && !flushed) {
        // SDL 2.26's converter keeps back up to some 30 ms of the end when flushed, depending on
        // how the sound was cut when put in; a little silence after it carries the end out.
        std::fill(scratch.begin(), scratch.end(), std::int16_t(0));
        const size_t padding =
            std::min(scratch.size(), size_t(stream->sampleRate() / (1000 / kEndPaddingMs)));
        sdl().SDL_AudioStreamPut(converter, scratch.data(), int(padding * sizeof(std::int16_t)));
        sdl().SDL_AudioStreamFlush(converter);
        flushed = true;
    }
    const int got = std::max(0, sdl().SDL_AudioStreamGet(converter, out, length));
    // A gap in the making is heard as a pause, not as a skip: the silence is not counted.
    std::memset(out + got, 0, size_t(length - got));
    mixedBytes.fetch_add(got, std::memory_order_relaxed);
    if (flushed && sdl().SDL_AudioStreamAvailable(converter) == 0)
        drained.store(true);
}

SdlSpeechOutput::SdlSpeechOutput() = default;

SdlSpeechOutput::~SdlSpeechOutput()
{
    halt();
}

bool SdlSpeechOutput::play(std::shared_ptr<const SpeechStream> stream)
{
    halt();
    // The output opens on her first word, and again after it closed during a silence.
    if (!stream || !stream->hasBegun() || stream->sampleRate() <= 0 || !sdlaudio::openSpeech())
        return false;
    const int rate = sdlaudio::speechSampleRate();
    const int channels = sdlaudio::speechChannels();

    auto playback = std::make_unique<Playback>();
    playback->converter = sdl().SDL_NewAudioStream(AUDIO_S16SYS, 1, stream->sampleRate(),
                                                   AUDIO_S16SYS, Uint8(channels), rate);
    if (!playback->converter)
        return false;
    playback->stream = std::move(stream);
    playback->bytesPerSecond = rate * channels * int(sizeof(std::int16_t));
    playback->scratch.resize(4096);
    if (!sdlaudio::playSpeech(playback.get()))
        return false;
    m_playback = std::move(playback);
    return true;
}

bool SdlSpeechOutput::play(const Speech &speech)
{
    auto stream = std::make_shared<SpeechStream>();
    stream->setWhole(speech);
    return play(std::shared_ptr<const SpeechStream>(std::move(stream)));
}

void SdlSpeechOutput::halt()
{
    // Once stopped, the output's thread has let go of the playback.
    if (m_playback)
        sdlaudio::stopSpeech(m_playback.get());
    m_playback.reset();
}

bool SdlSpeechOutput::isPlaying() const
{
    return m_playback && !m_playback->drained.load() && sdlaudio::isPlayingSpeech(m_playback.get());
}

int SdlSpeechOutput::positionMs() const
{
    if (!m_playback || m_playback->bytesPerSecond <= 0)
        return 0;
    return int(m_playback->mixedBytes.load(std::memory_order_relaxed) * 1000 /
               m_playback->bytesPerSecond);
}

} // namespace sorel
