#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QTimer;

namespace sorel {

class MediaDevice;

// The program's one way to the media device: opens a file under an alias, plays a range,
// stops, closes, reads position and length, and keeps one end-of-track watch that starts a
// track again when it has played to its end. Results are "Success" or the device's error text
// (at most 128 characters), or a number with -1 for a failed query; nothing is ever thrown or
// shown, and callers are free to ignore every result.
//
// The watch polls every 100 ms on a timer that belongs to an owner window; a window holds at
// most one such timer, so starting the watch again on the same window replaces it, and the
// timer ends with its window. While the watch runs, plays of the watched track ask the device
// to repeat it ("... repeat"); a device that does so never lets the poll find the end, and the
// poll remains for one that does not.
class MediaControl {
  public:
    static constexpr int kRepeatIntervalMs = 100;

    explicit MediaControl(MediaDevice &device);
    ~MediaControl();
    MediaControl(const MediaControl &) = delete;
    MediaControl &operator=(const MediaControl &) = delete;

    // Opens `fileName` under `alias` as a child of `window` (its native handle when it has one,
    // else 0; audio shows no window, so this only travels in the command).
    QString open(QWidget *window, const QString &alias, const QString &fileName,
                 const QString &deviceType);
    // Plays from `start` to `end` (frames as decimal text); an empty start is the beginning,
    // an empty end the track's length. Playing the watched alias also moves the watch's range.
    QString play(const QString &alias, const QString &start = {}, const QString &end = {});
    // Sets the watch's range and window; on watches `alias` with a timer on `window`, off ends
    // the watch and the timer on `window`. Returns whether the timer could be set or ended.
    bool setRepeat(QWidget *window, const QString &alias, const QString &start, const QString &end,
                   bool on);
    QString stop(const QString &alias);
    // Closing the watched alias also ends the watch's timer, but only when the close succeeded.
    QString close(const QString &alias);
    qint32 position(const QString &alias);
    // Switches the alias to frames, then reads its length.
    qint32 lengthInFrames(const QString &alias);
    // One poll of the watch: at the end of the watched track, plays it again over the watched
    // range; when that fails the timer ends.
    void checkRepeat();

    // The watch's state, for callers that want to show it and for tests.
    QString repeatAlias() const { return m_repeatAlias; }
    qint32 repeatFrom() const { return m_repeatFrom; }
    qint32 repeatTo() const { return m_repeatTo; }
    QWidget *repeatWindow() const { return m_repeatWindow; }
    // Whether the watch's timer is running on `window`.
    bool isTimerSet(const QWidget *window) const;

  private:
    QString send(const QString &command, QString *reply = nullptr);
    qint32 query(const QString &command);
    // The range to play: an empty start is 0, an empty end the track's length in frames.
    std::pair<QString, QString> rangeOf(const QString &alias, const QString &start,
                                        const QString &end);
    bool setTimer(QWidget *window);
    bool killTimer(QWidget *window);
    QTimer *timerOf(const QWidget *window) const;

    MediaDevice &m_device;
    QString m_repeatAlias;
    qint32 m_repeatFrom = 0;
    qint32 m_repeatTo = 0;
    QPointer<QWidget> m_repeatWindow;
    // One timer per window that has one; each is a child of its window and dies with it.
    std::vector<QPointer<QTimer>> m_timers;
};

} // namespace sorel
