#pragma once

#include <QWidget>

namespace sorel {

class Shell;

// The black backdrop behind every window of the program. It takes no input. On X11 the window
// system paints it, so the program holds no picture of the screen's size for it.
class Backdrop : public QWidget {
    Q_OBJECT
  public:
    explicit Backdrop(Shell &shell);

    // Covers the whole screen.
    void showBackdrop();

    QPaintEngine *paintEngine() const override;

  protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    Shell &m_shell;
};

} // namespace sorel
