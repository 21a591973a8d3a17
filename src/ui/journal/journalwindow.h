#pragma once

#include "core/geometry.h"
#include "core/journal.h"

#include <QPointer>
#include <QWidget>

#include <functional>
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
class PatternsWindow;

// The reading journal: the kept readings newest first, a search over their questions and notes,
// the cards of the chosen one with their positions and its note; from here a reading is laid
// again, deleted or exported. When the journal could not be opened the window says why, and
// can still export the reading on the table.
class JournalWindow : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        // Puts a kept reading back on the table.
        std::function<void(const JournalEntry &)> layAgain;
        // The reading on the table, if one is laid.
        std::function<std::optional<JournalEntry>()> tableReading;
    };

    // The card pictures and the patterns follow the zoom of `geometry`.
    JournalWindow(Journal &journal, bool largeLayout, Actions actions, QWidget *parent = nullptr,
                  const Geometry &geometry = Geometry());
    ~JournalWindow() override;

    // Reads the list again (after a new reading was laid), keeping the choice.
    void refresh();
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

  private:
    void showSelected();
    void askToDelete();
    void deleteSelected();
    void saveNote();
    void chooseExportFile(ExportFormat format);
    std::optional<JournalEntry> readingToExport() const;
    void updateButtons();

    Journal &m_journal;
    const bool m_large;
    Actions m_actions;
    JournalListModel *m_model = nullptr;
    QLabel *m_problem = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_list = nullptr;
    QPlainTextEdit *m_cards = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_saveNote = nullptr;
    QPushButton *m_layAgain = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_exportPdf = nullptr;
    QPushButton *m_exportText = nullptr;
    QPointer<QMessageBox> m_confirmDelete;
    const Geometry m_geometry;
    CardPictures *m_cardPictures = nullptr;
    QPushButton *m_patterns = nullptr;
    QPointer<PatternsWindow> m_patternsWindow;
    QString m_listedSearch;
};

// What the journal window shows of a reading's cards: one line a laid position, with its
// heading, card, orientation and house.
QStringList describeCards(const JournalEntry &entry, const Content &content);

} // namespace sorel
