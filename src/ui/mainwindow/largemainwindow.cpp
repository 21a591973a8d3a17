/*
 * Builds the large layout of the reading table on top of MainWindow and carries out its part of a
 * reading. createControls places every control from design coordinates passed through place,
 * stacks them, and connects the table, shortcuts, audio and speech; nameControls then gives them
 * object names. The rest lays a card and its label into a slot, shows the detail boxes when a card
 * is turned and hides them when the table is cleared, and switches music and the character's
 * speech. The audio switches record their state in m_state.musicOn and m_state.mirevaOn and call
 * showMarks after each change.
 */
#include "ui/mainwindow/largemainwindow.h"

#include "core/content.h"
#include "core/mirevawords.h"
#include "core/reading.h"
#include "platform/desktop/windowsystem.h"
#include "ui/mainwindow/programmenus.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"
#include "widgets/picturefile.h"

#include "platform/media/musicplayer.h"
#include "ui/carddetails/cardwindow.h"
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace sorel {

LargeMainWindow::LargeMainWindow(Shell &shell) : MainWindow(shell, true)
{
    describe(this, tr("Sorel Tarot"), tr("Tarot reading table"));
    setWindowTitle(tr("Sorel Tarot - Orvanel - Mireva Edition v.9.0"));
    createMenus(true);
    createControls();
    // Comes last because it names controls that exist only once createControls has run.
    nameControls();
}

void LargeMainWindow::nameControls()
{
    // The names tests and tools find the controls by.
    nameObjects({
        {this, "Form99"},
        {m_frameLines[0], "Line1"},
        {m_frameLines[1], "Line2"},
        {m_frameLines[2], "Line3"},
        {m_frameLines[3], "Line4"},
        {m_cardPicture, "Picture7"},
        {m_shuffleButton, "Command19"},
        {m_detailArea, "CardDetails"},
        {m_reversedLine, "Text7"},
        {m_interpretation, "Text5"},
        {m_positiveLine, "Text4"},
        {m_cardLabel, "Text3"},
        {m_positionHeading, "Text2"},
        {m_playMusicButton, "Command5"},
        {m_opinion, "Text20"},
        {m_answerButton, "Command4"},
        {m_quietButton, "Command3"},
        {m_readCardButton, "Command2"},
        {m_readTextButton, "Command1"},
        {m_endButton, "Command20"},
        {m_deckChoiceBox, "Picture1"},
        {m_spreadChoiceBox, "Picture2"},
        {m_questionPanel, "Picture6"},
        {m_deck, "Picture4"},
        {m_question, "Text1"},
        {m_shufflePrompt, "Label24"},
        {m_thinkPrompt, "Label23"},
        {m_spreadTitle, "Label16"},
        {m_turnPrompt, "Label15"},
    });
    // The laid cards by position (their numbers skip 17) and their position labels.
    constexpr int kCardNumbers[13] = {13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    // The thirteen slots take their picture names from kCardNumbers and their labels Label2 to
    // Label14, from i + 2.
    for (int i = 0; i < 13; ++i) {
        m_laidCards[i]->setObjectName(QStringLiteral("Image%1").arg(kCardNumbers[i]));
        m_positionLabels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 2));
    }
}

