#include "ui/mainwindow/mainwindow.h"

#include "core/content.h"
#include "ui/mainwindow/programmenus.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include "core/reading.h"
#include "printing/printersink.h"
#include "printing/readingexport.h"
#include "printing/readingprinter.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/journal/journalwindow.h"
#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace sorel {

MainWindow::MainWindow(Shell &shell, bool large)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_shell(shell), m_large(large), m_scale(large ? kLargeWindowScale : kSmallWindowScale),
      m_cardDisplay(
          m_state, content(), [this] { return detailBoxes(); }, [this] { prepareHeader(); }),
      m_agent(shell.agents())
{
    m_surface = new Surface;
    m_surface->setObjectName(QStringLiteral("Surface"));
    m_margin = new SurfaceMargin(m_surface, this);
    m_margin->setObjectName(QStringLiteral("SurfaceMargin"));
    setCentralWidget(m_margin);
    connect(m_surface, &Surface::clicked, this, [this] { onBackgroundClick(); });
    connect(m_surface, &Surface::doubleClicked, this, [this] { onBackgroundDoubleClick(); });
}

MainWindow::~MainWindow() = default;

QRect MainWindow::place(double left, double top, double width, double height) const
{
    return m_shell.geometry().rect(m_scale, left, top, width, height);
}

void MainWindow::createQuestionPanel(QWidget *parent, const QRect &panel, const QRect &deck)
{
    m_questionPanel = new PictureBox(parent);
    describe(m_questionPanel, tr("Your question"),
             tr("Think of your question, type it if you like, then shuffle"));
    m_questionPanel->setGeometry(panel);

    m_deck = new PictureBox(m_questionPanel);
    describe(m_deck, tr("The deck"), tr("The tarot deck, face down"));
    m_deck->setGeometry(deck);
    m_deck->setPictureScale(m_shell.geometry().pictureScale());
    m_deck->loadPicture(QStringLiteral("Deck.png"));
}

void MainWindow::createQuestionBox(const QRect &box)
{
    m_question = new TextBox(m_questionPanel);
    describe(m_question, tr("Your question"),
             tr("Type the question you want to ask the cards (optional)"));
    m_question->setMultiLine(true, true);
    m_question->setBordered(true);
    m_question->setColours(QColor(0, 0, 0), colours::white);
    m_question->setFont(designFont(m_shell.geometry(), QStringLiteral("MS Sans Serif"), 8.25));
    m_question->setGeometry(box);
}

void MainWindow::load()
{
    runStep([this] { m_characterRef = loadCorvina(m_agent); });
    setDefaults();
    runStep(m_shell.shellSlots().cursorOnLoad);
}

void MainWindow::quitProgram()
{
    m_shell.shutDown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window has no close box; a close request from the window system ends the program
    // the same way Quit does.
    if (m_shell.isShuttingDown()) {
        event->accept();
        return;
    }
    event->ignore();
    quitProgram();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_menus)
        m_menus->fitCaptionsTo(width());
}

void MainWindow::stackFrontToBack(const std::vector<QWidget *> &frontToBack)
{
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
        (*it)->raise();
}

void MainWindow::createMenus(bool withMirevaItems)
{
    m_menus =
        new ProgramMenus(this, content(), withMirevaItems,
                         designFont(m_shell.geometry(), QStringLiteral("MS Sans Serif"), 8.25));
    connect(m_menus, &ProgramMenus::deckChosen, this, &MainWindow::chooseDeck);
    connect(m_menus, &ProgramMenus::spreadChosen, this, &MainWindow::chooseSpread);
    connect(m_menus, &ProgramMenus::cardChosen, this, &MainWindow::lookUpCard);
    connect(m_menus, &ProgramMenus::printChosen, this, &MainWindow::printLastReading);
    connect(m_menus, &ProgramMenus::journalChosen, this, &MainWindow::openJournal);
    // Information windows and Credits: the large layout first empties the card picture.
    connect(m_menus, &ProgramMenus::informationChosen, this, [this](const QString &window) {
        clearCardPicture();
        if (m_shell.shellSlots().showInformation)
            runStep([&] { m_shell.shellSlots().showInformation(m_shell, window); });
    });
    connect(m_menus, &ProgramMenus::pointerChosen, this, [this](PointerChoice pointer) {
        if (m_shell.shellSlots().setPointer)
            runStep([&] { m_shell.shellSlots().setPointer(pointer); });
    });
    connect(m_menus, &ProgramMenus::quitChosen, this, [this] {
        clearCardPicture();
        quitProgram();
    });
}

