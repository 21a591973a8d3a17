/*
 * Drives two SDL outputs, the SDL_mixer music output and a raw speech device fed by a callback,
 * over one SDL audio subsystem that is started on demand and quit once neither output is open.
 * Both open() and openSpeech() go through startAudio(), which loads the libraries first, so sdl()
 * is reached only after that load succeeded. State lives in file-level globals used from the
 * interface thread; the speech source is also read on the device's thread. While an output is
 * open, a Qt timer calls checkIdle(), which closes silent outputs.
 */
#include "platform/audio/sdlaudio.h"

#include "core/backgroundwork.h"
#include "core/log.h"
#include "core/systemlibrary.h"
#include "platform/audio/sdlfunctions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <map>

namespace sorel::sdlaudio {

namespace {
// SDL's audio: not yet started (or closed again), started, failed for good, or left at the end.
enum class State { Closed, Started, Failed, Left };
State g_state = State::Closed;

bool g_mixerOpen = false;
int g_rate = 0;
int g_channels = 0;
// Counts the checks in a row that found the mixer silent; it goes back to 0 on opening and
// whenever something plays.
int g_silentMixerChecks = 0;

SDL_AudioDeviceID g_speechDevice = 0;
// Once set, openSpeech() gives up at once until close() clears it.
bool g_speechFailed = false;
int g_speechRate = 0;
int g_speechChannels = 0;
int g_silentSpeechChecks = 0;
// Read by the speech device's thread in its callback, which SDL runs with the device locked;
// changed by the interface thread with the device locked.
SpeechSource *g_speechSource = nullptr;

bool g_closeWhenSilent = false;
// Keyed by increasing id, so the releasers run in the order they were added.
std::map<int, std::function<void()>> g_releasers;
int g_nextReleaser = 1;
// Lives in the application, so it goes with it; null without an application.
QPointer<QTimer> g_idleTimer;

bool anyOpen()
{
    return g_mixerOpen || g_speechDevice != 0;
}

void startIdleChecks()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Checks run only when closing is on, an output is open, and the call comes on the
    // application's thread, where the timer must live; otherwise checkIdle() is left to the
    // caller.
    if (!g_closeWhenSilent || !anyOpen() || !app || QThread::currentThread() != app->thread())
        return;
    if (!g_idleTimer) {
        g_idleTimer = new QTimer(app);
        g_idleTimer->setInterval(kIdleCheckMs);
        QObject::connect(g_idleTimer, &QTimer::timeout, g_idleTimer, [] { checkIdle(); });
    }
    if (!g_idleTimer->isActive())
        g_idleTimer->start();
}

void stopIdleChecks()
{
    if (g_idleTimer)
        g_idleTimer->stop();
}

bool startAudio()
{
    if (g_state == State::Started)
        return true;
    if (g_state != State::Closed)
        return false;
    // Marked failed before trying, so every early return below leaves it failed and later calls
    // return false at once; only close() turns Failed back into Closed.
    g_state = State::Failed;
    if (!loadFunctions()) {
        qCWarning(tarotLog) << "No sound output: the program runs silent: SDL2 or SDL2_mixer "
                               "cannot be loaded";
        return false;
    }
    // The program handles SIGINT and SIGTERM itself, through its own shut-down; SDL's handlers
    // would swallow them.
    sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(tarotLog) << "No sound output: the program runs silent:" << sdl().SDL_GetError();
        return false;
    }
    g_state = State::Started;
    return true;
}

// SDL's audio goes when neither output needs it any more.
void stopAudioIfUnused()
{
    if (anyOpen())
        return;
    stopIdleChecks();
    if (g_state == State::Started) {
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_state = State::Closed;
    }
}

void silenceMixer()
{
    // Copied: a releaser may remove itself.
    const auto releasers = g_releasers;
    for (const auto &[id, release] : releasers)
        release();
    sdl().Mix_HaltChannel(-1);
    sdl().Mix_HaltMusic();
}

