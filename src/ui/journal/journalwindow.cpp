/*
 * Shows the kept readings the journal lists, filtered by the search text, and for the chosen one
 * its cards as text and pictures and an editable note, with buttons to lay it again, delete,
 * export it or open the patterns window. refresh reads the list into JournalListModel and selects
 * a row; the selection's change runs showSelected, which loads the whole entry through
 * selectedReading into m_shown and fills the details. Typing in the note starts a pause timer
 * whose end runs keepNote, which hands the text to the journal; the journal answers through
 * noteWritten into noteKept. keepNote runs before the shown reading is replaced, before the list
 * is read again, and when the window hides, is destroyed or the program quits, so typed text
 * reaches the journal first. m_settingNote and m_refreshing keep changes the code makes itself
 * from being taken as the user's.
 */
#include "ui/journal/journalwindow.h"

#include "core/content.h"
#include "core/reading.h"
#include "printing/readingexport.h"
#include "ui/journal/cardpictures.h"
#include "ui/journal/journalnotice.h"
#include "ui/journal/patternswindow.h"
#include "widgets/controls.h"
#include "widgets/plaintextbox.h"
#include "widgets/spokenstatus.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace sorel {

// The list of kept readings, as the journal gives it.
class JournalListModel : public QAbstractTableModel {
  public:
    // Owned by its QObject parent, the window.
    explicit JournalListModel(QObject *parent) : QAbstractTableModel(parent) {}

    // A whole reset rather than row inserts: the view loses its selection with it, which is why
    // refresh and deleteSelected select a row again afterwards.
    void setReadings(QVector<JournalSummary> readings)
    {
        beginResetModel();
        m_readings = std::move(readings);
        endResetModel();
    }
    // The window compares this list with a fresh one and maps selected rows to reading ids through
    // it.
    const QVector<JournalSummary> &readings() const { return m_readings; }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_readings.size());
    }
    // Date, spread and question, in that order.
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    // The tool tip gives the same text as the cell, so a question cut off by a narrow column can
    // still be read whole.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const JournalSummary &reading = m_readings[index.row()];
        switch (index.column()) {
        case 0:
            // Minute precision; the date column's width is measured on this same pattern in the
            // window's constructor.
            return reading.laidAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        case 1: {
            // A spread unknown to the built-in content leaves the cell empty rather than failing.
            const Spread *spread = Content::builtIn().spread(reading.spreadType);
            return spread ? spread->caption : QString();
        }
        default:
            // simplified() folds line breaks and runs of spaces, so a question typed on several
            // lines fits one row.
            return reading.question.simplified();
        }
    }
    // Only the horizontal header is labelled; the vertical one is hidden by the window.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0:
            // Translated in JournalWindow's context, with the window's other strings.
            return JournalWindow::tr("Date");
        case 1:
            return JournalWindow::tr("Spread");
        default:
            return JournalWindow::tr("Question");
        }
    }

  private:
    QVector<JournalSummary> m_readings;
};

namespace {

// The size of the journal's letters in the design, as the main window's text.
constexpr double kTextPoints = 8.25;

// Only 1, 2 and 3 take their own form; every other number takes "%1th", so 4 gives "4th" and 11
// gives "11th".
QString ordinal(int n)
{
    // The number of a laid position in the list of the reading's cards: 1st, 2nd, 3rd, 4th...
    const char *form = n == 1   ? QT_TRANSLATE_NOOP("sorel::JournalWindow", "%1st")
                       : n == 2 ? QT_TRANSLATE_NOOP("sorel::JournalWindow", "%1nd")
                       : n == 3 ? QT_TRANSLATE_NOOP("sorel::JournalWindow", "%1rd")
                                : QT_TRANSLATE_NOOP("sorel::JournalWindow", "%1th");
    // QT_TRANSLATE_NOOP only marks the forms; they are translated here, and the context it names
    // must match the one JournalWindow::tr uses.
    return JournalWindow::tr(form).arg(n);
}

// Made without a parent; the layout it is added to gives it one. The caption is also its
// accessible name, and the description serves both screen readers and the tool tip.
QPushButton *button(const QString &name, const QString &caption, const QString &description)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    b->setAccessibleDescription(description);
    b->setToolTip(description);
    return b;
}

} // namespace

