#pragma once

#include "ui/information/informationpage.h"
#include "widgets/controls.h"

#include <QWidget>

namespace sorel {

class PageText;
class Shell;

// A fixed page of coloured text on black that explains the program. It places itself for the
// layout the program started in, and any click on it closes it, as do Escape, Space and Enter.
// Its text is one document the keyboard is in, read line by line with the arrow keys.
class InformationWindow : public ClickClosedWindow {
    Q_OBJECT
  public:
    // `owner`, the main window when there is one, keeps the page in front of it.
    InformationWindow(const InformationPage &page, Shell &shell, QWidget *owner = nullptr);

    PageText *text() const { return m_text; }
    // Set once a close was accepted; the window is then only waiting to be deleted.
    bool isClosing() const { return m_closing; }

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void placeForLayout();

    const InformationPage &m_page;
    Shell &m_shell;
    PageText *m_text = nullptr;
    bool m_closing = false;
};

// Opens the named information window (FAQ, GD4, Form21, Form2, Form19, RHelp or GD2), or brings
// it forward when it is open already, and registers it with the shell so that the background
// click and shut-down close it. Returns null for an unknown name.
QWidget *showInformationWindow(Shell &shell, const QString &name);

} // namespace sorel