QAction *MainWindow::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void MainWindow::showMarks()
{
    m_menus->showMarks(m_state);
}

void MainWindow::connectTable()
{
    for (int i = 0; i < 13; ++i) {
        const int slot = i + 1;
        // Laid cards can be turned from the keyboard too, in slot order.
        m_laidCards[i]->setPressable(true);
        m_laidCards[i]->setAccessibleDescription(tr("Press to turn this card and read it"));
        nameLaidCard(slot, false);
        if (i > 0)
            setTabOrder(m_laidCards[i - 1], m_laidCards[i]);
        connect(m_laidCards[i], &PictureBox::clicked, this, [this, slot] { slotClicked(slot); });
        connect(m_positionLabels[i], &ClickLabel::clicked, this,
                [this, slot] { slotClicked(slot); });
    }
    connect(m_shuffleButton, &QPushButton::clicked, this, &MainWindow::shuffleAndLay);
    connect(m_endButton, &QPushButton::clicked, this, &MainWindow::endReading);
}

void MainWindow::nameLaidCard(int slot, bool turned)
{
    if (slot < 1 || slot > 13)
        return;
    QString name = tr("%1 card").arg(reading::positionName(slot));
    const Card *card = turned ? content().card(m_state.record.slotCard[slot - 1]) : nullptr;
    if (!card)
        name += tr(", face down");
    else if (m_state.record.slotOrientation[slot - 1] == 2)
        name += tr(", %1, reversed").arg(card->name);
    else
        name += tr(", %1").arg(card->name);
    m_laidCards[slot - 1]->setAccessibleName(name);
}

void MainWindow::updateCoveredControls()
{
    // "End Reading" and "Shuffle and Lay Cards" share one place; only the one in front is
    // reached with Tab.
    m_endButton->setFocusPolicy(m_shuffleButton->isHidden() ? Qt::StrongFocus : Qt::NoFocus);
}

void MainWindow::chainTabOrder(const std::vector<QWidget *> &order)
{
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void MainWindow::createShortcuts()
{
    auto shortcut = [this](const QKeySequence &keys, Qt::ShortcutContext context, auto run) {
        auto *s = new QShortcut(keys, this);
        s->setContext(context);
        connect(s, &QShortcut::activated, this, run);
    };
    auto trigger = [this](const char *name) {
        return [this, name] {
            if (QAction *item = action(QString::fromLatin1(name)))
                item->trigger();
        };
    };
    shortcut(QKeySequence(Qt::Key_F1), Qt::ApplicationShortcut, trigger("Program_Help_Text"));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), Qt::ApplicationShortcut, trigger("Print_Reading"));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), Qt::ApplicationShortcut, trigger("Quit"));
    shortcut(QKeySequence(Qt::Key_Escape), Qt::WindowShortcut, [this] { closeSideWindows(); });
}

void MainWindow::closeSideWindows()
{
    m_shell.closeInformationWindows();
}

void MainWindow::layTable()
{
    for (PictureBox *card : m_laidCards)
        card->hide();
    m_thinkPrompt->hide();
    m_shufflePrompt->hide();
    m_question->hide();
    const auto places = reading::laidPlaces(m_state, content());
    for (const auto &[slot, at] : places) {
        nameLaidCard(slot, false);
        laySlot(slot, at);
    }
    m_state.table = TableShows::Reading;
    m_shuffleButton->hide();
    m_endButton->show();
    updateCoveredControls();
    // The keyboard starts on the first card of the spread.
    if (!places.empty())
        m_laidCards[places.front().first - 1]->setFocus(Qt::OtherFocusReason);
    else
        m_endButton->setFocus(Qt::OtherFocusReason);
}

void MainWindow::clearTable()
{
    for (PictureBox *card : m_laidCards)
        card->hide();
    m_endButton->hide();
    m_shuffleButton->show();
    updateCoveredControls();
    m_state.table = TableShows::Question;
}