// Two lines per laid position, in slot order: the ordinal and the position's heading, then the
// card, its orientation and the house. For slot 2 holding a reversed card in house 7 this gives
// "2nd  heading" and, indented, "label, reversed, house 7". A spread outside the catalogue gives
// an empty list.
QStringList describeCards(const JournalEntry &entry, const Content &content)
{
    QStringList lines;
    const Spread *spread = content.spread(entry.spreadType);
    if (!spread)
        return lines;
    for (int slot = 1; slot <= spread->cards; ++slot) {
        const auto meaning = reading::positionMeaning(spread->code, slot, entry.record, content);
        // Slots count from 1 while slotCard and slotOrientation count from 0.
        const int number = entry.record.slotCard[slot - 1];
        const Card *card = content.card(number);
        // A card number missing from the content is shown as the bare number; a position without a
        // meaning leaves the heading empty and gives house 0. The four strings fill %1 to %4, and
        // the house is filled separately as a number into %5.
        lines << JournalWindow::tr("%1  %2\n      %3, %4, house %5")
                     .arg(ordinal(slot), meaning ? meaning->heading.simplified() : QString(),
                          card ? card->label() : QString::number(number),
                          entry.record.slotOrientation[slot - 1] == Orientation::Upright
                              ? JournalWindow::tr("upright")
                              : JournalWindow::tr("reversed"))
                     .arg(meaning ? meaning->house : 0);
    }
    return lines;
}

