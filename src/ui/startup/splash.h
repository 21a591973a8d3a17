#pragma once

#include "platform/character/agent.h"

#include <QWidget>

class QTimer;

namespace sorel {

class Shell;
class PictureBox;

// The title splash: shown over the backdrop for five seconds while the intro music starts and
// the character comes on screen; then it hands over to the main window.
class Splash : public QWidget {
    Q_OBJECT
  public:
    explicit Splash(Shell &shell);

    // The splash's load sequence. Every step ignores errors.
    void load();

    PictureBox *titlePanel() const { return m_picture2; }
    const CharacterRef &characterRef() const { return m_characterRef; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void placeTitlePanel();

    Shell &m_shell;
    Agent m_agent1;
    CharacterRef m_characterRef;
    PictureBox *m_picHolder = nullptr;
    PictureBox *m_picture2 = nullptr;
    QTimer *m_timer1 = nullptr;
};

} // namespace sorel
