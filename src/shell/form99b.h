#pragma once

#include "mainwindow.h"

#include <QPointer>

#include <array>

class QPushButton;

namespace sorel {

class ClickLabel;
class PictureBox;
class TextBox;
class Form5;

// The main window of the small layout, for screens that measure 800: question panel, table and
// character buttons; a card's details open in the separate card window.
class Form99b : public MainWindow {
    Q_OBJECT
public:
    explicit Form99b(Shell &shell);
    ~Form99b() override;

    void Set_Defaults() override;
    void Controls_On();
    void Controls_Off();
    void showCentred();

    void ShowSingleCard() override;
    void Set_table() override;
    void shuffleAndLay() override;
    void slotClicked(int slot) override;
    void endReading() override;
    void Clear_Table();

    void Song2() override;
    void Stop_Audio() override;
    void readQuestion() override;
    // The hidden "Mireva Read" of the main window, run from the card window.
    void readCard();
    void answerYesNo();
    // The card window, loaded (and shown) on demand; null while it is closed.
    Form5 *cardWindow() const;
    Form5 *showCardWindow();

    // Laid cards by position 1..13 (index 0 is position 1), each holding its label.
    std::array<PictureBox *, 13> slotPictures{};
    std::array<ClickLabel *, 13> slotLabels{};
    PictureBox *Picture5 = nullptr;
    TextBox *Text2 = nullptr;
    PictureBox *Picture9 = nullptr;
    ClickLabel *Label1 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command20 = nullptr;
    PictureBox *Picture6 = nullptr;
    PictureBox *Picture4 = nullptr;
    QPushButton *Command19 = nullptr;
    TextBox *Text1 = nullptr;
    ClickLabel *Label24 = nullptr;
    ClickLabel *Label23 = nullptr;
    PictureBox *Picture2 = nullptr;
    PictureBox *Picture1 = nullptr;

protected:
    void onBackgroundClick() override;
    DetailView detailView() override;
    bool shuffleButtonShown() const override;

private:
    void createControls();
    void connectAudio();
    void connectSpeech();
    void connectCardWindowButtons(Form5 *window);
    // What the card window's buttons do first: silence her and the music, mark Music OFF.
    void silenceFromCardWindow();
    Form5 *loadCardWindow();

    QPointer<Form5> m_form5;
};

} // namespace sorel