// Builds and lays out every part, wires it to the journal, sizes the window to the design and
// fills the list.
JournalWindow::JournalWindow(Journal &journal, bool largeLayout, Actions actions, QWidget *parent,
                             DelayTimerFactory timers, const Geometry &geometry)
    : QWidget(parent, Qt::Window), m_journal(journal), m_large(largeLayout),
      m_actions(std::move(actions)), m_geometry(geometry.neverShrunk())
{
    const auto pauseOver = [this] { keepNote(); };
    // A timer factory can be passed in; without one an event-loop timer is made. Either way the
    // pause's end runs keepNote.
    m_notePause = timers ? timers(pauseOver) : makeEventLoopTimer(pauseOver);
    setObjectName(QStringLiteral("ReadingJournal"));
    setWindowTitle(tr("Reading Journal"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(tr("The readings you have laid, newest first"));
    // The main window's letters, zoomed with it, and never smaller than the desktop's.
    QFont font = designFont(m_geometry, FontRole::Sans, kTextPoints);
    // Whichever point size is larger wins.
    font.setPointSizeF(std::max(font.pointSizeF(), QApplication::font().pointSizeF()));
    setFont(font);

    // Made without a parent, so it does not show itself as a window of its own; the layout below
    // takes it in.
    m_problem = new JournalNotice(m_journal, JournalNotice::Shows::AlsoWhyReadOnly);
    m_problem->setObjectName(QStringLiteral("JournalProblem"));

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("JournalSearch"));
    m_search->setPlaceholderText(tr("Search questions and notes"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("Search"));
    m_search->setAccessibleDescription(m_search->placeholderText());

    // Parented to the window, which owns it.
    m_model = new JournalListModel(this);
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("JournalList"));
    m_list->setAccessibleName(tr("Readings"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next part of the window; the arrow keys go through it.
    m_list->setTabKeyNavigation(false);
    m_list->setAlternatingRowColors(true);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Fixed row heights: the list does not measure ten thousand rows to lay them out.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Six pixels of room around the text of each row.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // The widest date the list shows, measured in the list's own font, plus a margin.
    m_list->setColumnWidth(
        0, m_list->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 16);
    // The spread column is fixed; the question column takes what is left.
    m_list->setColumnWidth(1, m_large ? 170 : 130);

    m_cards = new QPlainTextEdit;
    m_cards->setObjectName(QStringLiteral("JournalCards"));
    m_cards->setReadOnly(true);
    // A caret the arrow keys move, line by line, for screen readers to read from.
    m_cards->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Tab leaves the read-only cards box instead of being caught by it.
    m_cards->setTabChangesFocus(true);
    m_cards->setAccessibleName(tr("Cards of the reading"));
    m_note = new PlainTextBox;
    m_note->setObjectName(QStringLiteral("JournalNote"));
    m_note->setAccessibleName(tr("Note"));
    m_note->setPlaceholderText(tr("Your note on this reading"));
    m_note->setAccessibleDescription(tr("Kept with the reading as you type"));
    // The note stays a few lines tall, leaving the rest of the details to the cards.
    m_note->setMaximumHeight(m_large ? 90 : 48);
    // A note has no use for tab characters: Tab goes on to the buttons.
    m_note->setTabChangesFocus(true);
    // Speaks the journal's answers about the note.
    m_noteState = new SpokenStatus;
    m_noteState->setObjectName(QStringLiteral("JournalNoteState"));
    m_layAgain = button(QStringLiteral("LayAgain"), tr("Lay Again"),
                        tr("Put this reading back on the table as it was drawn"));
    m_delete = button(QStringLiteral("DeleteReading"), tr("Delete"),
                      tr("Remove this reading from the journal"));
    m_exportPdf = button(QStringLiteral("ExportPdf"), tr("Export PDF..."),
                         tr("Save the reading as a PDF file"));
    m_exportText = button(QStringLiteral("ExportText"), tr("Export Text..."),
                          tr("Save the reading as a plain text file"));
    QPushButton *closeButton =
        button(QStringLiteral("CloseJournal"), tr("Close"), tr("Close the reading journal"));
    m_patterns = button(QStringLiteral("JournalPatterns"), tr("Patterns..."),
                        tr("Show how the cards have fallen over your kept readings"));
    m_exportState = new SpokenStatus;
    m_exportState->setObjectName(QStringLiteral("JournalExportState"));

    auto *details = new QWidget;
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    auto *cardsLabel = new QLabel(tr("Cards"));
    cardsLabel->setBuddy(m_cards);
    detailsLayout->addWidget(cardsLabel);
    detailsLayout->addWidget(m_cards, 1);
    // Grows and shrinks with the same zoom as the rest of the window.
    m_cardPictures = new CardPictures(m_geometry);
    m_cardPictures->setObjectName(QStringLiteral("JournalCardPictures"));
    detailsLayout->addWidget(m_cardPictures);
    auto *noteLabel = new QLabel(tr("Note"));
    noteLabel->setBuddy(m_note);
    detailsLayout->addWidget(noteLabel);
    detailsLayout->addWidget(m_note);
    detailsLayout->addWidget(m_noteState);

    // Side by side on a large screen; one above the other on the small one.
    auto *splitter = new QSplitter(m_large ? Qt::Horizontal : Qt::Vertical);
    // Neither the list nor the details can be dragged away to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_list);
    splitter->addWidget(details);
    // The list takes three parts of any extra room to the details' two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_layAgain, m_delete, m_exportPdf, m_exportText, m_patterns})
        buttons->addWidget(b);
    // The stretch pushes Close to the far right, apart from the reading's buttons.
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_problem);
    layout->addWidget(m_search);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_exportState);

    // Tab follows the window as it reads: the search, the list, the reading's cards and its
    // note, then the buttons from left to right.
    QWidget *previous = m_search;
    // Each widget is set after the one before it, chaining the order from the search to Close.
    for (QWidget *next :
         std::initializer_list<QWidget *>{m_list, m_cards, m_note, m_layAgain, m_delete,
                                          m_exportPdf, m_exportText, m_patterns, closeButton}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // Enabled again when the journal's status changes and it is open.
    m_search->setEnabled(m_journal.isOpen());

    // Each keystroke lists again; refresh itself skips the work when neither the text nor the
    // journal's revision changed.
    connect(m_search, &QLineEdit::textChanged, this, &JournalWindow::refresh);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JournalWindow::showSelected);
    // A double click goes through the button's own click, so it takes the same path as pressing
    // Lay Again.
    connect(m_list, &QTableView::doubleClicked, m_layAgain, &QPushButton::click);
    connect(m_note, &QPlainTextEdit::textChanged, this, &JournalWindow::noteTyped);
    // Every answer about a note, whether written now or later from memory, comes here.
    connect(&m_journal, &Journal::noteWritten, this, &JournalWindow::noteKept);
    // A reading written from memory, or a journal that could be opened at last.
    connect(&m_journal, &Journal::readingsChanged, this, &JournalWindow::refresh);
    connect(&m_journal, &Journal::statusChanged, this, [this] {
        m_search->setEnabled(m_journal.isOpen());
        updateButtons();
    });
    // Ctrl+Q and the end of the session close the program without closing this window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &JournalWindow::keepNote);
    // The note is kept before the reading leaves; the window closes only when there is a reading
    // and an action to hand it to.
    connect(m_layAgain, &QPushButton::clicked, this, [this] {
        keepNote();
        if (const auto entry = selectedReading(); entry && m_actions.layAgain) {
            m_actions.layAgain(*entry);
            close();
        }
    });
    connect(m_delete, &QPushButton::clicked, this, &JournalWindow::askToDelete);
    connect(m_exportPdf, &QPushButton::clicked, this,
            [this] { chooseExportFile(ExportFormat::Pdf); });
    connect(m_exportText, &QPushButton::clicked, this,
            [this] { chooseExportFile(ExportFormat::Text); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_patterns, &QPushButton::clicked, this, &JournalWindow::openPatterns);

    // As large as the design gives, zoomed with the program, on a screen with room for it.
    placeWholeOnScreen(
        this, m_large ? QSize(m_geometry.twipsToPixels(14100), m_geometry.twipsToPixels(9300))
                      : QSize(m_geometry.twipsToPixels(11400), m_geometry.twipsToPixels(7500)));
    // Fills the list and, with readings there, selects the first.
    refresh();
}

JournalWindow::~JournalWindow()
{
    // A pause still running would otherwise lose what was typed last.
    keepNote();
}

// The pair of journal revision and search text says what the list now shows; the same pair with a
// reading shown means nothing needs to be read.
void JournalWindow::refresh()
{
    // What was typed goes to the journal before the list and the shown reading are read again.
    keepNote();
    const std::pair<quint64, QString> asked{m_journal.revision(), m_search->text()};
    const bool chosen = m_shown.has_value();
    const qint64 chosenId = chosen ? m_shown->id : 0;
    if (m_listed == asked && chosen) {
        // Nothing was written since (a reading laid waits in memory): the list and the choice
        // stay as they are.
        return;
    }
    bool read = true;
    auto readings = m_journal.list(asked.second, &read);
    // A failed read leaves m_listed unchanged, so the next refresh tries again.
    if (!read)
        return; // the list stays as it was; the journal says why it cannot be read
    m_listed = asked;
    // The patterns follow what was kept, not what is searched for.
    if (m_patternsWindow && m_patternsRevision != asked.first)
        m_patternsWindow->refresh();
    // Kept apart from m_listed, whose revision also moves with searches.
    m_patternsRevision = asked.first;
    // Equal lists mean no reset: the selection stays and the entry is reloaded, for a note may
    // have changed.
    if (readings == m_model->readings() && chosen) {
        // Nothing came or went: the list and the choice stay, the reading is read again.
        showSelected();
        return;
    }
    // Resetting and selecting emit selectionChanged; showSelected skips those while this is set
    // and runs once at the end.
    m_refreshing = true;
    m_model->setReadings(std::move(readings));
    const bool kept = chosen && selectReading(chosenId);
    // The reading shown before may be gone, deleted elsewhere or filtered out by the search; the
    // first row is chosen then.
    if (!kept && m_model->rowCount() > 0)
        m_list->selectRow(0);
    m_refreshing = false;
    showSelected();
}

// Only a window becoming active takes this path, not one losing activation.
void JournalWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Another copy of the program may have changed the journal while this window was behind
    // it: it is read again when it comes to the front, and only then (no watching while idle).
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // retry comes first, so a journal that can be opened by now is opened before it is asked
        // whether it changed.
        m_journal.retry();
        if (m_journal.changedElsewhere())
            refresh();
    }
}

