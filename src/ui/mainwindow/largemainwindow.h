#pragma once

#include "ui/mainwindow/mainwindow.h"

class QPushButton;

namespace sorel {

class ClickLabel;
class LineShape;
class PictureBox;
class TextBox;

// The main window of the large layout: question panel, button column, table and card details
// in one maximised window.
class LargeMainWindow : public MainWindow {
    Q_OBJECT
  public:
    explicit LargeMainWindow(Shell &shell);

    void setDefaults() override;
    void showMaximisedOnScreen();

    void showLookedUpCard() override;
    void clearTable() override;
    void shuffleAndLay() override;
    void slotClicked(int slot) override;
    void endReading() override;

    void playMusic() override;
    void stopMusic() override;
    void readQuestion() override;
    void readCard();
    void giveOpinion();

  protected:
    void onBackgroundClick() override;
    void onBackgroundDoubleClick() override;
    void clearCardPicture() override;
    CardDetailBoxes detailBoxes() override;
    void prepareHeader() override;
    void laySlot(int slot, const SpreadPlace &place) override;
    void showSpreadTitle(const QString &title) override;

  private:
    PictureBox *m_cardPicture = nullptr;
    TextBox *m_reversedLine = nullptr;
    TextBox *m_interpretation = nullptr;
    TextBox *m_positiveLine = nullptr;
    TextBox *m_cardLabel = nullptr;
    TextBox *m_positionHeading = nullptr;
    QPushButton *m_playMusicButton = nullptr;
    TextBox *m_opinion = nullptr;
    ClickLabel *m_spreadTitle = nullptr;
    ClickLabel *m_turnPrompt = nullptr;
    QWidget *m_detailArea = nullptr;
    // The lines that frame the button column and the card details.
    std::array<QWidget *, 4> m_frameLines{};

    void createControls();
    // Gives every control the name tests and tools find it by.
    void nameControls();
    void connectAudio();
    void connectSpeech();
    void musicOff();
    void putLabelOnCard(int slot, const QPointF &card);
    // Music and Mireva on or off, as the Audio Control menu marks them.
    void setAudioState(bool musicOn, bool mirevaOn);
};

} // namespace sorel
