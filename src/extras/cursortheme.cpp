/*
 * Animates the mouse pointer over the program's top-level windows from a read animated-cursor
 * file. apply turns each frame into a QCursor and starts at step 0; showStep sets that step's
 * cursor on every window and arms a single-shot timer whose timeout, advance, moves on to the next
 * step. An application-wide event filter dresses windows shown later, and program() gives the one
 * shared instance.
 */
#include "cursortheme.h"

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
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CursorTheme::advance);
}

CursorTheme::~CursorTheme() = default;

CursorTheme &CursorTheme::program()
{
    // Parented to the application, so it goes with it; the QPointer then reads null and the next
    // call makes a new one.
    static QPointer<CursorTheme> theme;
    if (!theme)
        theme = new CursorTheme(QCoreApplication::instance());
    return *theme;
}

int CursorTheme::stepMilliseconds(int jiffies)
{
    // Steps are timed in sixtieths of a second: 10 jiffies become 166.67, rounded to 167 ms.
    return int(std::lround(jiffies * 1000.0 / 60.0));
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
    // An empty animation changes nothing, and the cursor shown before stays.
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
    showStep(0);
}

QCursor CursorTheme::currentCursor() const
{
    if (m_cursors.empty())
        return QCursor(Qt::ArrowCursor);
    return m_cursors[size_t(m_steps[size_t(m_step)].frame)];
}

void CursorTheme::showStep(int step)
{
    m_step = step;
    for (QWidget *window : QApplication::topLevelWidgets())
        dress(window);
    // A single step is a still cursor and needs no timer.
    if (m_steps.size() > 1)
        m_timer.start(stepMilliseconds(m_steps[size_t(step)].jiffies));
}

void CursorTheme::advance()
{
    // Wraps around: with 4 steps, step 3 is followed by step 0.
    if (m_steps.size() > 1)
        showStep((m_step + 1) % int(m_steps.size()));
}

void CursorTheme::dress(QWidget *window) const
{
    if (window->isWindow())
        window->setCursor(currentCursor());
}

bool CursorTheme::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() && isDressed())
        dress(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}

} // namespace sorel