void JournalWindow::hideEvent(QHideEvent *event)
{
    // The note is kept on every hide, including a close.
    keepNote();
    QWidget::hideEvent(event);
}

void JournalWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys no part of the window took. Escape closes it, the note kept on the way out.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab go on as Tab and Shift+Tab do, from any part.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        focusNextPrevChild(event->key() == Qt::Key_Tab &&
                           !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QWidget::keyPressEvent(event);
}

// Changes made by setNoteText, and typing with no reading shown, are not the user's note. Every
// keystroke restarts the pause, so the note is written kNotePause after the last one.
void JournalWindow::noteTyped()
{
    if (m_settingNote || !m_shown)
        return;
    m_noteChanged = true;
    m_notePause->start(kNotePause);
}

// Stops the pause in every case, so it cannot fire again for text already handed over.
void JournalWindow::keepNote()
{
    m_notePause->stop();
    if (!m_shown || !m_noteChanged)
        return;
    // Cleared before setNote, so an answer that comes at once finds nothing waiting and may put
    // the journal's version of the note in the box.
    m_noteChanged = false;
    // The answer comes through noteWritten, as for a note written later from memory.
    m_journal.setNote(*m_shown, m_note->toPlainText());
}

// Text already in the box is left alone, keeping the caret and the undo history.
void JournalWindow::setNoteText(const QString &text)
{
    if (m_note->toPlainText() == text)
        return;
    // So noteTyped does not take the change for typing.
    m_settingNote = true;
    m_note->setPlainText(text);
    m_note->moveCursor(QTextCursor::End);
    m_settingNote = false;
}

