/*
 * Speaks to the MediaDevice in command strings for opening, playing, stopping and closing aliased
 * tracks, and for reading their position and length. The text results are kSuccess or the device's
 * error text. Every Media_ call funnels into send(), and numeric reads add a parse in query(). One
 * watch per module keeps an alias, a frame range and an owner window. Media_Repeat() sets it and
 * starts a window-owned timer whose ticks call Media_RepeatTick(). Media_Play() updates the range
 * for the watched alias, and Media_Close() or a failed replay stops the timer. checkDrivers() only
 * hands m_driverFile to media::checkDrivers.
 */
#include "modulemultimedia.h"

#include "driverentries.h"
#include "mediacommands.h"
#include "mediadevice.h"

#include <QTimer>

namespace sorel {

using namespace media;

ModuleMultimedia::ModuleMultimedia(MediaDevice &device) : m_device(device) {}

ModuleMultimedia::~ModuleMultimedia()
{
    // The timers live in their windows, which may outlive the module; their ticks must not
    // reach a module that is gone.
    for (const QPointer<QTimer> &timer : m_timers)
        delete timer.data();
}

// The device's reply is truncated to kReplyLength even on failure. Any nonzero code turns into its
// error text, truncated to kErrorTextLength.
QString ModuleMultimedia::send(const QString &command, QString *reply)
{
    QString answer;
    const int code = m_device.sendString(command, answer);
    if (reply)
        *reply = answer.left(kReplyLength);
    if (code == 0)
        return kSuccess;
    return m_device.errorString(code).left(kErrorTextLength);
}

qint32 ModuleMultimedia::query(const QString &command)
{
    QString reply;
    if (send(command, &reply) != kSuccess)
        return -1;
    return wholeNumber(reply);
}

QString ModuleMultimedia::Media_Open(QWidget *window, const QString &alias, const QString &fileName,
                                     const QString &deviceType)
{
    const quintptr handle = window ? window->effectiveWinId() : 0;
    return send(openCommand(shortPathName(fileName), deviceType, alias, handle));
}

std::pair<QString, QString> ModuleMultimedia::rangeOf(const QString &alias, const QString &start,
                                                      const QString &end)
{
    // An empty end asks the device for the length in frames. For a 4605-frame track, ("", "")
    // becomes ("0", "4605").
    return {start.isEmpty() ? QStringLiteral("0") : start,
            end.isEmpty() ? QString::number(Media_LengthFrames(alias)) : end};
}

QString ModuleMultimedia::Media_Play(const QString &alias, const QString &start, const QString &end)
{
    const auto [from, to] = rangeOf(alias, start, end);
    const bool watched = alias == m_repeatAlias;
    if (watched) {
        m_repeatFrom = wholeNumber(from);
        m_repeatTo = wholeNumber(to);
    }
    // A watched track is repeated by the device itself where it can: the poll would leave a
    // gap of up to one tick at every round.
    return send(playCommand(alias, from, to, watched && isTimerSet(m_repeatWindow)));
}

bool ModuleMultimedia::Media_Repeat(QWidget *window, const QString &alias, const QString &start,
                                    const QString &end, bool on)
{
    const auto [from, to] = rangeOf(alias, start, end);
    m_repeatFrom = wholeNumber(from);
    m_repeatTo = wholeNumber(to);
    // m_repeatWindow is a QPointer: once the window is destroyed it reads as null, and the later
    // timer lookups through it find nothing.
    m_repeatWindow = window;
    if (on) {
        m_repeatAlias = alias;
        return setTimer(window);
    }
    // Switching off still keeps the range and window set above. It returns false when the window
    // had no timer.
    m_repeatAlias.clear();
    return killTimer(window);
}

QString ModuleMultimedia::Media_Stop(const QString &alias)
{
    return send(stopCommand(alias));
}

QString ModuleMultimedia::Media_Close(const QString &alias)
{
    const QString result = send(closeCommand(alias));
    if (result == kSuccess && alias == m_repeatAlias)
        killTimer(m_repeatWindow);
    return result;
}

qint32 ModuleMultimedia::Media_Position(const QString &alias)
{
    return query(positionCommand(alias));
}

qint32 ModuleMultimedia::Media_LengthFrames(const QString &alias)
{
    // The format command's result is discarded; only the length query decides the value returned.
    send(framesFormatCommand(alias));
    return query(lengthCommand(alias));
}

void ModuleMultimedia::Media_RepeatTick()
{
    const qint32 position = Media_Position(m_repeatAlias);
    // -1 means the position query failed. The tick is skipped and the timer keeps polling.
    if (position == -1)
        return;
    if (!reachedEnd(position, m_repeatTo))
        return;
    const QString result =
        Media_Play(m_repeatAlias, QString::number(m_repeatFrom), QString::number(m_repeatTo));
    if (result != kSuccess)
        killTimer(m_repeatWindow);
}

void ModuleMultimedia::checkDrivers() const
{
    media::checkDrivers(m_driverFile);
}

bool ModuleMultimedia::isTimerSet(const QWidget *window) const
{
    const QTimer *timer = timerOf(window);
    return timer && timer->isActive();
}

QTimer *ModuleMultimedia::timerOf(const QWidget *window) const
{
    if (!window)
        return nullptr;
    for (const QPointer<QTimer> &timer : m_timers) {
        if (timer && timer->parent() == window)
            return timer;
    }
    return nullptr;
}

bool ModuleMultimedia::setTimer(QWidget *window)
{
    if (!window)
        return false;
    QTimer *timer = timerOf(window);
    if (!timer) {
        std::erase_if(m_timers, [](const QPointer<QTimer> &t) { return t.isNull(); });
        timer = new QTimer(window);
        timer->setObjectName(QStringLiteral("RepeatTimer"));
        timer->setInterval(kRepeatIntervalMs);
        // With the timer as the connection context, the lambda can no longer run once the timer is
        // gone, however it was deleted.
        QObject::connect(timer, &QTimer::timeout, timer, [this] { Media_RepeatTick(); });
        m_timers.emplace_back(timer);
    }
    timer->start();
    return true;
}

bool ModuleMultimedia::killTimer(QWidget *window)
{
    QTimer *timer = timerOf(window);
    if (!timer)
        return false;
    // The entry leaves the list before deleteLater(), so the destructor never deletes this timer a
    // second time.
    std::erase_if(m_timers, [timer](const QPointer<QTimer> &t) { return t == timer; });
    // The timer may be the one whose tick is running now: stop it at once, free it later.
    timer->stop();
    timer->deleteLater();
    return true;
}

} // namespace sorel
