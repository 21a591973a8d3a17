#pragma once

class QWidget;

namespace sorel {

class Content;
class PictureBox;
class TextBox;
struct CardOnShow;

// The boxes a layout shows a card's details in: the detail area of the large main window, or
// the card window of the small one. `alias` is null where label and alias share one line.
struct CardDetailBoxes {
    PictureBox *picture = nullptr;
    TextBox *label = nullptr;
    TextBox *alias = nullptr;
    TextBox *positive = nullptr;
    TextBox *reversed = nullptr;
    TextBox *heading = nullptr;
    TextBox *interpretation = nullptr;
    // The group that holds the text boxes, named for assistive tools after the card on show.
    QWidget *area = nullptr;
};

// Puts a card on show: its picture (turned over when it lies reversed), its name, alias and
// both attribute lines, the meaning of its position and its interpretation. The group is named
// after the card and its position and the keyboard moves to the interpretation, so that a
// screen reader announces all three.
void showCard(const CardDetailBoxes &boxes, const CardOnShow &shown, const Content &content);

// Empties the picture box: nothing to turn over, no Tab stop.
void clearCardPicture(PictureBox *picture);

} // namespace sorel
