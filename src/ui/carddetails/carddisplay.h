#pragma once

#include <QString>

class QPixmap;
class QSize;
class QWidget;

namespace sorel {

class Content;
class PictureBox;
class TextBox;
struct Card;
struct CardOnShow;
enum class Orientation;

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

// A card and the way it lies, as a screen reader says it: "The Sun, upright".
QString cardAndWayUp(const Card &card, Orientation orientation);
// What a screen reader says of the card on show after its name: the position it lies in when
// `withPosition` ("3rd card."), the meaning of that position and its interpretation.
QString spokenDetails(const CardOnShow &shown, bool withPosition);

// Puts a card on show: its picture `face`, read for the picture box at the size it shows it in
// from a file of `faceFileSize` (turned over when it lies reversed; a null face, a picture that
// could not be read, leaves the picture shown before), its name, alias and both
// attribute lines, the meaning of its position and its interpretation. The group is named after
// the card, the way it lies and its position; the picture is named after the card and described
// by its position, the position's meaning and the interpretation, so that a screen reader
// given the focus on it says them all. The keyboard focus is left where it is: the window
// moves it once everything is in place.
void showCard(const CardDetailBoxes &boxes, const CardOnShow &shown, const Content &content,
              const QPixmap &face, const QSize &faceFileSize);

// Empties the picture box: nothing to turn over, no Tab stop.
void clearCardPicture(PictureBox *picture);

} // namespace sorel
