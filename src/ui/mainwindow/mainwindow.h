#pragma once

#include "core/readingsession.h"
#include "core/soundcontrol.h"
#include "platform/character/agent.h"
#include "ui/carddetails/carddisplay.h"
#include "ui/mainwindow/layoutplan.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QPrinter;
class QPushButton;

namespace sorel {

class CardWindow;
class ClickLabel;
class JournalNotice;
class JournalWindow;
class PictureBox;
class ProgramMenus;
class Shell;
class Surface;
class SurfaceMargin;
class TextBox;

// The main window: the question panel, the table the cards are laid on, the buttons of Mireva
// and the music, the menus and, in the large layout, the card details. It shows the reading
// session and the sound control and forwards what the user does to them; both layouts run the
// same code and differ in where their controls stand (their plans) and in where a card's
// details show: under the table, or in the card window.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(Shell &shell, DisplayMode layout);
    ~MainWindow() override;

    // Starts reading the pictures a window of this layout shows from the start, each on a
    // thread of its own, so that they are read by the time it is made.
    static void prefetchPictures(const Shell &shell, DisplayMode layout);

    bool isLargeLayout() const { return m_plan.layout == DisplayMode::Large; }
    const LayoutPlan &plan() const { return m_plan; }
    ReadingSession &session() { return *m_session; }
    SoundControl &sound() { return *m_sound; }

    // The window's load: Mireva taken into the window's own reference, the menus' marks, the
    // pointer.
    void load();
    // Large layout: maximised on the screen; small layout: centred, at its design size.
    void showOnScreen();
    void quitProgram();

    // A control by what it does; null where the layout has none.
    QWidget *control(Control control) const;
    // A menu item by its name, for tests and tools.
    QAction *action(const QString &name) const;
    const CharacterRef &characterRef() const { return m_characterRef; }
    Surface *surface() const { return m_surface; }
    Shell &shell() const { return m_shell; }
    // The laid cards and their position labels, by position 1..13 (index 0 is position 1).
    const std::array<PictureBox *, 13> &laidCards() const { return m_laidCards; }
    const std::array<ClickLabel *, 13> &positionLabels() const { return m_positionLabels; }

    // The small layout's card window, made when first shown; null while it is closed.
    CardWindow *cardWindow() const;
    CardWindow *showCardWindow();

    // Prints the reading laid last, on the printer the user chooses in the print dialog; a
    // failure is told in a message that does not block.
    void printLastReading();
    // Shows the pages of the reading laid last as they will be printed.
    void previewLastReading();
    // The reading journal, made when first opened.
    void openJournal();
    JournalWindow *journalWindow() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void createControls();
    QWidget *createControl(const ControlPlace &place);
    void createLaidCards();
    // Text boxes grow where their fonts need more room than the design gives them.
    void fitTextBoxes();
    void createMenus();
    void connectControls();
    void connectSession();
    void createShortcuts();
    void stackFrontToBack();
    void chainTabOrder();
    QRect place(double left, double top, double width, double height) const;
    QFont font(const FontSpec &spec) const;
    QPushButton *button(Control control) const;
    TextBox *textBox(Control control) const;
    PictureBox *picture(Control control) const;
    ClickLabel *label(Control control) const;
    CardDetailBoxes detailBoxes();

    // What the session tells.
    void showLaidReading();
    void showCardOnShow();
    void showEndedReading();
    void showMarks();
    void showMirevaButtons();
    void showSumUp();

    void layCard(int slot, const SpreadPlace &at);
    // Turns a laid card face down.
    void showBack(PictureBox *card);
    // The faces of the laid cards are read ahead, on threads of their own, at the size the
    // card on show is drawn in: turning a card then only shows its picture.
    void readFacesAhead();
    void forgetFacesReadAhead();
    // Moves the focus from the laid card of `fromSlot` to the next (Right, Down) or previous
    // (Left, Up) one in the spread's order, or to the first (Home) or last (End); false for
    // another key.
    bool walkLaidCards(int fromSlot, int key);
    // A laid card's accessible name: its position, and once turned the card and its
    // way up ("3rd card, The Tower, reversed").
    void nameLaidCard(int slot);
    // A control that lies under another shown one is no Tab stop.
    void updateCoveredControls();
    void onBackgroundClick();
    // Escape: closes the information windows and the card window.
    void closeSideWindows();
    // Commands that open windows or end the program first empty the card picture on show.
    void clearCardPicture();
    void showInformation(const QString &window);
    CardWindow *loadCardWindow();
    // The reading journal, opened when first needed, with its notice under the table.
    Journal &journal();
    // Prints the reading now on show in the session on `printer`, or tells why it could not.
    void printOn(QPrinter *printer);
    void tellPrintFailed();
    // The printer the print dialog and the preview set up; kept, so that the user's choices
    // stay for the next print.
    QPrinter &dialogPrinter();

    Shell &m_shell;
    const LayoutPlan &m_plan;
    std::unique_ptr<ReadingSession> m_session;
    std::unique_ptr<Voice> m_voice;
    std::unique_ptr<SoundControl> m_sound;
    Agent m_agent;
    CharacterRef m_characterRef;
    // What the controls lie on, and the black margin that keeps it in the window's middle.
    Surface *m_surface = nullptr;
    SurfaceMargin *m_margin = nullptr;
    ProgramMenus *m_menus = nullptr;
    std::map<Control, QWidget *> m_controls;
    std::vector<QWidget *> m_lines;
    std::array<PictureBox *, 13> m_laidCards{};
    std::array<ClickLabel *, 13> m_positionLabels{};
    std::vector<QString> m_facesReadAhead;
    QPointer<CardWindow> m_cardWindow;
    QPointer<QMessageBox> m_printFailure;
    std::unique_ptr<QPrinter> m_dialogPrinter;
    QPointer<JournalWindow> m_journalWindow;
    QPointer<JournalNotice> m_journalNotice;
};

} // namespace sorel
