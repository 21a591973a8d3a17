#pragma once

#include "core/displaymode.h"
#include "core/fontfamilies.h"
#include "core/geometry.h"

#include <QString>

#include <vector>

namespace sorel {

// The controls of a main window, by what they do. A layout has some of them.
enum class Control {
    // The question panel and what lies on it.
    QuestionPanel,
    Deck,
    QuestionBox,
    ThinkPrompt,
    ShufflePrompt,
    ShuffleButton,
    EndButton,
    // Mireva's and the music's buttons, and the hidden box that holds her last answer.
    PlayMusicButton,
    QuietButton,
    AnswerButton,
    ReadCardButton,
    ReadQuestionButton,
    // "Mireva Sums Up", where the layout has room for it.
    SumUpButton,
    AnswerBox,
    MirevaPanel,
    MirevaPanelLabel,
    // The table: the spread's title and the prompt to turn a card. The laid cards and their
    // position labels are placed by the spread; their rows only give their place in the stack.
    SpreadTitle,
    TurnPrompt,
    PositionLabels,
    LaidCards,
    // The card details under the table.
    CardPicture,
    DetailArea,
    CardLabel,
    PositiveLine,
    ReversedLine,
    PositionHeading,
    Interpretation,
    // Decoration and the boxes that only hold the hidden choices.
    Wagon,
    DeckChoiceBox,
    SpreadChoiceBox,
};

// A font of the design, by role and size in points.
struct FontSpec {
    FontRole role = FontRole::Sans;
    double points = 8.25;
    bool bold = false;
    bool italic = false;
};

// What a control lies on. The places of controls on a panel are counted from the panel's
// corner; those in the detail area from the window's, like the area itself.
enum class Parent { Window, QuestionPanel, MirevaPanel, DetailArea };

// One control of a layout: the name tests and tools find it by, where it stands (left, top,
// width, height in the layout's units), what it shows and its font.
struct ControlPlace {
    Control control;
    const char *name;
    double left = 0, top = 0, width = 0, height = 0;
    Parent parent = Parent::Window;
    // Caption or text, and what it is for, told to assistive tools.
    const char *text = nullptr;
    const char *description = nullptr;
    FontSpec font{};
    bool hidden = false;
    // A prompt whose leading blanks wrap inside it and push its words to the next line; a
    // second text follows after more blanks.
    int blanksBefore = 0;
    const char *secondText = nullptr;
    int blanksBetween = 0;
};

// A straight line of the window's drawing layer, in the layout's units.
struct LinePlace {
    const char *name;
    double x1, y1, x2, y2;
    bool highlight = false; // the selection colour rather than the title bars'
};

// Where everything of one layout of the main window stands, and the few ways the layouts differ
// beyond that. The controls are listed front to back: where two overlap, the earlier one covers
// the later one.
struct LayoutPlan {
    DisplayMode layout = DisplayMode::Large;
    LayoutScale scale = kTwips;
    const char *name = nullptr;  // the window's
    const char *title = nullptr; // its caption
    // The extent of the design, in the layout's units, for a window that is larger than its
    // design (the large layout's, maximised); 0 where the window is the design.
    double surfaceWidth = 0, surfaceHeight = 0;
    // The outer size of a window that is not maximised, in twips.
    double outerWidthTwips = 0, outerHeightTwips = 0;
    std::vector<ControlPlace> controls;
    std::vector<LinePlace> lines;
    // The controls in the order Tab visits them after the laid cards.
    std::vector<Control> tabOrder;

    // A laid card's size. The names of the laid cards and their labels are given by their rows,
    // "%1" standing for the number (13 .. 26 for the cards, skipping 17; 2 .. 14 for the labels).
    double cardWidth = 0, cardHeight = 0;
    // Each position's label stands right above its card, as wide as the card: every spread
    // leaves that much room above each of its cards, and the card's face stays whole.
    double labelHeight = 0;
    // The small layout's labels start the first nine positions with a blank (" 1st").
    bool labelsPadded = false;
    FontSpec labelFont{};

    // The card details show under the table rather than in a card window of their own.
    bool detailsOnTable = false;
    // Laying a reading hides the whole question panel rather than just the deck on it.
    bool layingHidesQuestionPanel = false;
    // A click on the window's background closes the information windows (rather than giving
    // Mireva's buttons back).
    bool backgroundClosesWindows = false;
    // The end button's caption from the first turned card on, for the rest of the run.
    const char *endCaptionAfterTurn = nullptr;

    const ControlPlace *place(Control control) const;
};

const LayoutPlan &layoutPlan(DisplayMode layout);

} // namespace sorel
