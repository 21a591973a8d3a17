#pragma once

#include "mainwindow.h"

#include <array>

class QPushButton;

namespace sorel {

class ClickLabel;
class LineShape;
class PictureBox;
class TextBox;

// The main window of the large layout: question panel, button column, table and card details
// in one maximised window.
class Form99 : public MainWindow {
    Q_OBJECT
public:
    explicit Form99(Shell &shell);

    void Set_Defaults() override;
    void showMaximisedOnScreen();

    void ShowSingleCard() override;
    void Set_table() override;
    void FillCard();
    void shuffleAndLay() override;
    void slotClicked(int slot) override;
    void endReading() override;
    void Clear_Table();

    void Song2() override;
    void Stop_Audio() override;
    void readQuestion() override;
    void readCard();
    void giveOpinion();

    PictureBox *Picture7 = nullptr;
    QPushButton *Command19 = nullptr;
    TextBox *Text7 = nullptr;
    TextBox *Text5 = nullptr;
    TextBox *Text4 = nullptr;
    TextBox *Text3 = nullptr;
    TextBox *Text2 = nullptr;
    QPushButton *Command5 = nullptr;
    TextBox *Text20 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command20 = nullptr;
    PictureBox *Picture1 = nullptr;
    PictureBox *Picture2 = nullptr;
    PictureBox *Picture6 = nullptr;
    PictureBox *Picture4 = nullptr;
    TextBox *Text1 = nullptr;
    ClickLabel *Label24 = nullptr;
    ClickLabel *Label23 = nullptr;
    ClickLabel *Label16 = nullptr;
    ClickLabel *Label15 = nullptr;
    // Laid cards and their position labels, by position 1..13 (index 0 is position 1).
    std::array<PictureBox *, 13> slotImages{};
    std::array<ClickLabel *, 13> slotLabels{};

protected:
    void onBackgroundClick() override;
    void onBackgroundDoubleClick() override;
    void clearCardPicture() override;
    DetailView detailView() override;
    void prepareHeader() override;
    bool shuffleButtonShown() const override;
    void showSpreadTitle(const QString &title) override;

private:
    void createControls();
    void connectAudio();
    void connectSpeech();
    void musicOff();
    // The four marks of music and speech in the Audio Control menu.
    void setMarks(bool musicOn, bool musicOff, bool mirevaOn, bool mirevaOff);
};

} // namespace sorel