// Answers about a reading no longer shown are dropped.
void JournalWindow::noteKept(qint64 shownId, const KeptNote &kept)
{
    if (!m_shown || m_shown->id != shownId)
        return;
    switch (kept.how) {
    case KeptNote::How::Written:
        m_shown->note = kept.note;
        // A note changed elsewhere while nothing was typed here is shown as it is now.
        if (!m_noteChanged)
            setNoteText(kept.note);
        m_noteState->tell(tr("Note saved."));
        break;
    case KeptNote::How::Merged:
        m_shown->note = kept.note;
        if (!m_noteChanged)
            setNoteText(kept.note);
        m_noteState->tell(tr("This note had been changed in another copy of the program as "
                             "well: both are kept, the other one first."));
        break;
    case KeptNote::How::Restored:
        // The reading came back under a new id, which the next note and the list follow.
        m_shown->id = kept.id;
        m_shown->note = kept.note;
        m_noteState->tell(tr("This reading had been deleted in another copy of the program; "
                             "it is kept again, with your note."));
        // Once the choice that led here is done: the list then shows the reading again.
        QMetaObject::invokeMethod(this, &JournalWindow::refresh, Qt::QueuedConnection);
        break;
    case KeptNote::How::Waiting:
        m_noteState->tell(tr("Your note is kept here until the journal can write it."));
        break;
    case KeptNote::How::Refused:
        m_noteState->tell(tr("Your note cannot be kept: the journal is not available."));
        break;
    }
}

// A linear search by id; scrolling brings the selected row into view. Returns false when the id is
// not listed.
bool JournalWindow::selectReading(qint64 id)
{
    const auto &readings = m_model->readings();
    for (int row = 0; row < readings.size(); ++row) {
        if (readings[row].id == id) {
            m_list->selectRow(row);
            m_list->scrollTo(m_model->index(row, 0));
            return true;
        }
    }
    return false;
}

// The list holds summaries only; the whole entry is loaded from the journal by id. value() rather
// than indexing keeps an out-of-range row from reading past the list.
std::optional<JournalEntry> JournalWindow::selectedReading() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return m_journal.load(m_model->readings().value(rows.first().row()).id);
}

