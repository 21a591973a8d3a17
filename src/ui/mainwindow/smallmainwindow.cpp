/*
 * Builds and runs the small layout's main window: a fixed-size table of thirteen card places,
 * Mireva's buttons and the question panel, with a card's details shown in a separate card window.
 * The constructor makes the menus, then the controls and their connections, then names the
 * controls; createControls connects to m_menus and to controls it builds, so it has to follow
 * createMenus. m_state holds the deck, spread and music choices, and showMarks copies them onto
 * the menu marks after each change. The card window is built on first use and held in a QPointer,
 * so it reads as null once destroyed. Mireva's four buttons are turned off while a card is shown
 * and back on when the card window closes or the table background is clicked.
 */
#include "ui/mainwindow/smallmainwindow.h"

#include "core/content.h"
#include "core/mirevawords.h"
#include "core/reading.h"
#include "platform/desktop/windowsystem.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/mainwindow/programmenus.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include "platform/media/musicplayer.h"
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace sorel {

namespace {
// Outer size of the window in twips.
constexpr double kOuterWidthTwips = 11910;
constexpr double kOuterHeightTwips = 8730;
} // namespace

SmallMainWindow::SmallMainWindow(Shell &shell) : MainWindow(shell, false)
{
    // The accessible name and description are set before the menus and controls are built.
    describe(this, tr("Sorel Tarot"), tr("Tarot reading table"));
    setWindowTitle(tr("Sorel Tarot - Orvanel - Mireva Edition - v.9.0"));
    createMenus(false);
    createControls();
    nameControls();
}

void SmallMainWindow::nameControls()
{
    // The names tests and tools find the controls by.
    nameObjects({
        {this, "Form99b"},
        {m_wagon, "Picture5"},
        {m_answer, "Text2"},
        {m_mirevaPanel, "Picture9"},
        {m_mirevaPanelLabel, "Label1"},
        {m_answerButton, "Command4"},
        {m_quietButton, "Command3"},
        {m_readCardButton, "Command2"},
        {m_readTextButton, "Command1"},
        {m_endButton, "Command20"},
        {m_questionPanel, "Picture6"},
        {m_deck, "Picture4"},
        {m_shuffleButton, "Command19"},
        {m_question, "Text1"},
        {m_shufflePrompt, "Label24"},
        {m_thinkPrompt, "Label23"},
        {m_spreadChoiceBox, "Picture2"},
        {m_deckChoiceBox, "Picture1"},
    });
    // The laid cards by position (their numbers skip 17), each holding its position label.
    constexpr int kCardNumbers[13] = {13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    // Each laid card gets a Picture number from the table and a Label number two above its index:
    // for i = 4 these are Picture18 and Label6.
    for (int i = 0; i < 13; ++i) {
        m_laidCards[i]->setObjectName(QStringLiteral("Picture%1").arg(kCardNumbers[i]));
        m_positionLabels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 2));
    }
}

