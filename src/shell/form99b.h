#pragma once

#include "mainwindow.h"

#include <QPointer>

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

    void setDefaults() override;
    void enableMirevaButtons();
    void disableMirevaButtons();
    void showCentred();

    void showLookedUpCard() override;
    void shuffleAndLay() override;
    void slotClicked(int slot) override;
    void endReading() override;

    void playMusic() override;
    void stopMusic() override;
    void readQuestion() override;
    // The hidden "Mireva Read" of the main window, run from the card window.
    void readCard();
    void answerYesNo();
    // The card window, loaded (and shown) on demand; null while it is closed.
    Form5 *cardWindow() const;
    Form5 *showCardWindow();

    PictureBox *Picture5 = nullptr;
    TextBox *Text2 = nullptr;
    PictureBox *Picture9 = nullptr;
    ClickLabel *Label1 = nullptr;

protected:
    void onBackgroundClick() override;
    DetailView detailView() override;
    void laySlot(int slot, const SpreadPlace &place) override;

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