// Nothing is done during a refresh's reset; refresh calls it once when the selection is settled.
void JournalWindow::showSelected()
{
    if (m_refreshing)
        return;
    const auto entry = selectedReading();
    // The note of the reading shown before is kept before another one takes its place.
    if (m_shown && (!entry || entry->id != m_shown->id)) {
        keepNote();
        m_noteState->clearMessage();
    }
    const bool same = entry && m_shown && entry->id == m_shown->id;
    m_shown = entry;
    if (!entry) {
        m_cards->clear();
        setNoteText(QString());
        m_cardPictures->clear();
    } else {
        QStringList text;
        const Spread *spread = Content::builtIn().spread(entry->spreadType);
        text << entry->laidAt.toLocalTime().toString(QStringLiteral("d MMMM yyyy, HH:mm"));
        text << tr("%1, %2 card deck")
                    .arg(spread ? spread->title : QString())
                    .arg(entry->deckMode == DeckMode::FullDeck78 ? 78 : 22);
        if (!entry->question.isEmpty())
            text << tr("Question: %1").arg(entry->question.simplified());
        // An empty line sets the cards apart from the heading lines; the summary below is set
        // apart the same way.
        text << QString() << describeCards(*entry, Content::builtIn());
        if (!entry->summary.isEmpty())
            text << QString() << tr("Mireva sums up: %1").arg(entry->summary);
        m_cards->setPlainText(text.join(QLatin1Char('\n')));
        m_cardPictures->showReading(*entry, Content::builtIn());
        // The same reading read again keeps what is being typed (it has just been kept).
        if (!same || !m_noteChanged)
            setNoteText(entry->note);
    }
    updateButtons();
}

// Lay Again needs a selection; Delete also a journal that can be written; the note a journal that
// is open. Export also works with nothing selected when the table holds a reading.
void JournalWindow::updateButtons()
{
    const bool chosen = !m_list->selectionModel()->selectedRows().isEmpty();
    m_layAgain->setEnabled(chosen);
    m_delete->setEnabled(chosen && m_journal.access() == Journal::Access::Writable);
    m_note->setEnabled(chosen && m_journal.isOpen());
    const bool exportable = chosen || (m_actions.tableReading && m_actions.tableReading());
    m_exportPdf->setEnabled(exportable);
    m_exportText->setEnabled(exportable);
}

// The confirmation is made once and reused while it exists; it deletes itself when closed. Its
// text is set again each time, naming the reading selected now.
void JournalWindow::askToDelete()
{
    const auto entry = selectedReading();
    if (!entry)
        return;
    if (!m_confirmDelete) {
        m_confirmDelete = new QMessageBox(QMessageBox::Question, tr("Delete Reading"), QString(),
                                          QMessageBox::Yes | QMessageBox::No, this);
        m_confirmDelete->setObjectName(QStringLiteral("ConfirmDelete"));
        m_confirmDelete->setDefaultButton(QMessageBox::No);
        m_confirmDelete->setAttribute(Qt::WA_DeleteOnClose);
        // open() does not block; the answer comes here, and deleteSelected acts on the row
        // selected at that moment.
        connect(m_confirmDelete, &QMessageBox::finished, this, [this](int result) {
            if (result == QMessageBox::Yes)
                deleteSelected();
        });
    }
    const QString question = entry->question.simplified();
    m_confirmDelete->setText(
        tr("Delete the reading of %1 from the journal?")
            .arg(entry->laidAt.toLocalTime().toString(QStringLiteral("d MMMM yyyy, HH:mm"))));
    m_confirmDelete->setInformativeText(question.isEmpty() ? QString()
                                                           : tr("Question: %1").arg(question));
    m_confirmDelete->open();
}

