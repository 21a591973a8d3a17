#pragma once

#include "agent.h"
#include "controls.h"

#include <QWidget>

class QPushButton;

namespace sorel {

class Shell;
class PictureBox;
class TextBox;

// The card window of the small layout: the details of the card on show. The main window's
// procedures write into its controls; the window itself only places itself, loads its own
// character, turns the picture over on a click and closes on a click.
class CardWindow : public ClickClosedWindow {
    Q_OBJECT
public:
    // `owner` is the main window: the card window stays in front of it.
    CardWindow(Shell &shell, QWidget *owner);

    const CharacterRef &characterRef() const { return m_characterRef; }

    TextBox *Text3 = nullptr; // label
    TextBox *Text6 = nullptr; // alias
    TextBox *Text4 = nullptr; // positive attributes
    TextBox *Text7 = nullptr; // reversed attributes
    TextBox *Text2 = nullptr; // position heading
    TextBox *Text5 = nullptr; // interpretation
    PictureBox *Picture5 = nullptr;
    QPushButton *Command1 = nullptr; // Mireva Quiet
    QPushButton *Command2 = nullptr; // Mireva Read
    QPushButton *Command3 = nullptr; // Ask a Yes / No Question

    void stopCharacter() { m_characterRef.stop(); }

signals:
    void pictureClicked();
    // Emitted before the window goes, so the main window can enable its buttons.
    void closing();

protected:
    // Every way of closing (a click on the background or a text box, the close box) stops the
    // character, lets the main window enable its buttons again and unloads the window.
    void closeEvent(QCloseEvent *event) override;

private:
    void placeAndLoadCharacter();

    Shell &m_shell;
    Agent m_agent1;
    CharacterRef m_characterRef;
};

} // namespace sorel
