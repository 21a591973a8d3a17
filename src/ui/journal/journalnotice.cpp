#include "ui/journal/journalnotice.h"

#include "core/journal.h"

namespace sorel {

JournalNotice::JournalNotice(Journal &journal, Shows shows, QWidget *parent)
    : QLabel(parent), m_journal(journal), m_shows(shows)
{
    setObjectName(QStringLiteral("JournalNotice"));
    setWordWrap(true);
    setStyleSheet(QStringLiteral("color: #8b0000;"));
    setAccessibleName(tr("Reading journal"));
    connect(&m_journal, &Journal::statusChanged, this, &JournalNotice::follow);
    follow();
}

QString JournalNotice::textFor(const Journal &journal, Shows shows)
{
    if (shows == Shows::WriteProblems || journal.access() == Journal::Access::Writable)
        return journal.writeProblem();
    // Why the journal cannot be written at all says also what becomes of what waits.
    if (journal.access() == Journal::Access::Closed)
        return tr("The reading journal is not available: %1 Readings are not kept until it can "
                  "be opened.")
            .arg(journal.problem());
    return journal.problem();
}

void JournalNotice::follow()
{
    const QString text = textFor(m_journal, m_shows);
    setText(text);
    setAccessibleDescription(text);
    // Without a parent yet, showing it would make it a window of its own: it is shown with
    // the window it is put in.
    if (parentWidget())
        setVisible(!text.isEmpty());
    else if (text.isEmpty())
        hide();
}

} // namespace sorel
