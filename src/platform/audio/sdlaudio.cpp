#include "sdlaudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace sorel::sdlaudio {

namespace {
enum class State { Closed, Open, Failed };
State g_state = State::Closed;
int g_rate = 0;
int g_channels = 0;
} // namespace

bool open()
{
    if (g_state == State::Open)
        return true;
    if (g_state == State::Failed)
        return false;
    g_state = State::Failed;
    // The program handles SIGINT and SIGTERM itself, through its own shut-down; SDL's handlers
    // would swallow them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&g_rate, &format, &g_channels);
    Mix_AllocateChannels(8);
    Mix_ReserveChannels(1); // kSpeechChannel
    g_state = State::Open;
    return true;
}

bool isOpen()
{
    return g_state == State::Open;
}

int sampleRate()
{
    return g_rate;
}

int channels()
{
    return g_channels;
}

void close()
{
    if (g_state != State::Open) {
        g_state = State::Closed;
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_state = State::Closed;
}

} // namespace sorel::sdlaudio