void LargeMainWindow::createControls()
{
    QWidget *w = m_surface;
    // The design reaches to the right and bottom edges of the card details.
    m_margin->setSurfaceSize(place(0, 0, 15300, 10960).size());
    const QFont sansBold =
        designFont(m_shell.geometry(), QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont titleFont =
        designFont(m_shell.geometry(), QStringLiteral("Times New Roman"), 15.75, true, true);

    // The drawing layer lies under every control: the lines that frame the button column.
    auto line = [&](double x1, double y1, double x2, double y2, const QColor &colour) {
        auto *l = new LineShape(colour, w);
        const QPoint a = m_shell.geometry().point(m_scale, x1, y1);
        const QPoint b = m_shell.geometry().point(m_scale, x2, y2);
        // Five pixels wide, centred on the design line.
        if (a.x() == b.x())
            l->setGeometry(a.x() - 2, a.y(), 5, b.y() - a.y());
        else
            l->setGeometry(a.x(), a.y() - 2, b.x() - a.x(), 5);
        // Lowered under the controls already made; the later stackFrontToBack orders only the
        // controls it lists, and the lines are not among them.
        l->lower();
        return l;
    };
    // The two uprights at 6120 and 9000 run either side of the button column, the one across at
    // 8400 divides the table from the card details, and the highlight line crosses the column at
    // 3840 above the card picture.
    m_frameLines = {line(6120, 0, 6120, 8400, colours::activeCaption()),
                    line(9000, 0, 9000, 8400, colours::activeCaption()),
                    line(0, 8400, 15240, 8400, colours::activeCaption()),
                    line(6120, 3840, 9000, 3840, colours::highlight())};

    auto button = [&](const QString &caption, double l, double t, const QString &description) {
        auto *b = new QPushButton(caption, w);
        describe(b, caption, description);
        styleButton(b, sansBold);
        // Every button has the same design size, 2175 by 495, and only its top left corner
        // differs.
        b->setGeometry(place(l, t, 2175, 495));
        return b;
    };
    // The card details under the table are one group to assistive tools, named after the card
    // and its position; clicks between the boxes reach the window's surface as before.
    m_detailArea = new ControlGroup(w);
    describe(m_detailArea, tr("Card details"),
             tr("The card on show: its name, attributes, position and interpretation"));
    m_detailArea->setGeometry(place(0, 8460, 15300, 2500));
    auto detailBox = [&](double l, double t, double width, double height, const QColor &colour,
                         const QFont &font, const QString &accessible) {
        auto *box = new TextBox(m_detailArea);
        describe(box, accessible, tr("One of the details of the card on show"));
        box->setReadOnly(true);
        box->setColours(colour, colours::black);
        box->setFont(font);
        // place gives coordinates on the surface, but the boxes are children of the detail area,
        // so they are moved back by its position.
        box->setGeometry(place(l, t, width, height).translated(-m_detailArea->pos()));
        // A one-line box is at least as tall as its font's line, so descenders stay whole.
        const int lineHeight = QFontMetrics(font).height() + 2;
        // Example: a 375-twip box at a small zoom can be shorter than a title font's line plus 2,
        // and is then made that tall.
        if (box->height() < lineHeight)
            box->resize(box->width(), lineHeight);
        // Hidden until prepareHeader shows the details of a turned card.
        box->hide();
        return box;
    };

    m_cardPicture = new PictureBox(w);
    // A button, to the keyboard too, once it shows a card.
    describe(m_cardPicture, tr("No card on show"),
             tr("The picture of the card on show; press to turn it over"));
    m_cardPicture->setGeometry(place(6240, 3960, 2655, 4335));
    m_cardPicture->setPictureScale(m_shell.geometry().pictureScale());

    // Shares its place with the End Reading button; showLookedUpCard hides this one and shows that
    // one.
    m_shuffleButton = button(tr("Shuffle and Lay Cards"), 6480, 3120,
                             tr("Shuffle the deck and lay the cards of the spread"));
    m_reversedLine =
        detailBox(240, 9360, 14895, 375, colours::red, sansBold, tr("Reversed attributes"));
    m_interpretation =
        detailBox(240, 10080, 14895, 735, colours::white, sansBold, tr("Interpretation"));
    m_interpretation->setMultiLine(true);
    m_positiveLine =
        detailBox(240, 9120, 14895, 375, colours::red, sansBold, tr("Positive attributes"));
    m_cardLabel =
        detailBox(240, 8520, 15015, 375, colours::lightOrange, titleFont, tr("Card name"));
    m_positionHeading = detailBox(240, 9720, 14895, 375, colours::lightOrange, sansBold,
                                  tr("Meaning of the position"));
    // Where the boxes overlap, the reversed line lies over the positive one.
    stackFrontToBack(
        {m_reversedLine, m_interpretation, m_positiveLine, m_cardLabel, m_positionHeading});
    m_playMusicButton = button(tr("Play Music"), 6480, 240, tr("Play the background music"));

    m_opinion = new TextBox(w);
    describe(m_opinion, tr("Mireva's opinion"));
    // Hidden; it holds the text giveOpinion has the character speak.
    m_opinion->setGeometry(place(0, 7440, 255, 285));
    m_opinion->hide();

    m_answerButton = button(tr("Mireva's Opinion"), 6480, 1680,
                            tr("Mireva answers the question you are thinking of"));
    m_quietButton =
        button(tr("Music and Speech Off"), 6480, 960, tr("Stop the music and Mireva's speech"));
    m_readCardButton =
        button(tr("Mireva Reads Card"), 6480, 2400, tr("Mireva reads the card on show aloud"));
    // Lies in the same place as Mireva Reads Card.
    m_readTextButton =
        button(tr("Mireva Reads Text"), 6480, 2400, tr("Mireva reads your question aloud"));
    m_endButton = button(tr("End Reading"), 6480, 3120, tr("Clear the table for a new reading"));
    // Its caption changes during a reading; its accessible name is the caption itself.
    m_endButton->setAccessibleName(QString());
    // Always under "Mireva Reads Card", so never reached with Tab.
    m_readTextButton->setFocusPolicy(Qt::NoFocus);

    m_deckChoiceBox = new PictureBox(w);
    describe(m_deckChoiceBox, tr("Deck choice"));
    m_deckChoiceBox->setGeometry(place(1200, 1200, 735, 255));
    m_spreadChoiceBox = new PictureBox(w);
    describe(m_spreadChoiceBox, tr("Spread choice"));
    m_spreadChoiceBox->setGeometry(place(3960, 4320, 1455, 495));

    createQuestionPanel(w, place(9360, 1560, 5655, 6735), place(1680, 960, 2175, 3255));
    createQuestionBox(place(120, 5040, 5535, 375));
    {
        // Set as the document's default option so every paragraph typed is centred, not just the
        // first.
        QTextOption option = m_question->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        m_question->document()->setDefaultTextOption(option);
    }
    m_question->setPrompt(tr("Write your question here (optional)\n"));

    auto prompt = [&](const QString &text, double t) {
        auto *label = new ClickLabel(text, m_questionPanel);
        // Trimmed so the leading spaces of the prompts are not read aloud.
        describe(label, text.trimmed());
        label->setColours(QColor(0, 0, 0), colours::lightGrey);
        label->setBordered(true);
        label->setFont(designFont(m_shell.geometry(), QStringLiteral("MS Sans Serif"), 8.25));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(place(120, t, 5535, 375));
        return label;
    };
    m_shufflePrompt = prompt(tr("     2.  Press the Shuffle Command Button when ready."), 5400);
    m_thinkPrompt = prompt(tr("     1.  Think about your question or horoscope time frame."), 4680);

    m_spreadTitle = new ClickLabel(tr("Celtic Cross"), w);
    // Named by the title it shows, which changes with the spread.
    describe(m_spreadTitle, QString(), tr("The name of the chosen spread"));
    m_spreadTitle->setFont(titleFont);
    m_spreadTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_spreadTitle->setColours(colours::lightOrange, colours::black);
    m_spreadTitle->setTransparent();
    m_spreadTitle->setGeometry(place(9240, 120, 5895, 495));

    for (int i = 0; i < 13; ++i) {
        // Slots count from 1, so label i names position i + 1.
        auto *label = new ClickLabel(reading::positionName(i + 1), w);
        describe(label, QString(),
                 tr("The position of the card under it; click to turn that card"));
        label->setFont(sansBold);
        label->setColours(colours::buttonText(), colours::black);
        label->setTransparent();
        label->hide();
        m_positionLabels[i] = label;
    }

    m_turnPrompt = new ClickLabel(tr("Mouse click the Tarot card you would like to read."), w);
    describe(m_turnPrompt, m_turnPrompt->text());
    m_turnPrompt->setFont(designFont(m_shell.geometry(), QStringLiteral("Arial"), 9.75, true));
    m_turnPrompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_turnPrompt->setColours(colours::white, colours::black);
    m_turnPrompt->setGeometry(place(9480, 7800, 5535, 375));

    for (int i = 0; i < 13; ++i) {
        auto *image = new PictureBox(w);
        image->hide();
        m_laidCards[i] = image;
    }

    // The card back is loaded once and shared by all thirteen slots; if the file cannot be read,
    // the slots show their dark red background.
    const QPixmap back = QPixmap::fromImage(loadPictureFile(QStringLiteral("CardBack.png")));
    for (int i = 0; i < 13; ++i) {
        PictureBox *image = m_laidCards[i];
        image->setStretch(true);
        image->setBackground(colours::darkRed);
        if (!back.isNull())
            image->setPicture(back);
    }
    // Fitted after their fonts are set, so captions are measured in the letters they show.
    for (QPushButton *b : {m_playMusicButton, m_quietButton, m_answerButton, m_readCardButton,
                           m_readTextButton, m_shuffleButton, m_endButton})
        growToFitText(b);
    for (ClickLabel *label : {m_thinkPrompt, m_shufflePrompt, m_turnPrompt, m_spreadTitle})
        growToFitText(label);
    connectTable();
    // Tab follows the screen: the cards on the table, the button column from the top, the
    // question, then the card's details in the order a sighted reader takes them.
    chainTabOrder({m_laidCards[12], m_playMusicButton, m_quietButton, m_answerButton,
                   m_readCardButton, m_shuffleButton, m_endButton, m_cardPicture, m_question,
                   m_cardLabel, m_positiveLine, m_reversedLine, m_positionHeading,
                   m_interpretation});
    updateCoveredControls();
    createShortcuts();
    connect(m_cardPicture, &PictureBox::clicked, this, [this] { m_cardDisplay.turnPictureOver(); });
    connectAudio();
    connectSpeech();

    // Front to back: the laid cards come last so each position label, placed on its card by
    // putLabelOnCard, lies above it.
    std::vector<QWidget *> order = {
        m_cardPicture,   m_shuffleButton,   m_detailArea,     m_playMusicButton, m_opinion,
        m_answerButton,  m_quietButton,     m_readCardButton, m_readTextButton,  m_endButton,
        m_deckChoiceBox, m_spreadChoiceBox, m_questionPanel,  m_spreadTitle};
    for (ClickLabel *label : m_positionLabels)
        order.push_back(label);
    order.push_back(m_turnPrompt);
    for (PictureBox *image : m_laidCards)
        order.push_back(image);
    stackFrontToBack(order);
}

void LargeMainWindow::setDefaults()
{
    m_state.deckMode = DeckMode::MajorArcana22;
    m_state.spreadType = 2; // Celtic Cross
    m_state.spreadChosen = true;
    m_state.musicOn = true;
    m_state.mirevaOn = false;
    // Called after the state is set so the marks show these defaults.
    showMarks();
}

void LargeMainWindow::showMaximisedOnScreen()
{
    // Maximised rather than full screen: a full-screen window that has the focus is raised above
    // every other window, the character and her balloon among them.
    if (QScreen *screen = m_shell.screen())
        setGeometry(screen->availableGeometry());
    windowsystem::keepMaximised(this);
    showMaximized();
}

void LargeMainWindow::onBackgroundClick()
{
    m_shell.closeInformationWindows();
}

void LargeMainWindow::onBackgroundDoubleClick()
{
    // A double click does the same as a single one.
    m_shell.closeInformationWindows();
}

void LargeMainWindow::clearCardPicture()
{
    m_cardDisplay.clearPicture();
}

} // namespace sorel