// Removes the selected reading, lists again and selects the row that took its place.
void JournalWindow::deleteSelected()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int row = rows.first().row();
    // The note goes with its reading.
    m_notePause->stop();
    m_noteChanged = false;
    // On failure a warning says why, but the list is read again either way.
    if (!m_journal.remove(m_model->readings().value(row).id)) {
        auto *failed = new QMessageBox(
            QMessageBox::Warning, tr("Delete Reading"),
            tr("The reading could not be deleted now. %1").arg(m_journal.lastFailure()),
            QMessageBox::Ok, this);
        failed->setObjectName(QStringLiteral("DeleteFailed"));
        failed->setAttribute(Qt::WA_DeleteOnClose);
        failed->open();
    }
    m_model->setReadings(m_journal.list(m_search->text()));
    // The same row index is selected again, or the last row if the list got shorter: deleting row
    // 4 of 5 selects row 3.
    if (m_model->rowCount() > 0)
        m_list->selectRow(qMin(row, m_model->rowCount() - 1));
    showSelected();
    if (m_patternsWindow)
        m_patternsWindow->refresh();
}

// Made once as a child of this window and brought to the front on each call.
PatternsWindow *JournalWindow::openPatterns()
{
    if (!m_patternsWindow)
        m_patternsWindow = new PatternsWindow(m_journal, m_geometry, this);
    m_patternsWindow->show();
    m_patternsWindow->raise();
    m_patternsWindow->activateWindow();
    return m_patternsWindow;
}

PatternsWindow *JournalWindow::patternsWindow() const
{
    return m_patternsWindow;
}

// The selected reading, with the note as it stands in the box; without a selection, the reading on
// the table if the action gives one.
std::optional<JournalEntry> JournalWindow::readingToExport() const
{
    if (auto entry = selectedReading()) {
        // With the note as it stands in the box.
        entry->note = m_note->toPlainText();
        return entry;
    }
    return m_actions.tableReading ? m_actions.tableReading() : std::nullopt;
}

bool JournalWindow::exportReading(ExportFormat format, const QString &path)
{
    // The typed note is handed to the journal before the reading is written out.
    keepNote();
    const auto entry = readingToExport();
    // Without a reading or a path nothing is written and the caller is told false.
    if (!entry || path.isEmpty())
        return false;
    // m_large is passed on with the entry to snapshotOf.
    const ReadingSnapshot reading = snapshotOf(*entry, m_large);
    return format == ExportFormat::Pdf ? exportReadingPdf(reading, path)
                                       : exportReadingText(reading, path);
}

// Suggests a file name made from the reading's laid time, to the minute, and the format's suffix;
// the time pattern has no colons.
void JournalWindow::chooseExportFile(ExportFormat format)
{
    const auto entry = readingToExport();
    if (!entry)
        return;
    const bool pdf = format == ExportFormat::Pdf;
    const QString name =
        QStringLiteral("Tarot Reading %1.%2")
            .arg(entry->laidAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HHmm")),
                 pdf ? QStringLiteral("pdf") : QStringLiteral("txt"));
    // Not a nested event loop: the dialog and the rest of the program stay responsive.
    auto *dialog = new QFileDialog(this, pdf ? tr("Export PDF") : tr("Export Text"), QString(),
                                   pdf ? tr("PDF files (*.pdf)") : tr("Text files (*.txt)"));
    dialog->setObjectName(QStringLiteral("ExportFile"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("txt"));
    dialog->selectFile(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // fileSelected is emitted only when the user accepts a file; cancelling exports nothing.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, format](const QString &path) { exportChosen(format, path); });
    dialog->open();
}

void JournalWindow::exportChosen(ExportFormat format, const QString &path)
{
    // Success is spoken with the file's name and its folder in the platform's separators.
    if (exportReading(format, path)) {
        const QFileInfo file(path);
        m_exportState->tell(tr("The reading is saved as %1 in %2.")
                                .arg(file.fileName(), QDir::toNativeSeparators(file.path())));
        return;
    }
    // The message says it; the line keeps no word of an earlier export.
    m_exportState->clearMessage();
    auto *failed = new QMessageBox(
        QMessageBox::Warning, tr("Export"),
        tr("The reading could not be written whole to %1 (is the disk full, or the folder "
           "read-only?). A file that was there before is left as it was.")
            .arg(path),
        QMessageBox::Ok, this);
    failed->setObjectName(QStringLiteral("ExportFailed"));
    failed->setAttribute(Qt::WA_DeleteOnClose);
    failed->open();
}

} // namespace sorel