void SmallMainWindow::createControls()
{
    QWidget *w = m_surface;
    const QFont sans = designFont(m_shell.geometry(), QStringLiteral("MS Sans Serif"), 8.25);
    const QFont sansBold =
        designFont(m_shell.geometry(), QStringLiteral("MS Sans Serif"), 8.25, true);

    // The first nine ordinals carry a leading blank so that every caption is four characters wide;
    // the accessible name uses the trimmed form.
    static const char *const kOrdinals[13] = {" 1st", " 2nd", " 3rd", " 4th", " 5th",
                                              " 6th", " 7th", " 8th", " 9th", "10th",
                                              "11th", "12th", "13th"};
    for (int i = 0; i < 13; ++i) {
        auto *card = new PictureBox(w);
        const QString position = QString::fromLatin1(kOrdinals[i]).trimmed();
        card->setBackground(colours::darkRed);
        card->setBordered(true);
        card->hide();
        auto *label = new ClickLabel(QString::fromLatin1(kOrdinals[i]), card);
        describe(label, position, tr("The position of this card; click to turn it"));
        label->setFont(sans);
        label->setColours(colours::windowText(), colours::darkRed);
        // Every position label has the same rectangle, measured inside its own card rather than on
        // the surface.
        label->setGeometry(m_shell.geometry().rect(m_scale, 120, 360, 375, 255));
        m_laidCards[i] = card;
        m_positionLabels[i] = label;
    }

    // Every button made here is 375 high in the design's units; only its left edge, top and width
    // vary.
    auto button = [&](const QString &caption, double l, double t, double width,
                      const QString &description, QWidget *parent) {
        auto *b = new QPushButton(caption, parent);
        describe(b, caption, description);
        styleButton(b, sans);
        b->setGeometry(place(l, t, width, 375));
        return b;
    };

    m_wagon = new PictureBox(w);
    describe(m_wagon, tr("Fortune teller's wagon"), tr("Decoration"));
    m_wagon->setGeometry(place(8520, 240, 3375, 3615));
    m_wagon->setPictureScale(m_shell.geometry().pictureScale());
    // The wagon is a little taller than its box; it is shown whole rather than cut at the wheels.
    m_wagon->setFitWhole(true);
    m_wagon->loadPicture(QStringLiteral("Wagon.png"));

    m_answer = new TextBox(w);
    describe(m_answer, tr("Mireva's answer"));
    m_answer->setGeometry(place(0, 7920, 255, 285));
    m_answer->hide();

    m_mirevaPanel = new PictureBox(w);
    describe(m_mirevaPanel, tr("Mireva Control"));
    m_mirevaPanel->setGeometry(place(360, 5280, 2535, 615));
    m_mirevaPanelLabel = new ClickLabel(tr("Mireva Control"), m_mirevaPanel);
    describe(m_mirevaPanelLabel, tr("Mireva Control"));
    m_mirevaPanelLabel->setFont(sansBold);
    m_mirevaPanelLabel->setColours(colours::white, colours::black);
    m_mirevaPanelLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_mirevaPanelLabel->setGeometry(m_shell.geometry().rect(m_scale, 240, 240, 2175, 255));

    m_answerButton = button(tr("Ask a Yes / No Question"), 360, 6360, 2535,
                            tr("Mireva answers a yes or no question"), w);
    m_quietButton =
        button(tr("Audio Quiet"), 360, 5880, 1215, tr("Stop the music and Mireva's speech"), w);
    // Both "Mireva Read" buttons sit at the same place; setDefaults hides the card one, so the
    // question one is the one seen on the main window.
    m_readCardButton =
        button(tr("Mireva Read"), 1680, 5880, 1215, tr("Mireva reads the card on show aloud"), w);
    m_readTextButton =
        button(tr("Mireva Read"), 1680, 5880, 1215, tr("Mireva reads your question aloud"), w);
    m_endButton =
        button(tr("End Reading"), 5640, 6840, 1935, tr("Clear the table for a new reading"), w);
    m_endButton->hide();

    createQuestionPanel(w, place(3960, 1200, 5655, 6015), place(1560, 0, 2175, 3255));

    // The parent is m_questionPanel, which createQuestionPanel has just made, so this button's
    // position is taken inside the panel and this call must follow it.
    m_shuffleButton =
        button(tr("Shuffle and Lay Cards"), 1680, 5640, 1935,
               tr("Shuffle the deck and lay the cards of the spread"), m_questionPanel);

    createQuestionBox(place(0, 4200, 5415, 855));

    auto prompt = [&](const QString &text, const QString &accessible, double t, double h) {
        auto *label = new ClickLabel(text, m_questionPanel);
        describe(label, accessible);
        label->setColours(QColor(0, 0, 0), colours::lightGrey);
        label->setBordered(true);
        label->setFont(sans);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(place(0, t, 5415, h));
        return label;
    };
    // The leading blanks wrap inside the label and push the visible words to the next line.
    m_shufflePrompt = prompt(QString(123, QLatin1Char(' ')) +
                                 tr("3.  Press the Shuffle Command Button when ready."),
                             tr("3. Press the Shuffle Command Button when ready."), 5040, 975);
    // The 34 blanks between the steps play the same part as the leading ones and push step 2 to a
    // line of its own; the accessible text leaves out all the padding.
    m_thinkPrompt =
        prompt(QString(123, QLatin1Char(' ')) +
                   tr("1.  Think about your question or horoscope time frame.") +
                   QString(34, QLatin1Char(' ')) + tr("2.  Write your question below.  (optional)"),
               tr("1. Think about your question or horoscope time frame. "
                  "2. Write your question below (optional)."),
               3360, 855);

    m_spreadChoiceBox = new PictureBox(w);
    describe(m_spreadChoiceBox, tr("Spread choice"));
    m_spreadChoiceBox->setGeometry(place(9960, 7680, 1455, 495));
    m_deckChoiceBox = new PictureBox(w);
    describe(m_deckChoiceBox, tr("Deck choice"));
    m_deckChoiceBox->setGeometry(place(9960, 7440, 735, 255));

    // The connections come after every control they refer to has been created.
    connectTable();
    connectAudio();
    connectSpeech();
    // Tab follows the screen: the cards on the table, the question and its shuffle button,
    // then Mireva's buttons from the top and "End Reading".
    chainTabOrder({m_laidCards[12], m_question, m_quietButton, m_readCardButton, m_readTextButton,
                   m_answerButton, m_shuffleButton, m_endButton});
    updateCoveredControls();
    createShortcuts();

    // The laid cards come first in the list, so they are stacked in front of every other control
    // on the surface.
    std::vector<QWidget *> order(m_laidCards.begin(), m_laidCards.end());
    for (QWidget *c : std::initializer_list<QWidget *>{
             m_wagon, m_answer, m_mirevaPanel, m_answerButton, m_quietButton, m_readCardButton,
             m_readTextButton, m_endButton, m_questionPanel, m_spreadChoiceBox, m_deckChoiceBox})
        order.push_back(c);
    stackFrontToBack(order);
    // Inside the question panel, in the same front-to-back sense.
    stackFrontToBack({m_deck, m_shuffleButton, m_question, m_shufflePrompt, m_thinkPrompt});
}

