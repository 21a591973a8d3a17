#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace sorel::sdlaudio {

// The functions of SDL2 and SDL2_mixer the program calls. The two libraries are not linked:
// they and the thirty-odd libraries they bring (decoders, sound servers, synthesisers) are
// loaded when the first sound is wanted, so that the windows come up without them.
#define SOREL_SDL_FUNCTIONS(F)                                                                     \
    F(SDL_SetHint)                                                                                 \
    F(SDL_InitSubSystem)                                                                           \
    F(SDL_QuitSubSystem)                                                                           \
    F(SDL_GetError)                                                                                \
    F(SDL_RWFromFP)                                                                                \
    F(SDL_OpenAudioDevice)                                                                         \
    F(SDL_CloseAudioDevice)                                                                        \
    F(SDL_PauseAudioDevice)                                                                        \
    F(SDL_LockAudioDevice)                                                                         \
    F(SDL_UnlockAudioDevice)                                                                       \
    F(SDL_NewAudioStream)                                                                          \
    F(SDL_AudioStreamPut)                                                                          \
    F(SDL_AudioStreamGet)                                                                          \
    F(SDL_AudioStreamAvailable)                                                                    \
    F(SDL_AudioStreamFlush)                                                                        \
    F(SDL_FreeAudioStream)

#define SOREL_MIXER_FUNCTIONS(F)                                                                   \
    F(Mix_Init)                                                                                    \
    F(Mix_Quit)                                                                                    \
    F(Mix_OpenAudio)                                                                               \
    F(Mix_CloseAudio)                                                                              \
    F(Mix_QuerySpec)                                                                               \
    F(Mix_AllocateChannels)                                                                        \
    F(Mix_Playing)                                                                                 \
    F(Mix_PlayingMusic)                                                                            \
    F(Mix_HaltChannel)                                                                             \
    F(Mix_HaltMusic)                                                                               \
    F(Mix_LoadMUS_RW)                                                                              \
    F(Mix_FreeMusic)                                                                               \
    F(Mix_PlayMusic)                                                                               \
    F(Mix_MusicDuration)

struct Functions {
#define SOREL_SDL_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
    SOREL_SDL_FUNCTIONS(SOREL_SDL_FUNCTION_POINTER)
    SOREL_MIXER_FUNCTIONS(SOREL_SDL_FUNCTION_POINTER)
#undef SOREL_SDL_FUNCTION_POINTER
};

// The functions, the libraries loaded on the first call; null when either library or any of the
// functions is missing (the program then runs silent). The same on every later call.
const Functions *loadFunctions();

// The functions, for code that runs only while an output is open (which needs them loaded).
inline const Functions &sdl()
{
    return *loadFunctions();
}

} // namespace sorel::sdlaudio