void closeMixer()
{
    silenceMixer();
    sdl().Mix_CloseAudio();
    sdl().Mix_Quit();
    g_mixerOpen = false;
}

void speechCallback(void *, Uint8 *out, int length)
{
    // Runs on the device's thread with the device locked; with no source it writes zeros, which
    // are silence in signed 16-bit samples.
    if (g_speechSource)
        g_speechSource->fill(out, length);
    else
        std::memset(out, 0, size_t(length));
}

void setSpeechSource(SpeechSource *source)
{
    // The lock keeps the swap from landing in the middle of a fill, so once this returns the
    // callback no longer uses the old source.
    sdl().SDL_LockAudioDevice(g_speechDevice);
    g_speechSource = source;
    sdl().SDL_UnlockAudioDevice(g_speechDevice);
}

void closeSpeech()
{
    sdl().SDL_CloseAudioDevice(g_speechDevice);
    g_speechDevice = 0;
    g_speechSource = nullptr;
}

SDL_AudioDeviceID openSpeechDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kSpeechBufferFrames;
    wanted.callback = speechCallback;
    SDL_AudioSpec obtained{};
    // Only the rate and the channel count may differ from what is asked. The obtained spec holds
    // what the device gave, so a 48000 Hz device makes the source fill at 48000.
    const SDL_AudioDeviceID device = sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                                                   SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device != 0) {
        g_speechRate = obtained.freq;
        g_speechChannels = obtained.channels;
    }
    return device;
}

} // namespace

bool openSpeech()
{
    if (g_speechDevice != 0)
        return true;
    if (g_speechFailed || !startAudio())
        return false;
    SDL_AudioDeviceID device = openSpeechDevice();
    if (device == 0 && g_mixerOpen) {
        // A device that takes one stream at a time: the music is stopped whenever she speaks,
        // so its output gives way.
        closeMixer();
        device = openSpeechDevice();
    }
    if (device == 0) {
        qCWarning(tarotLog) << "No sound output for speech: she speaks silently:"
                            << sdl().SDL_GetError();
        g_speechFailed = true;
        stopAudioIfUnused();
        return false;
    }
    g_speechDevice = device;
    g_silentSpeechChecks = 0;
    // SDL opens devices paused; unpausing starts the callback, which plays silence until a source
    // is set.
    sdl().SDL_PauseAudioDevice(device, 0);
    startIdleChecks();
    return true;
}

const Functions *loadFunctions()
{
    // This is a function-local static, so the libraries are loaded once even when preload's thread
    // and another caller arrive together, and they stay open to the end.
    static const Functions *const loaded = []() -> const Functions * {
        static SystemLibrary sdlLibrary("libSDL2-2.0.so.0");
        static SystemLibrary mixerLibrary("libSDL2_mixer-2.0.so.0");
        static Functions functions;
        bool all = sdlLibrary.isOpen() && mixerLibrary.isOpen();
// The resolve comes before the && so that every function is tried and each missing one is logged,
// not only the first.
#define SOREL_RESOLVE_SDL(name) all = sdlLibrary.resolve(functions.name, #name) && all;
#define SOREL_RESOLVE_MIXER(name) all = mixerLibrary.resolve(functions.name, #name) && all;
        SOREL_SDL_FUNCTIONS(SOREL_RESOLVE_SDL)
        SOREL_MIXER_FUNCTIONS(SOREL_RESOLVE_MIXER)
#undef SOREL_RESOLVE_SDL
#undef SOREL_RESOLVE_MIXER
        return all ? &functions : nullptr;
    }();
    return loaded;
}

void preload(QObject *context, std::function<void()> then)
{
    QPointer<QObject> receiver(context);
    // The QPointer means a context destroyed in the meantime gets no call; the queued call runs
    // the continuation on the context's thread.
    runInBackground([receiver, then = std::move(then)] {
        loadFunctions();
        if (receiver)
            QMetaObject::invokeMethod(receiver, then, Qt::QueuedConnection);
    });
}