void SmallMainWindow::setDefaults()
{
    // These values match the defaults of MenuMarks, so the first showMarks gives the same marks
    // the menus start with.
    m_state.deckMode = DeckMode::MajorArcana22;
    m_state.spreadType = 2; // Celtic Cross
    m_state.spreadChosen = true;
    m_state.musicOn = true;
    showMarks();
    m_readTextButton->setEnabled(false);
    m_readCardButton->setEnabled(false);
    m_quietButton->setEnabled(false);
    m_answerButton->setEnabled(false);
    // With the card reader hidden, the question reader in the same place is the visible "Mireva
    // Read".
    m_readCardButton->hide();
}

// Both this method and disableMirevaButtons act on the same four buttons; the card window's
// closing signal is connected to this one.
void SmallMainWindow::enableMirevaButtons()
{
    for (QPushButton *b : {m_readTextButton, m_readCardButton, m_quietButton, m_answerButton})
        b->setEnabled(true);
}

void SmallMainWindow::disableMirevaButtons()
{
    for (QPushButton *b : {m_readTextButton, m_readCardButton, m_quietButton, m_answerButton})
        b->setEnabled(false);
}

void SmallMainWindow::showCentred()
{
    const Geometry &g = m_shell.geometry();
    // The outer size in twips, less the sizable frame, gives a client size that is fixed so the
    // window cannot be resized.
    const QSize inside = g.insideSize(kSizableFrame, kOuterWidthTwips, kOuterHeightTwips);
    setFixedSize(inside);
    if (QScreen *screen = m_shell.screen()) {
        const QRect area = screen->geometry();
        // The window is centred on the whole screen, not its available area: on an 800 by 600
        // screen, an inside size of 780 by 560 places it at 10, 20. Without a screen, the window
        // is not moved.
        move(area.center().x() - inside.width() / 2, area.center().y() - inside.height() / 2);
    }
    windowsystem::keepInPlace(this, false);
    show();
}

