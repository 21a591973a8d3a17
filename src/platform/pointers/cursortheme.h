#pragma once

#include "platform/pointers/anireader.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace sorel {

// Dresses every window of the program in one pointer, animated or still. The desktop offers
// no way to swap the pointer of other programs, and doing so would outlive us, so the pointer
// is set on each of our own windows; widgets inside them inherit it, while text fields keep
// their text cursor as they would with the desktop's own arrow. Windows shown later (menus,
// the card window, information windows) are dressed as they appear.
//
// The pointer is only seen over the window it is over, so an animation moves on only there: the
// other windows get the step on show when the pointer comes to them, and while the pointer is
// over no window of ours the animation rests and costs nothing. It rests too once the pointer
// has stood still for a moment (kStillAfterMs), on the step it shows, and goes on when the
// pointer moves again: a program the user is not touching wakes for nothing.
class CursorTheme : public QObject {
    Q_OBJECT
  public:
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    // How long the pointer stands still before its animation rests.
    static constexpr int kStillAfterMs = 1000;

    explicit CursorTheme(QObject *parent = nullptr);
    ~CursorTheme() override;

    // The one theme of the program, made on first use and gone with the application.
    static CursorTheme &program();

    // Reads the file (a bare name is looked up in the runtime folder) and puts it on. When the
    // file is missing or does not read, nothing changes and false comes back.
    bool apply(const QString &fileName);
    void apply(const CursorAnimation &pointer, const QString &fileName = {});

    bool isDressed() const { return !m_cursors.empty(); }
    // The file put on last.
    QString fileName() const { return m_fileName; }
    int currentStep() const { return m_step; }
    // Whether an animation is running (it rests while the pointer is outside our windows or
    // stands still).
    bool isAnimating() const { return m_timer.isActive(); }
    // How long the current step stays, in milliseconds, as the file's rates give it.
    int stepInterval() const { return m_timer.interval(); }
    // What the windows show now; the plain arrow before anything was put on.
    QCursor currentCursor() const;

    // Milliseconds a step of this many jiffies stays on screen.
    static int stepMilliseconds(int jiffies);

    // The clock that tells how long the pointer has stood still; a steady clock of the theme's
    // own when empty.
    void setClock(Clock clock);
    // What the animation's timer does when a step has had its time: the next step, or rest
    // when the pointer has stood still for kStillAfterMs or more.
    void stepOn();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    qint64 now() const;
    void showStep(int step);
    void dress(QWidget *window) const;
    // The pointer came over `window`: it wears the step now on, and a resting animation goes on.
    void pointerOver(QWidget *window);
    void startStepTimer();

    std::vector<QCursor> m_cursors; // one per frame
    std::vector<CursorStep> m_steps;
    int m_step = 0;
    QString m_fileName;
    QTimer m_timer;
    // The window of ours under the pointer, if any.
    QPointer<QWidget> m_pointerWindow;
    Clock m_clock;
    QElapsedTimer m_ownClock;
    qint64 m_movedAtMs = 0;
};

} // namespace sorel
