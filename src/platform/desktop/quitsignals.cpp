/*
 * Turns quit signals into a Qt signal through a socket pair. The handler writes the signal number
 * as one byte into one end. A notifier on the other end wakes the event loop, which reads the byte
 * and emits quitRequested. Handlers are installed only when this object made the pair, and the
 * destructor restores default handling before closing it.
 */
#include "platform/desktop/quitsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace sorel {

namespace {

// The handler may only do async-signal-safe work: it writes the signal's number into a socket
// the event loop watches.
int g_signalSocket[2] = {-1, -1};

extern "C" void writeSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket[0], &byte, 1);
}

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    // If the pair is already open, another instance is watching, so this one stays without a
    // notifier and isWatching returns false.
    if (g_signalSocket[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSocket) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls cut off by the signal resume rather than fail.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kQuitSignals)
        sigaction(signalNumber, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // Defaults are restored first, so no handler writes into the sockets after they are closed.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kQuitSignals)
        sigaction(signalNumber, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_signalSocket[0]);
    ::close(g_signalSocket[1]);
    g_signalSocket[0] = g_signalSocket[1] = -1;
}

void QuitSignals::readSignal()
{
    unsigned char byte = 0;
    if (::read(g_signalSocket[1], &byte, 1) == 1)
        emit quitRequested(byte);
}

} // namespace sorel
