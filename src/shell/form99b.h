#pragma once

#include "mainwindow.h"

#include <array>

class QPushButton;

namespace sorel {

class ClickLabel;
class PictureBox;
class TextBox;

// The main window of the small layout, for screens that measure 800: question panel, table and
// character buttons; a card's details open in the separate card window.
class Form99b : public MainWindow {
    Q_OBJECT
public:
    explicit Form99b(Shell &shell);

    void Set_Defaults() override;
    void Controls_On();
    void Controls_Off();
    void showCentred();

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

private:
    void createControls();
};

} // namespace sorel