namespace sorel {

CardDetailBoxes LargeMainWindow::detailBoxes()
{
    // The third place is empty: the large layout has no box for it, just as readCard passes an
    // empty string in the same place.
    return {m_cardPicture,  m_cardLabel,       nullptr,          m_positiveLine,
            m_reversedLine, m_positionHeading, m_interpretation, m_detailArea};
}

void LargeMainWindow::prepareHeader()
{
    // Speech stops first; detailsShown is what makes readCard read the details rather than the
    // question.
    m_characterRef.stop();
    m_state.detailsShown = true;
    for (TextBox *box :
         {m_positionHeading, m_cardLabel, m_positiveLine, m_interpretation, m_reversedLine})
        box->show();
}

void LargeMainWindow::showSpreadTitle(const QString &title)
{
    m_spreadTitle->setText(title);
    // The title's width changes with the spread's name, so the label is fitted again.
    growToFitText(m_spreadTitle);
}

void LargeMainWindow::showLookedUpCard()
{
    m_state.currentOrientation = 1;
    m_state.table = TableShows::LookedUpCard;
    m_shuffleButton->hide();
    m_endButton->show();
    // Called after the buttons swap, since the shown button changes what is covered.
    updateCoveredControls();
    m_cardDisplay.showLookedUpCard();
}

void LargeMainWindow::shuffleAndLay()
{
    m_turnPrompt->show();
    m_deck->hide();
    m_questionPanel->hide();
    drawReading();
    layTable();
    m_question->clear();
}

void LargeMainWindow::laySlot(int slot, const SpreadPlace &at)
{
    // Slots count from 1; every laid card has the same design size, 735 by 1215.
    m_laidCards[slot - 1]->setGeometry(place(at.large.x(), at.large.y(), 735, 1215));
    m_laidCards[slot - 1]->show();
    putLabelOnCard(slot, at.large);
    m_positionLabels[slot - 1]->show();
}

void LargeMainWindow::putLabelOnCard(int slot, const QPointF &card)
{
    // Each label lies on its card, a little below the card's middle.
    const double width = slot == 1 ? 255 : (slot <= 9 ? 375 : 495);
    const double offset = slot <= 9 ? 241.51 : 120.75;
    m_positionLabels[slot - 1]->setGeometry(place(card.x() + offset, card.y() + 556, width, 375));
    // Fitted afterwards, so a longer name can widen the label beyond the width above.
    growToFitText(m_positionLabels[slot - 1]);
}

void LargeMainWindow::slotClicked(int slot)
{
    // The slot is chosen in the state before the card is named and shown, which read that state.
    reading::selectSlot(m_state, slot);
    nameLaidCard(slot, true);
    m_cardDisplay.showTurnedCard(slot);
    // Never set back: from the first turned card on the button keeps this caption.
    m_endButton->setText(tr("End Card Spread"));
}

void LargeMainWindow::clearTable()
{
    // After the base class clears the table the large layout hides its own labels and boxes; with
    // detailsShown false, readCard reads the question.
    MainWindow::clearTable();
    for (ClickLabel *label : m_positionLabels)
        label->hide();
    m_state.detailsShown = false;
    for (TextBox *box :
         {m_positionHeading, m_cardLabel, m_positiveLine, m_interpretation, m_reversedLine})
        box->hide();
}

void LargeMainWindow::endReading()
{
    m_characterRef.stop();
    clearTable();
    m_turnPrompt->hide();
    m_questionPanel->show();
    showQuestionPanel();
    m_cardDisplay.clearPicture();
}

// Music and the Audio Control marks.

void LargeMainWindow::setAudioState(bool musicOn, bool mirevaOn)
{
    m_state.musicOn = musicOn;
    m_state.mirevaOn = mirevaOn;
    showMarks();
}

void LargeMainWindow::stopMusic()
{
    m_characterRef.stop();
    // Music is stopped only when the shell has a player; speech is stopped either way.
    if (MusicPlayer *music = m_shell.music())
        music->stopMusic();
}

void LargeMainWindow::playMusic()
{
    // Stops whatever plays first, so a new track does not overlap the old one or the character's
    // speech.
    stopMusic();
    setAudioState(true, false);
    if (MusicPlayer *music = m_shell.music())
        music->startTrack(m_questionPanel, false);
}

void LargeMainWindow::musicOff()
{
    stopMusic();
    m_state.musicOn = false;
    showMarks();
}

void LargeMainWindow::connectAudio()
{
    connect(m_menus, &ProgramMenus::musicOnChosen, this, &LargeMainWindow::playMusic);
    connect(m_menus, &ProgramMenus::musicOffChosen, this, &LargeMainWindow::musicOff);
    connect(m_menus, &ProgramMenus::trackChosen, this, &LargeMainWindow::playMusic);
    connect(m_menus, &ProgramMenus::mirevaOnChosen, this, [this] {
        // musicOff already calls showMarks; the marks are drawn again once the character is on.
        musicOff();
        m_state.mirevaOn = true;
        showMarks();
    });
    connect(m_menus, &ProgramMenus::mirevaOffChosen, this, [this] {
        m_characterRef.stop();
        m_state.mirevaOn = false;
        showMarks();
    });
    connect(m_playMusicButton, &QPushButton::clicked, this, &LargeMainWindow::playMusic);
    connect(m_quietButton, &QPushButton::clicked, this, [this] {
        // Both marks go off together.
        stopMusic();
        setAudioState(false, false);
    });
}

// Mireva reading aloud and giving her opinion.

void LargeMainWindow::readCard()
{
    stopMusic();
    setAudioState(false, true);
    // With a card's details on show it reads them as sentences and stops there; otherwise it reads
    // the question, and nothing at all when that is empty.
    if (m_state.detailsShown) {
        const mireva::ShownCard shown{m_positionHeading->toPlainText(),
                                      m_cardLabel->toPlainText(),
                                      QString(),
                                      m_positiveLine->toPlainText(),
                                      m_reversedLine->toPlainText(),
                                      m_interpretation->toPlainText(),
                                      m_state.currentOrientation};
        for (const QString &sentence : mireva::largeLayoutReading(shown))
            m_characterRef.speak(sentence);
        return;
    }
    if (!m_question->toPlainText().isEmpty())
        m_characterRef.speak(m_question->toPlainText());
}

void LargeMainWindow::readQuestion()
{
    // Returns before stopping the music, so an empty question leaves the music and the marks as
    // they were.
    if (m_question->toPlainText().isEmpty())
        return;
    stopMusic();
    setAudioState(false, true);
    m_characterRef.speak(m_question->toPlainText());
}

void LargeMainWindow::giveOpinion()
{
    stopMusic();
    setAudioState(false, true);
    // The answer is written into the hidden box first, and the character speaks the box's text.
    m_opinion->setPlainText(mireva::pickAnswer(content(), m_shell.random(), m_shell.clock()));
    m_characterRef.speak(m_opinion->toPlainText());
}

void LargeMainWindow::connectSpeech()
{
    connect(m_readCardButton, &QPushButton::clicked, this, &LargeMainWindow::readCard);
    connect(m_readTextButton, &QPushButton::clicked, this, &LargeMainWindow::readQuestion);
    connect(m_answerButton, &QPushButton::clicked, this, &LargeMainWindow::giveOpinion);
}

} // namespace sorel
