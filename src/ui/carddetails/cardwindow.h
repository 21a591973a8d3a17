#pragma once

#include "platform/character/agent.h"
#include "ui/carddetails/carddisplay.h"
#include "widgets/controls.h"

#include <QWidget>

class QPushButton;

namespace sorel {

class Shell;
class PictureBox;
class TextBox;

// The card window of the small layout: the details of the card on show. The main window
// writes into its detail boxes and hears of its buttons; the window itself only places itself,
// loads its own character, turns the picture over on a click and closes on a click.
class CardWindow : public ClickClosedWindow {
    Q_OBJECT
  public:
    // `owner` is the main window: the card window stays in front of it.
    CardWindow(Shell &shell, QWidget *owner);

    const CharacterRef &characterRef() const { return m_characterRef; }

    // The boxes the card on show is written into.
    CardDetailBoxes detailBoxes() const;
    // How the window shows the card's picture, known before a window is made: the faces of
    // the laid cards are read ahead at that size.
    static PictureBox::Showing pictureShowing(const Shell &shell);

  signals:
    void pictureClicked();
    void quietClicked();
    void readClicked();
    void yesNoClicked();
    // Emitted before the window goes, however it is closed.
    void closing();

  protected:
    // Every way of closing (a click on the background or a text box, the close box) is told,
    // and the window is unloaded.
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window, as a click does.
    void keyPressEvent(QKeyEvent *event) override;

  private:
    TextBox *m_cardLabel = nullptr;       // label
    TextBox *m_alias = nullptr;           // alias
    TextBox *m_positiveLine = nullptr;    // positive attributes
    TextBox *m_reversedLine = nullptr;    // reversed attributes
    TextBox *m_positionHeading = nullptr; // position heading
    TextBox *m_interpretation = nullptr;  // interpretation
    PictureBox *m_picture = nullptr;
    QWidget *m_detailArea = nullptr;
    QPushButton *m_quietButton = nullptr; // Mireva Quiet
    QPushButton *m_readButton = nullptr;  // Mireva Read
    QPushButton *m_yesNoButton = nullptr; // Ask a Yes / No Question

    void placeAndLoadCharacter();
    // Gives every control the name tests and tools find it by.
    void nameControls();

    Shell &m_shell;
    Agent m_agent;
    CharacterRef m_characterRef;
};

} // namespace sorel
