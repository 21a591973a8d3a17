#pragma once

#include "platform/character/agent.h"

#include <QWidget>

#include <array>

class QTimer;

namespace sorel {

class Shell;
class PictureBox;
class ClickLabel;

// The title splash: shown over the backdrop for five seconds while the intro music starts and
// the character comes on screen; then it hands over to the main window.
class Splash : public QWidget {
    Q_OBJECT
  public:
    explicit Splash(Shell &shell);

    // The splash's load sequence. Every step ignores errors.
    void load();

    PictureBox *titlePanel() const { return m_titlePanel; }
    const CharacterRef &characterRef() const { return m_characterRef; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void placeTitlePanel();
    // Gives every control the name tests and tools find it by.
    void nameControls();

    Shell &m_shell;
    Agent m_agent;
    CharacterRef m_characterRef;
    PictureBox *m_background = nullptr;
    PictureBox *m_titlePanel = nullptr;
    // "Sorel Tarot", "Orvanel", "Mireva Edition", the version and "Loading...".
    std::array<ClickLabel *, 5> m_titleLines{};
    QTimer *m_handOverTimer = nullptr;
};

} // namespace sorel
