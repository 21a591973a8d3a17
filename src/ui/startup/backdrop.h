#pragma once

#include <QWidget>

namespace sorel {

class Shell;

// The black backdrop behind every window of the program. It takes no input.
class Backdrop : public QWidget {
    Q_OBJECT
  public:
    explicit Backdrop(Shell &shell);

    // Covers the whole screen.
    void showBackdrop();

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    Shell &m_shell;
};

} // namespace sorel
