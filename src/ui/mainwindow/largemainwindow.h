#pragma once

#include "mainwindow.h"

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

    PictureBox *Picture7 = nullptr;
    TextBox *Text7 = nullptr;
    TextBox *Text5 = nullptr;
    TextBox *Text4 = nullptr;
    TextBox *Text3 = nullptr;
    TextBox *Text2 = nullptr;
    QPushButton *Command5 = nullptr;
    TextBox *Text20 = nullptr;
    ClickLabel *Label16 = nullptr;
    ClickLabel *Label15 = nullptr;

protected:
    void onBackgroundClick() override;
    void onBackgroundDoubleClick() override;
    void clearCardPicture() override;
    CardDetailBoxes detailBoxes() override;
    void prepareHeader() override;
    void laySlot(int slot, const SpreadPlace &place) override;
    void showSpreadTitle(const QString &title) override;

private:
    void createControls();
    void connectAudio();
    void connectSpeech();
    void musicOff();
    void putLabelOnCard(int slot, const QPointF &card);
    // Music and Mireva on or off, as the Audio Control menu marks them.
    void setAudioState(bool musicOn, bool mirevaOn);
};

} // namespace sorel
