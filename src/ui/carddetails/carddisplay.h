#pragma once

#include <functional>

class QWidget;

namespace sorel {

class Content;
class PictureBox;
class TextBox;
struct ReadingState;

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

// Puts the reading's current card on show: its picture (turned over when it lies reversed),
// its header lines, the meaning of its position and its interpretation. The boxes are asked
// for each time, as the small layout's card window comes and goes; `beforeHeader`, when given,
// runs before every header is written (the large layout silences the character and shows its
// detail boxes then).
class CardDisplay {
  public:
    CardDisplay(ReadingState &state, const Content &content, std::function<CardDetailBoxes()> boxes,
                std::function<void()> beforeHeader = {});

    // A laid card just turned: everything its position gives it.
    void showTurnedCard(int slot) const;
    // A card looked up from the Cards menu: upright, with its general interpretation.
    void showLookedUpCard() const;

    void showPicture() const;
    void turnPictureOver() const;
    // Empties the picture box.
    void clearPicture() const;
    void showHeader() const;
    void showPositionMeaning(int slot) const;
    void showInterpretation() const;
    void showGeneralInterpretation() const;

  private:
    // Names the detail group after the card and its position and moves the keyboard focus to
    // the interpretation, so that a screen reader announces all three.
    void presentDetails() const;

    ReadingState &m_state;
    const Content &m_content;
    std::function<CardDetailBoxes()> m_boxes;
    std::function<void()> m_beforeHeader;
};

} // namespace sorel
