#include "platform/character/mixerspeechoutput.h"

#include "platform/audio/sdlaudio.h"
#include "platform/character/speechstream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace sorel {

namespace {

// The speech channel plays this silence over and over; an effect on the channel puts the
// speech's sound in its place as fast as it is made. A chunk cannot grow once it plays, and the
// whole length of speech still being synthesised is not known to the mixer.
constexpr int kCarrierBytes = 8192;
constexpr int kEndPaddingMs = 50;

} // namespace

struct MixerSpeechOutput::Playback {
    std::shared_ptr<const SpeechStream> stream;
    // Converts the speech to the mixer's rate and format. Used by the mixer's thread only, once
    // playing has begun.
    SDL_AudioStream *converter = nullptr;
    std::vector<Uint8> carrier;
    std::vector<std::int16_t> scratch;
    size_t samplesTaken = 0;
    bool flushed = false;
    int bytesPerSecond = 0;
    Mix_Chunk chunk{};
    // Bytes of speech mixed so far, and whether the last of it has been: written by the mixer's
    // thread, read by the interface thread. The mixer runs ahead of the loudspeaker by one buffer
    // (about 50 ms), close enough for a mouth.
    std::atomic<qint64> mixedBytes{0};
    std::atomic<bool> drained{false};

    ~Playback()
    {
        if (converter)
            SDL_FreeAudioStream(converter);
    }

    void fill(Uint8 *out, int length);
};

void MixerSpeechOutput::Playback::fill(Uint8 *out, int length)
{
    // Everything the engine has added since the last call goes into the converter.
    bool finished = false;
    const size_t made = stream->available(&finished);
    while (samplesTaken < made) {
        const size_t got = stream->read(samplesTaken, scratch.data(), scratch.size());
        if (got == 0 ||
            SDL_AudioStreamPut(converter, scratch.data(), int(got * sizeof(std::int16_t))) != 0)
            break;
        samplesTaken += got;
    }
    if (finished && samplesTaken >= made && !flushed) {
        // SDL 2.26's converter keeps back up to some 30 ms of the end when flushed, depending on
        // how the sound was cut when put in; a little silence after it carries the end out.
        std::fill(scratch.begin(), scratch.end(), std::int16_t(0));
        const size_t padding =
            std::min(scratch.size(), size_t(stream->sampleRate() / (1000 / kEndPaddingMs)));
        SDL_AudioStreamPut(converter, scratch.data(), int(padding * sizeof(std::int16_t)));
        SDL_AudioStreamFlush(converter);
        flushed = true;
    }
    const int got = std::max(0, SDL_AudioStreamGet(converter, out, length));
    // A gap in the making is heard as a pause, not as a skip: the silence is not counted.
    std::memset(out + got, 0, size_t(length - got));
    mixedBytes.fetch_add(got, std::memory_order_relaxed);
    if (flushed && SDL_AudioStreamAvailable(converter) == 0)
        drained.store(true);
}

MixerSpeechOutput::MixerSpeechOutput()
{
    sdlaudio::open();
}

MixerSpeechOutput::~MixerSpeechOutput()
{
    halt();
}

bool MixerSpeechOutput::play(std::shared_ptr<const SpeechStream> stream)
{
    halt();
    // The output may have closed during a silence; it opens again here.
    if (!stream || !stream->hasBegun() || stream->sampleRate() <= 0 || !sdlaudio::open())
        return false;
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels))
        return false;

    auto playback = std::make_unique<Playback>();
    playback->converter =
        SDL_NewAudioStream(AUDIO_S16SYS, 1, stream->sampleRate(), format, Uint8(channels), rate);
    if (!playback->converter)
        return false;
    playback->stream = std::move(stream);
    playback->bytesPerSecond = rate * channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    playback->scratch.resize(4096);
    playback->carrier.assign(kCarrierBytes, format == AUDIO_U8 ? 0x80 : 0);
    // The chunk points into the playback (the mixer copies nothing); it stays ours to free.
    playback->chunk.allocated = 0;
    playback->chunk.abuf = playback->carrier.data();
    playback->chunk.alen = Uint32(playback->carrier.size());
    playback->chunk.volume = MIX_MAX_VOLUME;

    // The mixer drops the effect by itself when the channel stops.
    Mix_UnregisterAllEffects(sdlaudio::kSpeechChannel);
    const auto fill = [](int, void *buffer, int length, void *data) {
        static_cast<Playback *>(data)->fill(static_cast<Uint8 *>(buffer), length);
    };
    if (!Mix_RegisterEffect(sdlaudio::kSpeechChannel, fill, nullptr, playback.get()))
        return false;
    if (Mix_PlayChannel(sdlaudio::kSpeechChannel, &playback->chunk, -1) < 0) {
        Mix_UnregisterAllEffects(sdlaudio::kSpeechChannel);
        return false;
    }
    m_playback = std::move(playback);
    return true;
}

bool MixerSpeechOutput::play(const Speech &speech)
{
    auto stream = std::make_shared<SpeechStream>();
    stream->setWhole(speech);
    return play(std::shared_ptr<const SpeechStream>(std::move(stream)));
}

void MixerSpeechOutput::halt()
{
    if (m_playback && sdlaudio::isOpen() &&
        Mix_GetChunk(sdlaudio::kSpeechChannel) == &m_playback->chunk)
        Mix_HaltChannel(sdlaudio::kSpeechChannel);
    // Halting holds the mixer's lock and removes the effect, so the mixer has let go of the
    // playback by now.
    m_playback.reset();
}

bool MixerSpeechOutput::isPlaying() const
{
    return m_playback && !m_playback->drained.load() && sdlaudio::isOpen() &&
           Mix_Playing(sdlaudio::kSpeechChannel) &&
           Mix_GetChunk(sdlaudio::kSpeechChannel) == &m_playback->chunk;
}

int MixerSpeechOutput::positionMs() const
{
    if (!m_playback || m_playback->bytesPerSecond <= 0)
        return 0;
    return int(m_playback->mixedBytes.load(std::memory_order_relaxed) * 1000 /
               m_playback->bytesPerSecond);
}

} // namespace sorel
