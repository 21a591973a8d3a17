#pragma once

#include "platform/pointers/anireader.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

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
// over no window of ours the animation rests and costs nothing.
class CursorTheme : public QObject {
    Q_OBJECT
  public:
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
    // Whether an animation is running (it rests while the pointer is outside our windows).
    bool isAnimating() const { return m_timer.isActive(); }
    // How long the current step stays, in milliseconds, as the file's rates give it.
    int stepInterval() const { return m_timer.interval(); }
    // What the windows show now; the plain arrow before anything was put on.
    QCursor currentCursor() const;

    // Milliseconds a step of this many jiffies stays on screen.
    static int stepMilliseconds(int jiffies);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void showStep(int step);
    void advance();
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
};

} // namespace sorel
