#include "speechoutput.h"

#include "sdlaudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>

namespace sorel {

namespace {

// Bytes of the speech channel's sound mixed so far. The mixer's thread counts; the interface
// thread reads. Mixing runs ahead of the loudspeaker by one buffer (about 50 ms), close enough
// for a mouth.
std::atomic<qint64> g_mixedBytes{0};

void countMixed(int, void *, int length, void *)
{
    g_mixedBytes.fetch_add(length, std::memory_order_relaxed);
}

QByteArray convertForMixer(const Speech &speech, int &bytesPerSecond)
{
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels))
        return {};
    SDL_AudioStream *stream =
        SDL_NewAudioStream(AUDIO_S16SYS, 1, speech.sampleRate, format, Uint8(channels), rate);
    if (!stream)
        return {};
    QByteArray out;
    const int inBytes = int(speech.samples.size() * sizeof(std::int16_t));
    if (SDL_AudioStreamPut(stream, speech.samples.data(), inBytes) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(SDL_AudioStreamAvailable(stream));
        const int got = SDL_AudioStreamGet(stream, out.data(), int(out.size()));
        out.resize(got > 0 ? got : 0);
    }
    SDL_FreeAudioStream(stream);
    bytesPerSecond = rate * channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    return out;
}

} // namespace

struct SpeechOutput::Chunk {
    Mix_Chunk chunk{};
};

SpeechOutput::SpeechOutput()
{
    sdlaudio::open();
}

SpeechOutput::~SpeechOutput()
{
    halt();
}

bool SpeechOutput::play(const Speech &speech)
{
    halt();
    // The output may have closed during a silence; it opens again here.
    if (speech.samples.empty() || speech.sampleRate <= 0 || !sdlaudio::open())
        return false;
    m_buffer = convertForMixer(speech, m_bytesPerSecond);
    if (m_buffer.isEmpty() || m_bytesPerSecond <= 0)
        return false;

    // The chunk points into our buffer (the mixer copies nothing); it stays ours to free.
    m_chunk = std::make_unique<Chunk>();
    m_chunk->chunk.allocated = 0;
    m_chunk->chunk.abuf = reinterpret_cast<Uint8 *>(m_buffer.data());
    m_chunk->chunk.alen = Uint32(m_buffer.size());
    m_chunk->chunk.volume = MIX_MAX_VOLUME;

    // The channel is idle here, so the counter starts with the first byte mixed. The mixer drops
    // the effect by itself when the channel stops.
    Mix_UnregisterAllEffects(sdlaudio::kSpeechChannel);
    g_mixedBytes.store(0);
    Mix_RegisterEffect(sdlaudio::kSpeechChannel, countMixed, nullptr, nullptr);
    if (Mix_PlayChannel(sdlaudio::kSpeechChannel, &m_chunk->chunk, 0) < 0) {
        Mix_UnregisterAllEffects(sdlaudio::kSpeechChannel);
        m_chunk.reset();
        m_buffer.clear();
        return false;
    }
    return true;
}

void SpeechOutput::halt()
{
    if (m_chunk && sdlaudio::isOpen() && Mix_GetChunk(sdlaudio::kSpeechChannel) == &m_chunk->chunk)
        Mix_HaltChannel(sdlaudio::kSpeechChannel);
    // Halting holds the mixer's lock, so the mixer has let go of the buffer by now.
    m_chunk.reset();
    m_buffer.clear();
}

bool SpeechOutput::isPlaying() const
{
    return m_chunk && sdlaudio::isOpen() && Mix_Playing(sdlaudio::kSpeechChannel) &&
           Mix_GetChunk(sdlaudio::kSpeechChannel) == &m_chunk->chunk;
}

int SpeechOutput::positionMs() const
{
    if (!m_chunk || m_bytesPerSecond <= 0)
        return 0;
    return int(g_mixedBytes.load(std::memory_order_relaxed) * 1000 / m_bytesPerSecond);
}

} // namespace sorel
