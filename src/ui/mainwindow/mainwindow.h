#pragma once

#include "core/geometry.h"
#include "core/journal.h"
#include "core/readingstate.h"
#include "platform/character/agent.h"
#include "ui/carddetails/carddisplay.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QPushButton;

namespace sorel {

class ClickLabel;
class JournalWindow;
class ProgramMenus;
class Shell;
class Surface;
class SurfaceMargin;
class PictureBox;
class TextBox;
class Content;
struct Spread;
struct SpreadPlace;

// What the two layouts of the main window share: the menu bar, the reading state, the character
// reference, the hidden option buttons and the way the program ends. Each layout builds its
// own controls and runs its own copies of the procedures.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    ~MainWindow() override;

    bool isLargeLayout() const { return m_large; }

    // The window's load: character, default selections, cursor; the small layout also enables
    // its character buttons.
    void load();
    virtual void setDefaults() = 0;
    void quitProgram();

    // The card on show, in whichever detail boxes the layout has.
    const CardDisplay &cardDisplay() const { return m_cardDisplay; }
    virtual void showLookedUpCard() = 0;

    // The table.
    void clearSpreadChoice();
    // Lays the chosen spread's cards and hides the question prompts.
    void layTable();
    // Hides the laid cards and brings back the shuffle button.
    virtual void clearTable();
    virtual void shuffleAndLay() = 0;       // "Shuffle and Lay Cards"
    virtual void slotClicked(int slot) = 0; // a laid card or its label
    virtual void endReading() = 0;          // "End Reading"
    void chooseSpread(int spreadCode);
    void chooseDeck(DeckMode mode);
    // A card looked up from the Cards menu.
    void lookUpCard(int card);

    // Prints the last reading on the shell's printer; a failure is told in a message that
    // does not block.
    void printLastReading();

    // The reading journal. Every reading laid is kept in it at once.
    void openJournal();
    JournalWindow *journalWindow() const;
    // Puts a kept reading back on the table exactly as it was drawn, ending the one laid now.
    void layAgain(const JournalEntry &entry);
    // The reading laid last, as the journal keeps it; none before the first.
    const std::optional<JournalEntry> &lastReading() const { return m_lastReading; }

    // Music.
    virtual void playMusic() = 0;
    virtual void stopMusic() = 0;

    // Mireva: reading aloud and answers. What each layout's buttons do.
    virtual void readQuestion() = 0;

    // A menu item by its name, for tests and tools.
    QAction *action(const QString &name) const;
    const CharacterRef &characterRef() const { return m_characterRef; }
    ReadingState &state() { return m_state; }
    Surface *surface() const { return m_surface; }
    Shell &shell() const { return m_shell; }

    // The laid cards and their position labels, by position 1..13 (index 0 is position 1).
    const std::array<PictureBox *, 13> &laidCards() const { return m_laidCards; }
    const std::array<ClickLabel *, 13> &positionLabels() const { return m_positionLabels; }

  protected:
    MainWindow(Shell &shell, bool large);

    QRect place(double left, double top, double width, double height) const;
    // The question panel on `parent` and the deck lying on it, at the layout's places.
    void createQuestionPanel(QWidget *parent, const QRect &panel, const QRect &deck);
    // The box on the question panel that the question is typed into.
    void createQuestionBox(const QRect &box);
    // Builds the menu bar; the large layout also gets the Mireva ON/OFF items.
    void createMenus(bool withMirevaItems);
    // Sets the menus' check marks from the reading state.
    void showMarks();
    // Stacks controls so that the first of the list is in front.
    static void stackFrontToBack(const std::vector<QWidget *> &frontToBack);

    // Where the card on show is written: the detail area of the large layout or the card
    // window of the small one.
    virtual CardDetailBoxes detailBoxes() = 0;
    // Large layout: stop the character and show the detail boxes before a header is written.
    virtual void prepareHeader() {}
    // Moves the card of `slot` to its place on the table and shows it.
    virtual void laySlot(int slot, const SpreadPlace &place) = 0;
    // Clicks and keys on the laid cards, their labels and the shuffle and end buttons.
    void connectTable();
    // End Reading's return to the question: deck, prompts, an empty question box, shuffle.
    void showQuestionPanel();
    // Large layout: the spread's title over the table.
    virtual void showSpreadTitle(const QString &) {}
    // A laid card's accessible name: its position, and once turned the card and its
    // orientation ("3rd card, The Tower, reversed").
    void nameLaidCard(int slot, bool turned);
    // A control that lies under another shown one is no Tab stop.
    void updateCoveredControls();
    // Sets the Tab order to follow the list; hidden controls are passed over when tabbing.
    static void chainTabOrder(const std::vector<QWidget *> &order);
    // Keys that reach the menu items' commands without the menus.
    void createShortcuts();
    // Escape: closes the information windows and, in the small layout, the card window.
    virtual void closeSideWindows();
    void drawReading();
    const Content &content() const;

    virtual void onBackgroundClick() = 0;
    virtual void onBackgroundDoubleClick() {}
    // Large layout: menu commands that open windows or end the program first clear the card
    // picture on show.
    virtual void clearCardPicture() {}

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    Shell &m_shell;
    QPointer<QMessageBox> m_printFailure;
    QPointer<JournalWindow> m_journalWindow;
    std::optional<JournalEntry> m_lastReading;
    // Set while a kept reading is laid again: the draw takes it instead of shuffling.
    const JournalEntry *m_replay = nullptr;
    const bool m_large;
    const LayoutScale m_scale;
    ReadingState m_state;
    CardDisplay m_cardDisplay;
    Agent m_agent;
    CharacterRef m_characterRef;
    // What the controls lie on, and the black margin that keeps it in the window's middle.
    Surface *m_surface = nullptr;
    SurfaceMargin *m_margin = nullptr;

    ProgramMenus *m_menus = nullptr;

    // Controls both layouts have; their names for tests and tools are set where each layout
    // builds them.
    PictureBox *m_deckChoiceBox = nullptr;
    PictureBox *m_spreadChoiceBox = nullptr;
    PictureBox *m_deck = nullptr;
    PictureBox *m_questionPanel = nullptr;
    TextBox *m_question = nullptr;
    ClickLabel *m_thinkPrompt = nullptr;
    ClickLabel *m_shufflePrompt = nullptr;
    QPushButton *m_readTextButton = nullptr;
    QPushButton *m_readCardButton = nullptr;
    QPushButton *m_quietButton = nullptr;
    QPushButton *m_answerButton = nullptr;
    QPushButton *m_shuffleButton = nullptr; // "Shuffle and Lay Cards"
    QPushButton *m_endButton = nullptr;     // "End Reading"
    // Laid cards and their position labels, by position 1..13 (index 0 is position 1).
    std::array<PictureBox *, 13> m_laidCards{};
    std::array<ClickLabel *, 13> m_positionLabels{};
};

} // namespace sorel
