#include "platform/audio/sdlaudio.h"

#include "core/log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

namespace sorel::sdlaudio {

namespace {
enum class State { Closed, Open, Failed, Left };
State g_state = State::Closed;
int g_rate = 0;
int g_channels = 0;
bool g_closeWhenSilent = false;
int g_silentChecks = 0;
std::map<int, std::function<void()>> g_releasers;
int g_nextReleaser = 1;
// Lives in the application, so it goes with it; null without an application.
QPointer<QTimer> g_idleTimer;

void startIdleChecks()
{
    g_silentChecks = 0;
    QCoreApplication *app = QCoreApplication::instance();
    if (!g_closeWhenSilent || g_state != State::Open || !app ||
        QThread::currentThread() != app->thread())
        return;
    if (!g_idleTimer) {
        g_idleTimer = new QTimer(app);
        g_idleTimer->setInterval(kIdleCheckMs);
        QObject::connect(g_idleTimer, &QTimer::timeout, g_idleTimer, [] { checkIdle(); });
    }
    g_idleTimer->start();
}

void silence()
{
    if (g_idleTimer)
        g_idleTimer->stop();
    // Copied: a releaser may remove itself.
    const auto releasers = g_releasers;
    for (const auto &[id, release] : releasers)
        release();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

void closeOutput()
{
    silence();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_state = State::Closed;
}
} // namespace

bool open()
{
    if (g_state == State::Open)
        return true;
    if (g_state == State::Failed || g_state == State::Left)
        return false;
    g_state = State::Failed;
    // The program handles SIGINT and SIGTERM itself, through its own shut-down; SDL's handlers
    // would swallow them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(tarotLog) << "No sound output: the program runs silent:" << SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        qCWarning(tarotLog) << "No sound output: the program runs silent:" << Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&g_rate, &format, &g_channels);
    Mix_AllocateChannels(8);
    Mix_ReserveChannels(1); // kSpeechChannel
    g_state = State::Open;
    startIdleChecks();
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

void setCloseWhenSilent(bool on)
{
    g_closeWhenSilent = on;
    if (on)
        startIdleChecks();
    else if (g_idleTimer)
        g_idleTimer->stop();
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
    if (g_state != State::Open)
        return false;
    if (Mix_PlayingMusic() || Mix_Playing(-1) > 0) {
        g_silentChecks = 0;
        return false;
    }
    if (++g_silentChecks < kSilentChecksToClose)
        return false;
    closeOutput();
    return true;
}

void close()
{
    if (g_state == State::Left)
        return;
    if (g_state != State::Open) {
        g_state = State::Closed;
        return;
    }
    closeOutput();
}

void leaveAtExit()
{
    if (g_state == State::Open)
        silence();
    g_state = State::Left;
}

} // namespace sorel::sdlaudio
