#pragma once

#include "ui/mainwindow/mainwindow.h"

#include <QPointer>

class QPushButton;

namespace sorel {

class ClickLabel;
class PictureBox;
class TextBox;
class CardWindow;

// The main window of the small layout, for screens that measure 800: question panel, table and
// character buttons; a card's details open in the separate card window.
class SmallMainWindow : public MainWindow {
    Q_OBJECT
  public:
    explicit SmallMainWindow(Shell &shell);
    ~SmallMainWindow() override;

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
    CardWindow *cardWindow() const;
    CardWindow *showCardWindow();

  protected:
    void closeSideWindows() override;
    void onBackgroundClick() override;
    CardDetailBoxes detailBoxes() override;
    void laySlot(int slot, const SpreadPlace &place) override;

  private:
    PictureBox *m_wagon = nullptr;
    TextBox *m_answer = nullptr;
    PictureBox *m_mirevaPanel = nullptr;
    ClickLabel *m_mirevaPanelLabel = nullptr;

    void createControls();
    // Gives every control the name tests and tools find it by.
    void nameControls();
    void connectAudio();
    void connectSpeech();
    void connectCardWindowButtons(CardWindow *window);
    // What the card window's buttons do first: silence her and the music, mark Music OFF.
    void silenceFromCardWindow();
    CardWindow *loadCardWindow();

    QPointer<CardWindow> m_cardWindow;
};

} // namespace sorel
