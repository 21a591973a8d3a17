#pragma once

#include "core/delaytimer.h"
#include "core/geometry.h"
#include "core/journal.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace sorel {

class CardPictures;
class Content;
class JournalListModel;
class JournalNotice;
class PatternsWindow;
class SpokenStatus;

// The reading journal: the kept readings newest first, a search over their questions and notes,
// the cards of the chosen one with their positions and its note; from here a reading is laid
// again, deleted or exported. When the journal could not be opened the window says why, and
// can still export the reading on the table.
//
// The note is kept as it is typed: after a short pause, and whenever another reading is
// chosen, the list is read again (a search, a new reading), the reading is laid again,
// deleted or exported, and when the window closes or the program ends. When the window comes
// to the front it reads the journal again if another copy of the program changed it.
//
// To the keyboard the window's parts follow one another in reading order, Tab and Shift+Tab
// going from one to the next (never from cell to cell of the list, nor into the note as a
// character); Escape closes the window. A note kept and a reading exported are told in status
// lines that screen readers speak.
class JournalWindow : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        // Puts a kept reading back on the table.
        std::function<void(const JournalEntry &)> layAgain;
        // The reading on the table, if one is laid.
        std::function<std::optional<JournalEntry>()> tableReading;
    };

    // The note is kept this long after the last key typed into it.
    static constexpr std::chrono::milliseconds kNotePause{1000};

    // `timers` runs the pause after typing (the event loop's timers when empty); the card
    // pictures and the patterns follow the zoom of `geometry`.
    JournalWindow(Journal &journal, bool largeLayout, Actions actions, QWidget *parent = nullptr,
                  DelayTimerFactory timers = {}, const Geometry &geometry = Geometry());
    // Keeps a note typed last.
    ~JournalWindow() override;

    // Reads the list again (after a new reading was laid), keeping the choice and the note.
    void refresh();
    // Hands the note typed into the journal now, if it was changed since it was last kept.
    void keepNote();
    // Chooses the reading with this id in the list; false when it is not shown.
    bool selectReading(qint64 id);
    std::optional<JournalEntry> selectedReading() const;

    enum class ExportFormat { Pdf, Text };
    // The chosen reading, else the one on the table, into `path`.
    bool exportReading(ExportFormat format, const QString &path);

    QTableView *list() const { return m_list; }
    CardPictures *cardPictures() const { return m_cardPictures; }
    // The patterns of the kept readings, in a window of their own, made when first opened.
    PatternsWindow *openPatterns();
    PatternsWindow *patternsWindow() const;

  protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void showSelected();
    void askToDelete();
    void deleteSelected();
    void noteTyped();
    void noteKept(qint64 shownId, const KeptNote &kept);
    void setNoteText(const QString &text);
    void chooseExportFile(ExportFormat format);
    // Exports to the file chosen in the dialog, and tells how it went.
    void exportChosen(ExportFormat format, const QString &path);
    std::optional<JournalEntry> readingToExport() const;
    void updateButtons();

    Journal &m_journal;
    const bool m_large;
    Actions m_actions;
    JournalListModel *m_model = nullptr;
    JournalNotice *m_problem = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_list = nullptr;
    QPlainTextEdit *m_cards = nullptr;
    QPlainTextEdit *m_note = nullptr;
    SpokenStatus *m_noteState = nullptr;
    // The reading whose note is in the note box, with its note as the journal last had it.
    std::optional<JournalEntry> m_shown;
    bool m_noteChanged = false; // typed since it was last handed to the journal
    bool m_settingNote = false; // the box is being filled, not typed into
    bool m_refreshing = false;  // the list is being read again
    // What the list shows: the journal's revision and the search it was read for.
    std::optional<std::pair<quint64, QString>> m_listed;
    std::unique_ptr<DelayTimer> m_notePause;
    QPushButton *m_layAgain = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_exportPdf = nullptr;
    QPushButton *m_exportText = nullptr;
    SpokenStatus *m_exportState = nullptr;
    QPointer<QMessageBox> m_confirmDelete;
    const Geometry m_geometry;
    CardPictures *m_cardPictures = nullptr;
    QPushButton *m_patterns = nullptr;
    QPointer<PatternsWindow> m_patternsWindow;
    quint64 m_patternsRevision = 0;
};

// What the journal window shows of a reading's cards: one line a laid position, with its
// heading, card, orientation and house.
QStringList describeCards(const JournalEntry &entry, const Content &content);

} // namespace sorel
