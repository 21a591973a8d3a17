/*
 * Loads a pointer file through AniReader and turns its frames into one QCursor each, then sets the
 * cursor of the current step on every top-level window. An application-wide event filter dresses
 * windows as they show and follows the window under the pointer, and a single-shot timer steps the
 * animation only while that window is known and the pointer has moved within kStillAfterMs. Each
 * step restarts the timer with that step's own duration.
 */
#include "platform/pointers/cursortheme.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace sorel {

CursorTheme::CursorTheme(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("CursorTheme"));
    m_ownClock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CursorTheme::stepOn);
}

CursorTheme::~CursorTheme() = default;

CursorTheme &CursorTheme::program()
{
    static QPointer<CursorTheme> theme;
    // The theme is parented to the application, so the QPointer turns null when the application
    // deletes it.
    if (!theme)
        theme = new CursorTheme(QCoreApplication::instance());
    return *theme;
}

int CursorTheme::stepMilliseconds(int jiffies)
{
    // Jiffies are sixtieths of a second, rounded to the nearest millisecond: 6 jiffies give 100 ms
    // and 1 jiffy gives 17.
    return int(std::lround(jiffies * 1000.0 / 60.0));
}

void CursorTheme::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 CursorTheme::now() const
{
    return m_clock ? m_clock() : m_ownClock.elapsed();
}

bool CursorTheme::apply(const QString &fileName)
{
    const auto pointer = AniReader::readFile(fileName);
    if (!pointer)
        return false;
    apply(*pointer, fileName);
    return true;
}

void CursorTheme::apply(const CursorAnimation &pointer, const QString &fileName)
{
    // A pointer without frames or steps is ignored, so currentCursor can always index a step once
    // anything is on.
    if (pointer.frames.empty() || pointer.steps.empty())
        return;
    m_timer.stop();
    m_cursors.clear();
    for (const CursorFrame &frame : pointer.frames)
        m_cursors.emplace_back(QPixmap::fromImage(frame.image), frame.hotSpot.x(),
                               frame.hotSpot.y());
    m_steps = pointer.steps;
    m_fileName = fileName;
    // Only once something is on do new windows need dressing.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    m_step = 0;
    m_pointerWindow = nullptr;
    // Chosen from a menu, it was just moved.
    m_movedAtMs = now();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        dress(window);
        if (window->isVisible() && window->underMouse())
            m_pointerWindow = window;
    }
    startStepTimer();
}

QCursor CursorTheme::currentCursor() const
{
    if (m_cursors.empty())
        return QCursor(Qt::ArrowCursor);
    // The step names the frame: a still cursor has the one step {0, 0} and so shows frame 0.
    return m_cursors[size_t(m_steps[size_t(m_step)].frame)];
}

void CursorTheme::showStep(int step)
{
    m_step = step;
    if (m_pointerWindow)
        dress(m_pointerWindow);
    startStepTimer();
}

void CursorTheme::startStepTimer()
{
    // A still cursor, or no window of ours under the pointer, leaves the timer stopped.
    if (m_steps.size() > 1 && m_pointerWindow)
        m_timer.start(stepMilliseconds(m_steps[size_t(m_step)].jiffies));
    else
        m_timer.stop();
}

void CursorTheme::stepOn()
{
    if (m_steps.size() < 2)
        return;
    if (now() - m_movedAtMs >= kStillAfterMs) {
        m_timer.stop();
        return;
    }
    // The steps wrap around: with 3 steps, step 2 is followed by step 0.
    showStep((m_step + 1) % int(m_steps.size()));
}

void CursorTheme::pointerOver(QWidget *window)
{
    if (window != m_pointerWindow) {
        m_pointerWindow = window;
        // Dressing only on a change of window spares a setCursor on every mouse move.
        dress(window);
    }
    // A resting animation goes on from the step it rested on.
    if (!m_timer.isActive())
        startStepTimer();
}

void CursorTheme::dress(QWidget *window) const
{
    // Only top-level windows get the cursor; their child widgets inherit it.
    if (window->isWindow())
        window->setCursor(currentCursor());
}

bool CursorTheme::eventFilter(QObject *watched, QEvent *event)
{
    if (!isDressed() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Show:
        dress(widget);
        break;
    // A move catches the pointer's window too when its arrival went unseen.
    case QEvent::Enter:
    case QEvent::MouseMove:
        m_movedAtMs = now();
        pointerOver(widget->window());
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // The pending timeout still advances one step, and the showStep that follows then stops
        // the timer.
        if (widget == m_pointerWindow)
            m_pointerWindow = nullptr; // the animation rests from its next step on
        break;
    default:
        break;
    }
    // Events are only watched and never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace sorel
