#pragma once

#include "platform/character/agent.h"
#include "platform/character/speechplayer.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace sorel {

class CharacterData;
class FigureWindow;
class SpeechEngine;
class WordBalloon;

// A loaded character: her figure on the desktop, her word balloon and her voice. She is on
// screen from show() until the last holder lets go of her.
class Character : public QObject, public AgentCharacter {
    Q_OBJECT
  public:
    Character(const QString &id, std::unique_ptr<CharacterData> data,
              std::shared_ptr<SpeechEngine> engine);
    ~Character() override;

    void setLanguageID(int languageId) override;
    int width() const override;
    void setWidth(int width) override;
    int height() const override;
    void setHeight(int height) override;
    void moveTo(int x, int y) override;
    void show() override;
    void standInFrontOf(QWidget *window) override;
    void speak(const QString &text) override;
    void stop() override;

    FigureWindow *figure() const { return m_figure.get(); }
    WordBalloon *balloon() const { return m_balloon.get(); }
    SpeechPlayer *speech() { return &m_speech; }

  private:
    bool placeBalloon();
    void startSentence(const QString &sentence);

    std::shared_ptr<const CharacterData> m_data;
    std::unique_ptr<FigureWindow> m_figure;
    std::unique_ptr<WordBalloon> m_balloon;
    // Declared after the windows so that it goes first: nothing she still says reaches them as
    // they go, and its output ends her sound.
    SpeechPlayer m_speech;
    QTimer m_linger;
};

} // namespace sorel