void MainWindow::showQuestionPanel()
{
    m_deck->show();
    m_thinkPrompt->show();
    m_question->clear();
    m_question->show();
    m_shufflePrompt->show();
    m_shuffleButton->show();
    updateCoveredControls();
    m_shuffleButton->setFocus(Qt::OtherFocusReason);
}

void MainWindow::chooseDeck(DeckMode mode)
{
    m_state.deckMode = mode;
    showMarks();
}

void MainWindow::clearSpreadChoice()
{
    m_state.spreadChosen = false;
    showMarks();
}

void MainWindow::chooseSpread(int spreadCode)
{
    // No change of spread while a reading is laid or a looked-up card is on show.
    if (m_state.table != TableShows::Question)
        return;
    const Spread *spread = content().spread(spreadCode);
    if (!spread)
        return;
    m_state.spreadType = spread->code;
    m_state.spreadChosen = true;
    showMarks();
    showSpreadTitle(spread->title);
}

void MainWindow::printLastReading()
{
    // Without a printer the sink refuses every line and nothing is printed; the user hears of
    // it in a message that does not hold up the reading.
    const auto printer = m_shell.makePrinter();
    printer->setPageFrame(m_lastReading
                              ? pageFrameFor(m_lastReading->laidAt, m_lastReading->question)
                              : pageFrameFor(QDateTime::currentDateTime(), QString()));
    if (printReading(m_state, isLargeLayout(), *printer))
        return;
    if (!m_printFailure) {
        m_printFailure = new QMessageBox(
            QMessageBox::Warning, tr("Print Reading"),
            tr("The reading could not be printed. Check that a printer is set up, switched on "
               "and accepting print jobs, then try again."),
            QMessageBox::Ok, this);
        m_printFailure->setObjectName(QStringLiteral("PrintFailed"));
        m_printFailure->setWindowModality(Qt::NonModal);
        m_printFailure->setAttribute(Qt::WA_DeleteOnClose);
        m_printFailure->setAccessibleName(tr("Printing failed"));
        m_printFailure->setAccessibleDescription(m_printFailure->text());
    }
    m_printFailure->show();
    m_printFailure->raise();
}

const Content &MainWindow::content() const
{
    return Content::builtIn();
}

void MainWindow::lookUpCard(int card)
{
    m_state.currentCard = card;
    showLookedUpCard();
}

void MainWindow::drawReading()
{
    if (m_replay) {
        restoreEntry(m_state, *m_replay);
        m_lastReading = *m_replay;
        return;
    }
    reading::shuffle(m_state, m_shell.random(), m_shell.clock());
    // Without a spread nothing is laid, so there is nothing to keep.
    if (!m_state.spreadChosen)
        return;
    JournalEntry entry =
        entryFromState(m_state, m_question->typedText(), QDateTime::currentDateTime());
    // Never waits for the file: a reading it cannot take now is written later.
    entry.id = m_shell.journal().save(entry).id.value_or(0);
    m_lastReading = entry;
    if (m_journalWindow)
        m_journalWindow->refresh();
}

void MainWindow::openJournal()
{
    if (!m_journalWindow) {
        JournalWindow::Actions actions;
        actions.layAgain = [this](const JournalEntry &entry) { layAgain(entry); };
        actions.tableReading = [this]() -> std::optional<JournalEntry> {
            if (m_state.table != TableShows::Reading)
                return std::nullopt;
            return m_lastReading;
        };
        m_journalWindow = new JournalWindow(m_shell.journal(), m_large, actions, this);
        m_journalWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_shell.registerWindow(m_journalWindow->objectName(), m_journalWindow);
    }
    m_journalWindow->show();
    m_journalWindow->raise();
    m_journalWindow->activateWindow();
}

JournalWindow *MainWindow::journalWindow() const
{
    return m_journalWindow;
}

void MainWindow::layAgain(const JournalEntry &entry)
{
    const JournalEntry kept = entry; // the journal window may go while the table is laid
    const Spread *spread = content().spread(kept.spreadType);
    if (!spread)
        return;
    if (m_state.table != TableShows::Question)
        endReading();
    chooseDeck(kept.deckMode);
    chooseSpread(kept.spreadType);
    m_replay = &kept;
    shuffleAndLay();
    m_replay = nullptr;
}

} // namespace sorel
