/*
 * Turns each media request into a command string for the MediaDevice and maps the result code to
 * kSuccess or to the device's error text. Every call goes through send(), and query() adds a
 * number parse on top, with -1 for any failure. The end-of-track watch is shared state:
 * setRepeat() fills alias, range and window and starts a timer owned by that window, each tick
 * runs checkRepeat(), play() moves the range when the watched alias is played, and close() or a
 * failed replay stops the timer.
 */
#include "platform/media/mediacontrol.h"

#include "platform/media/mediacommands.h"
#include "platform/media/mediadevice.h"

#include <QTimer>

namespace sorel {

using namespace media;

MediaControl::MediaControl(MediaDevice &device) : m_device(device) {}

MediaControl::~MediaControl()
{
    // The timers live in their windows, which may outlive the module; their ticks must not
    // reach a module that is gone.
    for (const QPointer<QTimer> &timer : m_timers)
        delete timer.data();
}

// The reply is cut to kReplyLength even when the command fails, and error text is cut to
// kErrorTextLength, so callers only ever compare the result against kSuccess.
QString MediaControl::send(const QString &command, QString *reply)
{
    QString answer;
    const int code = m_device.sendString(command, answer);
    if (reply)
        *reply = answer.left(kReplyLength);
    if (code == 0)
        return kSuccess;
    return m_device.errorString(code).left(kErrorTextLength);
}

qint32 MediaControl::query(const QString &command)
{
    QString reply;
    if (send(command, &reply) != kSuccess)
        return -1;
    return wholeNumber(reply);
}

QString MediaControl::open(QWidget *window, const QString &alias, const QString &fileName,
                           const QString &deviceType)
{
    const quintptr handle = window ? window->effectiveWinId() : 0;
    return send(openCommand(shortPathName(fileName), deviceType, alias, handle));
}

std::pair<QString, QString> MediaControl::rangeOf(const QString &alias, const QString &start,
                                                  const QString &end)
{
    // For example, an empty start and end on a track the device reports as 4605 frames long give
    // ("0", "4605"). Only an empty end costs the two device commands of lengthInFrames().
    return {start.isEmpty() ? QStringLiteral("0") : start,
            end.isEmpty() ? QString::number(lengthInFrames(alias)) : end};
}

QString MediaControl::play(const QString &alias, const QString &start, const QString &end)
{
    const auto [from, to] = rangeOf(alias, start, end);
    // The range is stored before the command is sent, so checkRepeat() replays the range asked for
    // last even when this play fails.
    const bool watched = alias == m_repeatAlias;
    if (watched) {
        m_repeatFrom = wholeNumber(from);
        m_repeatTo = wholeNumber(to);
    }
    // A watched track is repeated by the device itself where it can: the poll would leave a
    // gap of up to one tick at every round.
    return send(playCommand(alias, from, to, watched && isTimerSet(m_repeatWindow)));
}

bool MediaControl::setRepeat(QWidget *window, const QString &alias, const QString &start,
                             const QString &end, bool on)
{
    const auto [from, to] = rangeOf(alias, start, end);
    m_repeatFrom = wholeNumber(from);
    m_repeatTo = wholeNumber(to);
    m_repeatWindow = window;
    if (on) {
        m_repeatAlias = alias;
        return setTimer(window);
    }
    m_repeatAlias.clear();
    return killTimer(window);
}

QString MediaControl::stop(const QString &alias)
{
    return send(stopCommand(alias));
}

QString MediaControl::close(const QString &alias)
{
    const QString result = send(closeCommand(alias));
    if (result == kSuccess && alias == m_repeatAlias)
        killTimer(m_repeatWindow);
    return result;
}

qint32 MediaControl::position(const QString &alias)
{
    return query(positionCommand(alias));
}

qint32 MediaControl::lengthInFrames(const QString &alias)
{
    send(framesFormatCommand(alias));
    return query(lengthCommand(alias));
}

void MediaControl::checkRepeat()
{
    const qint32 at = position(m_repeatAlias);
    // A failed position query skips this tick and leaves the timer running, so the next tick tries
    // again.
    if (at == -1)
        return;
    if (!reachedEnd(at, m_repeatTo))
        return;
    const QString result =
        play(m_repeatAlias, QString::number(m_repeatFrom), QString::number(m_repeatTo));
    // Only the timer stops here; m_repeatAlias stays set, so later plays of that alias still move
    // the stored range.
    if (result != kSuccess)
        killTimer(m_repeatWindow);
}

bool MediaControl::isTimerSet(const QWidget *window) const
{
    const QTimer *timer = timerOf(window);
    return timer && timer->isActive();
}

QTimer *MediaControl::timerOf(const QWidget *window) const
{
    if (!window)
        return nullptr;
    for (const QPointer<QTimer> &timer : m_timers) {
        if (timer && timer->parent() == window)
            return timer;
    }
    return nullptr;
}

bool MediaControl::setTimer(QWidget *window)
{
    if (!window)
        return false;
    QTimer *timer = timerOf(window);
    if (!timer) {
        std::erase_if(m_timers, [](const QPointer<QTimer> &t) { return t.isNull(); });
        timer = new QTimer(window);
        timer->setObjectName(QStringLiteral("RepeatTimer"));
        timer->setInterval(kRepeatIntervalMs);
        // The timer is the context of the connection, so the lambda is cut off when the timer is
        // deleted, whether by its window, by killTimer() or by the destructor.
        QObject::connect(timer, &QTimer::timeout, timer, [this] { checkRepeat(); });
        m_timers.emplace_back(timer);
    }
    timer->start();
    return true;
}

bool MediaControl::killTimer(QWidget *window)
{
    QTimer *timer = timerOf(window);
    if (!timer)
        return false;
    // Dropping the entry first keeps the destructor from deleting a timer that deleteLater() is
    // already due to free.
    std::erase_if(m_timers, [timer](const QPointer<QTimer> &t) { return t == timer; });
    // The timer may be the one whose tick is running now: stop it at once, free it later.
    timer->stop();
    timer->deleteLater();
    return true;
}

} // namespace sorel