void SmallMainWindow::onBackgroundClick()
{
    // A click on the background silences Mireva and gives her buttons back.
    m_characterRef.stop();
    enableMirevaButtons();
}

} // namespace sorel

namespace sorel {

SmallMainWindow::~SmallMainWindow()
{
    // If the card window has already been destroyed, the QPointer gives null and the delete does
    // nothing.
    delete m_cardWindow.data();
}

CardWindow *SmallMainWindow::cardWindow() const
{
    return m_cardWindow;
}

CardWindow *SmallMainWindow::loadCardWindow()
{
    // The connections are made only when the window is built, so they are never doubled; once the
    // window is destroyed, the QPointer is null and the next call builds and connects a new one.
    if (!m_cardWindow) {
        m_cardWindow = new CardWindow(m_shell, this);
        connect(m_cardWindow, &CardWindow::closing, this, &SmallMainWindow::enableMirevaButtons);
        connect(m_cardWindow, &CardWindow::pictureClicked, this,
                [this] { m_cardDisplay.turnPictureOver(); });
        connectCardWindowButtons(m_cardWindow);
    }
    return m_cardWindow;
}

CardWindow *SmallMainWindow::showCardWindow()
{
    CardWindow *window = loadCardWindow();
    // Clearing only the minimized bit keeps any other state, so show brings back a minimized card
    // window.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

CardDetailBoxes SmallMainWindow::detailBoxes()
{
    // The card procedures write into the card window, loading it when needed.
    CardWindow *w = loadCardWindow();
    return w->detailBoxes();
}

void SmallMainWindow::showLookedUpCard()
{
    // The orientation is set before the card is shown; readCard later hands
    // m_state.currentOrientation to Mireva.
    m_state.currentOrientation = 1;
    showCardWindow();
    m_cardDisplay.showLookedUpCard();
}

void SmallMainWindow::shuffleAndLay()
{
    m_deck->hide();
    drawReading();
    layTable();
    m_question->clear();
}

void SmallMainWindow::laySlot(int slot, const SpreadPlace &at)
{
    // Slots are numbered from 1, so slot 1 is m_laidCards[0]; every card is 615 by 855 at the
    // spread's small-layout point.
    m_laidCards[slot - 1]->setGeometry(place(at.small.x(), at.small.y(), 615, 855));
    m_laidCards[slot - 1]->show();
}

void SmallMainWindow::slotClicked(int slot)
{
    // Mireva's buttons stay off while the card window shows this card, and come back through its
    // closing signal.
    disableMirevaButtons();
    showCardWindow();
    reading::selectSlot(m_state, slot);
    nameLaidCard(slot, true);
    m_cardDisplay.showTurnedCard(slot);
}

void SmallMainWindow::closeSideWindows()
{
    MainWindow::closeSideWindows();
    if (m_cardWindow)
        m_cardWindow->close();
}

void SmallMainWindow::endReading()
{
    clearTable();
    showQuestionPanel();
}

// Music and the Audio Control marks.

void SmallMainWindow::stopMusic()
{
    if (MusicPlayer *music = m_shell.music())
        music->stopMusic();
}

void SmallMainWindow::playMusic()
{
    if (MusicPlayer *music = m_shell.music())
        music->playMusic(m_deckChoiceBox, true);
}

void SmallMainWindow::connectAudio()
{
    // Turning the music on also stops Mireva and turns her buttons off before the track starts.
    connect(m_menus, &ProgramMenus::musicOnChosen, this, [this] {
        m_characterRef.stop();
        disableMirevaButtons();
        m_state.musicOn = true;
        showMarks();
        // The one track of the Music Selections menu is always the chosen one.
        playMusic();
    });
    connect(m_menus, &ProgramMenus::musicOffChosen, this, [this] {
        m_state.musicOn = false;
        showMarks();
        stopMusic();
    });
    // A track choice restarts the music only while it is on; with the music off it does nothing.
    connect(m_menus, &ProgramMenus::trackChosen, this, [this] {
        if (m_state.musicOn) {
            stopMusic();
            playMusic();
        }
    });
    connect(m_quietButton, &QPushButton::clicked, this, [this] {
        m_characterRef.stop();
        stopMusic();
    });
}

// Unlike the Audio Quiet button, this also marks Music OFF, so the menu shows the music as
// stopped.
void SmallMainWindow::silenceFromCardWindow()
{
    if (m_cardWindow)
        m_cardWindow->stopCharacter();
    if (MusicPlayer *music = m_shell.music())
        music->stopMusic();
    m_state.musicOn = false;
    showMarks();
}

// Mireva reading aloud and answering yes/no questions.

void SmallMainWindow::readQuestion()
{
    // With an empty question, nothing is spoken and the music keeps playing, since the return
    // comes before stopMusic.
    if (m_question->toPlainText().isEmpty())
        return;
    stopMusic();
    m_characterRef.stop();
    m_characterRef.speak(QStringLiteral("...") + m_question->toPlainText());
}

void SmallMainWindow::readCard()
{
    // The music stops even when there is no card window and nothing is read.
    stopMusic();
    CardWindow *w = m_cardWindow;
    if (!w)
        return;
    const CardDetailBoxes shown = w->detailBoxes();
    // A hidden alias box ends the call before Mireva is stopped, so any speech already under way
    // goes on.
    if (!shown.alias->isVisible())
        return;
    m_characterRef.stop();
    const mireva::ShownCard card{shown.heading->toPlainText(),  shown.label->toPlainText(),
                                 shown.alias->toPlainText(),    shown.positive->toPlainText(),
                                 shown.reversed->toPlainText(), shown.interpretation->toPlainText(),
                                 m_state.currentOrientation};
    // Mireva was stopped just before, so only these sentences are spoken, each queued in turn.
    for (const QString &sentence : mireva::smallLayoutReading(card))
        m_characterRef.speak(sentence);
}

void SmallMainWindow::answerYesNo()
{
    m_characterRef.stop();
    stopMusic();
    // The answer is written into the hidden answer box and then spoken from that box's text.
    m_answer->setPlainText(mireva::pickAnswer(content(), m_shell.random(), m_shell.clock()));
    m_characterRef.speak(m_answer->toPlainText());
}

void SmallMainWindow::connectSpeech()
{
    connect(m_readTextButton, &QPushButton::clicked, this, &SmallMainWindow::readQuestion);
    connect(m_readCardButton, &QPushButton::clicked, this, &SmallMainWindow::readCard);
    connect(m_answerButton, &QPushButton::clicked, this, &SmallMainWindow::answerYesNo);
}

void SmallMainWindow::connectCardWindowButtons(CardWindow *w)
{
    // Every card-window button first goes through silenceFromCardWindow, so the music mark shows
    // OFF afterwards.
    connect(w, &CardWindow::quietClicked, this, &SmallMainWindow::silenceFromCardWindow);
    // Reading and answering from the card window also turn the main window's Mireva buttons off
    // before she speaks.
    connect(w, &CardWindow::readClicked, this, [this] {
        silenceFromCardWindow();
        disableMirevaButtons();
        readCard();
    });
    connect(w, &CardWindow::yesNoClicked, this, [this] {
        silenceFromCardWindow();
        disableMirevaButtons();
        answerYesNo();
    });
}

} // namespace sorel
