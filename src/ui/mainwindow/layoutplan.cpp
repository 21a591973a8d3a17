/*
 * Builds the two fixed plans of the main window, large and small, and hands them out by display
 * mode. largePlan and smallPlan each fill one LayoutPlan with the window's name and caption, its
 * scale, its controls listed front to back, its lines, its tab order, its card sizes and the flags
 * that set the layouts apart. layoutPlan builds both plans once and returns a reference to one of
 * them; place then finds a control's row in that plan. The texts are only marked for translation
 * here, so whoever shows them must translate them in the "sorel::MainWindow" context.
 */
#include "ui/mainwindow/layoutplan.h"

#include <QCoreApplication>

namespace sorel {

namespace {

// QT_TRANSLATE_NOOP hands back the same literal and only marks it for the translation extractor.
// The macro is undefined after smallPlan, so it reaches no further than the two plans.
#define TEXT(text) QT_TRANSLATE_NOOP("sorel::MainWindow", text)

// Fonts shared by both plans. The fields run in FontSpec's order (role, points, bold, italic), so
// kTitle is a bold italic serif at 15.75 points.
constexpr FontSpec kSans{FontRole::Sans, 8.25};
constexpr FontSpec kSansBold{FontRole::Sans, 8.25, true};
constexpr FontSpec kTitle{FontRole::Serif, 15.75, true, true};
constexpr FontSpec kPrompt{FontRole::Sans, 9.75, true};

// Gives the large layout a design of 15300 x 10960 units inside a maximised window. It has a
// button column framed by lines, the question panel on the right, and the card details along the
// bottom.
LayoutPlan largePlan()
{
    LayoutPlan plan;
    plan.layout = DisplayMode::Large;
    plan.scale = kLargeWindowScale;
    plan.name = "Form99";
    plan.title = TEXT("Sorel Tarot - Orvanel - Mireva Edition v.9.0");
    // The design reaches to the right and bottom edges of the card details.
    plan.surfaceWidth = 15300;
    plan.surfaceHeight = 10960;
    // The one description shared by the five detail boxes. Each of their rows ends in true, so
    // they all start hidden.
    const char *detail = TEXT("One of the details of the card on show");
    // Rows sharing a spot overlap: ShuffleButton and EndButton both sit at 6480,3120, and
    // ReadCardButton and ReadQuestionButton at 6480,2400. Where both show, the earlier row covers
    // the later one. The PositionLabels and LaidCards rows carry only a name pattern. Because
    // LaidCards comes last, the laid cards lie behind every other control.
    plan.controls = {
        {Control::CardPicture, "Picture7", 6240, 3960, 2655, 4335, Parent::Window,
         TEXT("No card on show"), TEXT("The picture of the card on show; press to turn it over")},
        {Control::ShuffleButton, "Command19", 6480, 3120, 2175, 495, Parent::Window,
         TEXT("Shuffle and Lay Cards"), TEXT("Shuffle the deck and lay the cards of the spread"),
         kSansBold},
        {Control::DetailArea, "CardDetails", 0, 8460, 15300, 2500, Parent::Window,
         TEXT("Card details"),
         TEXT("The card on show: its name, attributes, position and interpretation")},
        // The detail boxes overlap a little; the reversed line lies over the positive one.
        {Control::ReversedLine, "Text7", 240, 9360, 14895, 375, Parent::DetailArea,
         TEXT("Reversed attributes"), detail, kSansBold, true},
        {Control::Interpretation, "Text5", 240, 10080, 14895, 735, Parent::DetailArea,
         TEXT("Interpretation"), detail, kSansBold, true},
        {Control::PositiveLine, "Text4", 240, 9120, 14895, 375, Parent::DetailArea,
         TEXT("Positive attributes"), detail, kSansBold, true},
        {Control::CardLabel, "Text3", 240, 8520, 15015, 375, Parent::DetailArea, TEXT("Card name"),
         detail, kTitle, true},
        {Control::PositionHeading, "Text2", 240, 9720, 14895, 375, Parent::DetailArea,
         TEXT("Meaning of the position"), detail, kSansBold, true},
        {Control::PlayMusicButton, "Command5", 6480, 240, 2175, 495, Parent::Window,
         TEXT("Play Music"), TEXT("Play the background music"), kSansBold},
        {Control::AnswerBox, "Text20", 0, 7440, 255, 285, Parent::Window, TEXT("Mireva's opinion"),
         nullptr, kSans, true},
        {Control::AnswerButton, "Command4", 6480, 1680, 2175, 495, Parent::Window,
         TEXT("Mireva's Opinion"), TEXT("Mireva answers the question you are thinking of"),
         kSansBold},
        {Control::QuietButton, "Command3", 6480, 960, 2175, 495, Parent::Window,
         TEXT("Music and Speech Off"), TEXT("Stop the music and Mireva's speech"), kSansBold},
        {Control::ReadCardButton, "Command2", 6480, 2400, 2175, 495, Parent::Window,
         TEXT("Mireva Reads Card"), TEXT("Mireva reads the card on show aloud"), kSansBold},
        {Control::ReadQuestionButton, "Command1", 6480, 2400, 2175, 495, Parent::Window,
         TEXT("Mireva Reads Text"), TEXT("Mireva reads your question aloud"), kSansBold},
        {Control::EndButton, "Command20", 6480, 3120, 2175, 495, Parent::Window,
         TEXT("End Reading"), TEXT("Clear the table for a new reading"), kSansBold},
        // Under Mireva, clear of the button column, where the window has room.
        {Control::SumUpButton, "Mireva_Sums_Up_Button", 240, 3960, 2175, 495, Parent::Window,
         TEXT("Mireva Sums Up"), TEXT("Mireva sums up the cards you have turned"), kSansBold},
        {Control::DeckChoiceBox, "Picture1", 1200, 1200, 735, 255, Parent::Window,
         TEXT("Deck choice")},
        {Control::SpreadChoiceBox, "Picture2", 3960, 4320, 1455, 495, Parent::Window,
         TEXT("Spread choice")},
        {Control::QuestionPanel, "Picture6", 9360, 1560, 5655, 6735, Parent::Window,
         TEXT("Your question"), TEXT("Think of your question, type it if you like, then shuffle")},
        {Control::Deck, "Picture4", 1680, 960, 2175, 3255, Parent::QuestionPanel, TEXT("The deck"),
         TEXT("The tarot deck, face down")},
        {Control::QuestionBox, "Text1", 120, 5040, 5535, 375, Parent::QuestionPanel,
         TEXT("Write your question here (optional)\n"),
         TEXT("Type the question you want to ask the cards (optional)"), kSans},
        {Control::ShufflePrompt, "Label24", 120, 5400, 5535, 375, Parent::QuestionPanel,
         TEXT("     2.  Press the Shuffle Command Button when ready."), nullptr, kSans},
        {Control::ThinkPrompt, "Label23", 120, 4680, 5535, 375, Parent::QuestionPanel,
         TEXT("     1.  Think about your question or horoscope time frame."), nullptr, kSans},
        {Control::SpreadTitle, "Label16", 9240, 120, 5895, 495, Parent::Window,
         TEXT("Celtic Cross"), TEXT("The name of the chosen spread"), kTitle},
        {Control::PositionLabels, "Label%1"},
        // Under the spread's title, where no spread lays a card; shown while a reading is laid.
        {Control::TurnPrompt, "Label15", 9480, 660, 5535, 375, Parent::Window,
         TEXT("Mouse click the Tarot card you would like to read."), nullptr, kPrompt, true},
        {Control::LaidCards, "Image%1"},
    };
    // Line1 and Line2 run from the top down to 8400 at x 6120 and 9000, bracketing the buttons,
    // which span 6480 to 8655. Line3 crosses the full width at 8400, just above the detail area at
    // 8460. The highlighted Line4 crosses the column at 3840, just above the card picture at 3960.
    plan.lines = {{"Line1", 6120, 0, 6120, 8400},
                  {"Line2", 9000, 0, 9000, 8400},
                  {"Line3", 0, 8400, 15240, 8400},
                  {"Line4", 6120, 3840, 9000, 3840, true}};
    // The button column from the top, the picture, the question, then the card's details in the
    // order a sighted reader takes them.
    plan.tabOrder = {Control::PlayMusicButton, Control::QuietButton,   Control::AnswerButton,
                     Control::ReadCardButton,  Control::SumUpButton,   Control::ShuffleButton,
                     Control::EndButton,       Control::CardPicture,   Control::QuestionBox,
                     Control::CardLabel,       Control::PositiveLine,  Control::ReversedLine,
                     Control::PositionHeading, Control::Interpretation};
    // A spread must leave labelHeight above each card for its label. Here every card needs 1215 +
    // 375 = 1590 units of height.
    plan.cardWidth = 735;
    plan.cardHeight = 1215;
    plan.labelHeight = 375;
    plan.labelFont = kPrompt;
    // These four settings are what make the large layout behave differently: details on the table,
    // a hidden question panel while laying, background clicks that close windows, and a new end
    // caption once a card is turned.
    plan.detailsOnTable = true;
    plan.layingHidesQuestionPanel = true;
    plan.backgroundClosesWindows = true;
    plan.endCaptionAfterTurn = TEXT("End Card Spread");
    return plan;
}

// Gives the small layout a window that is its own design, so surfaceWidth and surfaceHeight stay 0
// and no lines are drawn. Mireva's buttons stack on the left, and the shuffle button lies on the
// question panel.
LayoutPlan smallPlan()
{
    LayoutPlan plan;
    plan.layout = DisplayMode::Small;
    plan.scale = kSmallWindowScale;
    plan.name = "Form99b";
    plan.title = TEXT("Sorel Tarot - Orvanel - Mireva Edition - v.9.0");
    // The small window is not maximised, so it takes this outer size in twips rather than a
    // surface extent.
    plan.outerWidthTwips = 11910;
    plan.outerHeightTwips = 8730;
    // In this plan LaidCards and PositionLabels come first, so cards and labels cover the other
    // controls. The two prompts start with 123 blanks that wrap inside their boxes and push their
    // words down. The think prompt carries its second step after 34 more blanks. QuestionBox has
    // no starting text.
    plan.controls = {
        {Control::LaidCards, "Picture%1"},
        {Control::PositionLabels, "Label%1"},
        {Control::Wagon, "Picture5", 8520, 240, 3375, 3615, Parent::Window,
         TEXT("Fortune teller's wagon"), TEXT("Decoration")},
        {Control::AnswerBox, "Text2", 0, 7920, 255, 285, Parent::Window, TEXT("Mireva's answer"),
         nullptr, kSans, true},
        {Control::MirevaPanel, "Picture9", 360, 5280, 2535, 615, Parent::Window,
         TEXT("Mireva Control")},
        {Control::MirevaPanelLabel, "Label1", 240, 240, 2175, 255, Parent::MirevaPanel,
         TEXT("Mireva Control"), nullptr, kSansBold},
        {Control::AnswerButton, "Command4", 360, 6360, 2535, 375, Parent::Window,
         TEXT("Ask a Yes / No Question"), TEXT("Mireva answers a yes or no question"), kSans},
        {Control::QuietButton, "Command3", 360, 5880, 1215, 375, Parent::Window,
         TEXT("Audio Quiet"), TEXT("Stop the music and Mireva's speech"), kSans},
        // Hidden for good: the card window's own button reads the card.
        {Control::ReadCardButton, "Command2", 1680, 5880, 1215, 375, Parent::Window,
         TEXT("Mireva Read"), TEXT("Mireva reads the card on show aloud"), kSans, true},
        {Control::ReadQuestionButton, "Command1", 1680, 5880, 1215, 375, Parent::Window,
         TEXT("Mireva Read"), TEXT("Mireva reads your question aloud"), kSans},
        // Below the lowest place any spread lays a card.
        {Control::EndButton, "Command20", 5640, 7440, 1935, 375, Parent::Window,
         TEXT("End Reading"), TEXT("Clear the table for a new reading"), kSans, true},
        // Under "Mireva Control", in the row of "End Reading".
        {Control::SumUpButton, "Mireva_Sums_Up_Button", 360, 6840, 2535, 375, Parent::Window,
         TEXT("Mireva Sums Up"), TEXT("Mireva sums up the cards you have turned"), kSans},
        {Control::QuestionPanel, "Picture6", 3960, 1200, 5655, 6015, Parent::Window,
         TEXT("Your question"), TEXT("Think of your question, type it if you like, then shuffle")},
        {Control::Deck, "Picture4", 1560, 0, 2175, 3255, Parent::QuestionPanel, TEXT("The deck"),
         TEXT("The tarot deck, face down")},
        {Control::ShuffleButton, "Command19", 1680, 5640, 1935, 375, Parent::QuestionPanel,
         TEXT("Shuffle and Lay Cards"), TEXT("Shuffle the deck and lay the cards of the spread"),
         kSans},
        {Control::QuestionBox, "Text1", 0, 4200, 5415, 855, Parent::QuestionPanel, nullptr,
         TEXT("Type the question you want to ask the cards (optional)"), kSans},
        {Control::ShufflePrompt, "Label24", 0, 5040, 5415, 975, Parent::QuestionPanel,
         TEXT("3.  Press the Shuffle Command Button when ready."), nullptr, kSans, false, 123},
        {Control::ThinkPrompt, "Label23", 0, 3360, 5415, 855, Parent::QuestionPanel,
         TEXT("1.  Think about your question or horoscope time frame."), nullptr, kSans, false, 123,
         TEXT("2.  Write your question below.  (optional)"), 34},
        {Control::SpreadChoiceBox, "Picture2", 9960, 7680, 1455, 495, Parent::Window,
         TEXT("Spread choice")},
        {Control::DeckChoiceBox, "Picture1", 9960, 7440, 735, 255, Parent::Window,
         TEXT("Deck choice")},
    };
    // The question and its shuffle button, then Mireva's buttons from the top and "End Reading".
    plan.tabOrder = {Control::QuestionBox,        Control::QuietButton,  Control::ReadCardButton,
                     Control::ReadQuestionButton, Control::AnswerButton, Control::SumUpButton,
                     Control::ShuffleButton,      Control::EndButton};
    // 615 x 855 cards with 255-unit labels, so a spread needs 1110 units of height per card.
    // labelsPadded gives the first nine labels a leading blank.
    plan.cardWidth = 615;
    plan.cardHeight = 855;
    plan.labelHeight = 255;
    plan.labelsPadded = true;
    plan.labelFont = kSansBold;
    return plan;
}

#undef TEXT

} // namespace

// Does a linear search and returns the first row for the control, or nullptr when the layout lacks
// it. Wagon, for example, has no row in the large plan, and PlayMusicButton has none in the small.
// The pointer aims into the plan's vector, so it lasts as long as the plan. For plans from
// layoutPlan, that is the whole run.
const ControlPlace *LayoutPlan::place(Control control) const
{
    for (const ControlPlace &p : controls)
        if (p.control == control)
            return &p;
    return nullptr;
}

// Both function-local statics are built together on the first call, whichever mode is asked for.
// C++ makes that setup safe across threads. Any mode other than Small gets the large plan.
const LayoutPlan &layoutPlan(DisplayMode layout)
{
    static const LayoutPlan large = largePlan();
    static const LayoutPlan small = smallPlan();
    return layout == DisplayMode::Small ? small : large;
}

} // namespace sorel