bool open()
{
    if (g_mixerOpen)
        return true;
    if (!startAudio())
        return false;
    sdl().Mix_Init(MIX_INIT_MP3);
    if (sdl().Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kMusicBufferFrames) != 0) {
        qCWarning(tarotLog) << "No sound output: the program runs silent:" << sdl().SDL_GetError();
        sdl().Mix_Quit();
        // SDL's audio is quit only when the speech device does not still use it. Failed then makes
        // the next start of either output return false until close().
        if (g_speechDevice == 0)
            sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_state = State::Failed;
        return false;
    }
    Uint16 format = 0;
    // Reads back the format the mixer actually runs at, which sampleRate() and channels() report.
    sdl().Mix_QuerySpec(&g_rate, &format, &g_channels);
    sdl().Mix_AllocateChannels(8);
    g_mixerOpen = true;
    g_silentMixerChecks = 0;
    startIdleChecks();
    return true;
}

bool isOpen()
{
    return g_mixerOpen;
}

int sampleRate()
{
    return g_rate;
}

int channels()
{
    return g_channels;
}

bool playSpeech(SpeechSource *source)
{
    if (!openSpeech())
        return false;
    // This replaces whatever played before; while a source is set, idle checks keep the output
    // open.
    setSpeechSource(source);
    g_silentSpeechChecks = 0;
    return true;
}

void stopSpeech(const SpeechSource *source)
{
    // Only the source now playing is cleared, so stopping an older one leaves a newer one
    // sounding.
    if (g_speechDevice != 0 && source && g_speechSource == source)
        setSpeechSource(nullptr);
}

bool isPlayingSpeech(const SpeechSource *source)
{
    return g_speechDevice != 0 && source && g_speechSource == source;
}

bool isSpeechOpen()
{
    return g_speechDevice != 0;
}

int speechSampleRate()
{
    return g_speechRate;
}

int speechChannels()
{
    return g_speechChannels;
}

void setCloseWhenSilent(bool on)
{
    g_closeWhenSilent = on;
    if (on)
        startIdleChecks();
    else
        stopIdleChecks();
}

int addReleaser(std::function<void()> release)
{
    const int id = g_nextReleaser++;
    g_releasers[id] = std::move(release);
    return id;
}

void removeReleaser(int id)
{
    g_releasers.erase(id);
}

bool checkIdle()
{
    bool closed = false;
    if (g_mixerOpen) {
        if (sdl().Mix_PlayingMusic() || sdl().Mix_Playing(-1) > 0) {
            g_silentMixerChecks = 0;
        } else if (++g_silentMixerChecks >= kSilentChecksToClose) {
            closeMixer();
            closed = true;
        }
    }
    if (g_speechDevice != 0) {
        // Speech counts as playing whenever a source is set, even one that fills silence.
        if (g_speechSource) {
            g_silentSpeechChecks = 0;
        } else if (++g_silentSpeechChecks >= kSilentChecksToClose) {
            closeSpeech();
            closed = true;
        }
    }
    if (closed)
        stopAudioIfUnused();
    return closed;
}

void close()
{
    if (g_state == State::Left)
        return;
    if (g_mixerOpen)
        closeMixer();
    if (g_speechDevice != 0)
        closeSpeech();
    // Clears a speech failure and, below, any Failed state, so the next open tries afresh.
    g_speechFailed = false;
    stopAudioIfUnused();
    g_state = State::Closed;
}

void leaveAtExit()
{
    // The devices are not closed, only emptied. Their handles are forgotten so that anyOpen() is
    // false, and Left makes startAudio() refuse from now on.
    stopIdleChecks();
    if (g_mixerOpen)
        silenceMixer();
    if (g_speechDevice != 0)
        setSpeechSource(nullptr);
    g_mixerOpen = false;
    g_speechDevice = 0;
    g_state = State::Left;
}

} // namespace sorel::sdlaudio
