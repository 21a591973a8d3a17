#pragma once

#include <QLabel>

namespace sorel {

class Journal;

// A line that says in plain words why the journal cannot keep what the user does now (another
// program holds its file, the disk is full, the file is read-only ...), and that it is kept
// and written later; hidden while everything is written. It follows the journal by itself.
// With `Shows::AlsoWhyReadOnly` it says instead, while the journal cannot be written at all, why
// (it is read-only, held by another program while being opened, or not there), even before
// anything has been handed to it.
class JournalNotice : public QLabel {
    Q_OBJECT
  public:
    enum class Shows { WriteProblems, AlsoWhyReadOnly };

    explicit JournalNotice(Journal &journal, Shows shows = Shows::WriteProblems,
                           QWidget *parent = nullptr);

    // What the notice says for `journal` now; empty when there is nothing to say.
    static QString textFor(const Journal &journal, Shows shows);

  private:
    void follow();

    Journal &m_journal;
    const Shows m_shows;
};

} // namespace sorel
