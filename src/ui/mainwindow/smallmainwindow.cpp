#include "smallmainwindow.h"

#include "content.h"
#include "programmenus.h"
#include "controls.h"
#include "cardwindow.h"
#include "reading.h"
#include "shell.h"
#include "windowsystem.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include "musicplayer.h"

namespace sorel {

namespace {
// The heading of a card looked up rather than laid.
const QString kGeneral = QStringLiteral("GENERAL INTERPRETATION:");
const QString kCaption = QStringLiteral("Sorel Tarot - Orvanel - Mireva Edition - v.9.0");
constexpr int kPictureNumbers[13] = {13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// Outer size of the window in twips, and what its border, title and menu bar take of it.
constexpr double kOuterWidthTwips = 11910;
constexpr double kOuterHeightTwips = 8730;
constexpr double kBorderTwips = 60;
constexpr double kTitleTwips = 345;
} // namespace

SmallMainWindow::SmallMainWindow(Shell &shell) : MainWindow(shell, false)
{
    describe(this, QStringLiteral("Form99b"), QStringLiteral("Sorel Tarot"),
             QStringLiteral("Tarot reading table"));
    setWindowTitle(kCaption);
    createMenus(false);
    createControls();
}

void SmallMainWindow::createControls()
{
    QWidget *w = m_surface;
    const QFont sans = designFont(QStringLiteral("MS Sans Serif"), 8.25);
    const QFont sansBold = designFont(QStringLiteral("MS Sans Serif"), 8.25, true);

    static const char *const kOrdinals[13] = {" 1st", " 2nd", " 3rd", " 4th", " 5th",
                                              " 6th", " 7th", " 8th", " 9th", "10th",
                                              "11th", "12th", "13th"};
    for (int i = 0; i < 13; ++i) {
        auto *card = new PictureBox(w);
        const QString ordinal = QString::fromLatin1(kOrdinals[i]).trimmed();
        describe(card, QStringLiteral("Picture%1").arg(kPictureNumbers[i]),
                 QStringLiteral("%1 card, face down").arg(ordinal));
        card->setBackground(colours::darkRed);
        card->setBordered(true);
        card->hide();
        auto *label = new ClickLabel(QString::fromLatin1(kOrdinals[i]), card);
        describe(label, QStringLiteral("Label%1").arg(i + 2),
                 QStringLiteral("%1 card").arg(ordinal));
        label->setFont(sans);
        label->setColours(colours::windowText(), colours::darkRed);
        label->setGeometry(m_shell.geometry().rect(m_scale, 120, 360, 375, 255));
        slotCards[i] = card;
        slotLabels[i] = label;
    }

    auto button = [&](const QString &name, const QString &caption, double l, double t,
                      double width, const QString &description, QWidget *parent) {
        auto *b = new QPushButton(caption, parent);
        describe(b, name, caption, description);
        styleButton(b, sans);
        b->setGeometry(place(l, t, width, 375));
        return b;
    };

    Picture5 = new PictureBox(w);
    describe(Picture5, QStringLiteral("Picture5"), QStringLiteral("Fortune teller's wagon"),
             QStringLiteral("Decoration"));
    Picture5->setGeometry(place(8520, 240, 3375, 3615));
    Picture5->setPictureScale(2.0);
    // The wagon is a little taller than its box; it is shown whole rather than cut at the wheels.
    Picture5->setFitWhole(true);
    Picture5->loadPicture(QStringLiteral("Wagon.png"));

    Text2 = new TextBox(w);
    describe(Text2, QStringLiteral("Text2"), QStringLiteral("Mireva's answer"));
    Text2->setGeometry(place(0, 7920, 255, 285));
    Text2->hide();

    Picture9 = new PictureBox(w);
    describe(Picture9, QStringLiteral("Picture9"), QStringLiteral("Mireva Control"));
    Picture9->setGeometry(place(360, 5280, 2535, 615));
    Label1 = new ClickLabel(QStringLiteral("Mireva Control"), Picture9);
    describe(Label1, QStringLiteral("Label1"), QStringLiteral("Mireva Control"));
    Label1->setFont(sansBold);
    Label1->setColours(colours::white, colours::black);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(m_shell.geometry().rect(m_scale, 240, 240, 2175, 255));

    Command4 = button(QStringLiteral("Command4"), QStringLiteral("Ask a Yes / No Question"), 360,
                      6360, 2535, QStringLiteral("Mireva answers a yes or no question"), w);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("Audio Quiet"), 360, 5880, 1215,
                      QStringLiteral("Stop the music and Mireva's speech"), w);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Mireva Read"), 1680, 5880, 1215,
                      QStringLiteral("Mireva reads the card on show aloud"), w);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Mireva Read"), 1680, 5880, 1215,
                      QStringLiteral("Mireva reads your question aloud"), w);
    Command20 = button(QStringLiteral("Command20"), QStringLiteral("End Reading"), 5640, 6840, 1935,
                       QStringLiteral("Clear the table for a new reading"), w);
    Command20->hide();

    Picture6 = new PictureBox(w);
    describe(Picture6, QStringLiteral("Picture6"), QStringLiteral("Your question"),
             QStringLiteral("Think of your question, type it if you like, then shuffle"));
    Picture6->setGeometry(place(3960, 1200, 5655, 6015));

    Picture4 = new PictureBox(Picture6);
    describe(Picture4, QStringLiteral("Picture4"), QStringLiteral("The deck"),
             QStringLiteral("The tarot deck, face down"));
    Picture4->setGeometry(place(1560, 0, 2175, 3255));
    Picture4->setPictureScale(2.0);
    Picture4->loadPicture(QStringLiteral("Deck.png"));

    Command19 = button(QStringLiteral("Command19"), QStringLiteral("Shuffle and Lay Cards"), 1680,
                       5640, 1935, QStringLiteral("Shuffle the deck and lay the cards of the spread"),
                       Picture6);

    Text1 = new TextBox(Picture6);
    describe(Text1, QStringLiteral("Text1"), QStringLiteral("Your question"),
             QStringLiteral("Type the question you want to ask the cards (optional)"));
    Text1->setMultiLine(true, true);
    Text1->setBordered(true);
    Text1->setColours(QColor(0, 0, 0), colours::white);
    Text1->setFont(sans);
    Text1->setGeometry(place(0, 4200, 5415, 855));

    auto prompt = [&](const QString &name, const QString &text, const QString &accessible,
                      double t, double h) {
        auto *label = new ClickLabel(text, Picture6);
        describe(label, name, accessible);
        label->setColours(QColor(0, 0, 0), colours::lightGrey);
        label->setBordered(true);
        label->setFont(sans);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(place(0, t, 5415, h));
        return label;
    };
    // The leading blanks wrap inside the label and push the visible words to the next line.
    Label24 = prompt(QStringLiteral("Label24"),
                     QString(123, QLatin1Char(' ')) +
                         QStringLiteral("3.  Press the Shuffle Command Button when ready."),
                     QStringLiteral("3. Press the Shuffle Command Button when ready."), 5040, 975);
    Label23 = prompt(QStringLiteral("Label23"),
                     QString(123, QLatin1Char(' ')) +
                         QStringLiteral("1.  Think about your question or horoscope time frame.") +
                         QString(34, QLatin1Char(' ')) +
                         QStringLiteral("2.  Write your question below.  (optional)"),
                     QStringLiteral("1. Think about your question or horoscope time frame. "
                                    "2. Write your question below (optional)."),
                     3360, 855);

    Picture2 = new PictureBox(w);
    describe(Picture2, QStringLiteral("Picture2"), QStringLiteral("Spread choice"));
    Picture2->setGeometry(place(9960, 7680, 1455, 495));
    Picture1 = new PictureBox(w);
    describe(Picture1, QStringLiteral("Picture1"), QStringLiteral("Deck choice"));
    Picture1->setGeometry(place(9960, 7440, 735, 255));

    connectTable();
    connectAudio();
    connectSpeech();

    std::vector<QWidget *> order(slotCards.begin(), slotCards.end());
    for (QWidget *c : std::initializer_list<QWidget *>{Picture5, Text2, Picture9, Command4,
                                                       Command3, Command2, Command1, Command20,
                                                       Picture6, Picture2, Picture1})
        order.push_back(c);
    stackFrontToBack(order);
    // Inside the question panel, in the same front-to-back sense.
    stackFrontToBack({Picture4, Command19, Text1, Label24, Label23});
}

void SmallMainWindow::setDefaults()
{
    m_state.deckMode = DeckMode::MajorArcana22;
    m_state.spreadType = 2; // Celtic Cross
    m_state.spreadChosen = true;
    m_state.musicOn = true;
    showMarks();
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    Command2->hide();
}

void SmallMainWindow::enableMirevaButtons()
{
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        b->setEnabled(true);
}

void SmallMainWindow::disableMirevaButtons()
{
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        b->setEnabled(false);
}

void SmallMainWindow::showCentred()
{
    const Geometry &g = m_shell.geometry();
    const int width = g.twipsToPixels(kOuterWidthTwips - 2 * kBorderTwips);
    const int height = g.twipsToPixels(kOuterHeightTwips - kTitleTwips - 2 * kBorderTwips);
    setFixedSize(width, height);
    if (QScreen *screen = m_shell.screen()) {
        const QRect area = screen->geometry();
        move(area.center().x() - width / 2, area.center().y() - height / 2);
    }
    windowsystem::keepInPlace(this, false);
    show();
}

void SmallMainWindow::onBackgroundClick()
{
    m_characterRef.stop();
    enableMirevaButtons();
}

} // namespace sorel

namespace sorel {

SmallMainWindow::~SmallMainWindow()
{
    delete m_cardWindow.data();
}

CardWindow *SmallMainWindow::cardWindow() const
{
    return m_cardWindow;
}

CardWindow *SmallMainWindow::loadCardWindow()
{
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
    return {w->Picture5, w->Text3, w->Text6, w->Text4, w->Text7, w->Text2, w->Text5};
}

void SmallMainWindow::showLookedUpCard()
{
    m_state.currentOrientation = 1;
    showCardWindow();
    m_cardDisplay.showLookedUpCard();
}

void SmallMainWindow::shuffleAndLay()
{
    Picture4->hide();
    drawReading();
    layTable();
    Text1->clear();
}

void SmallMainWindow::laySlot(int slot, const SpreadPlace &at)
{
    slotCards[slot - 1]->setGeometry(place(at.small.x(), at.small.y(), 615, 855));
    slotCards[slot - 1]->show();
}

void SmallMainWindow::slotClicked(int slot)
{
    disableMirevaButtons();
    showCardWindow();
    reading::selectSlot(m_state, slot);
    m_cardDisplay.showTurnedCard(slot);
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
        music->playMusic(Picture1, true);
}

void SmallMainWindow::connectAudio()
{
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
    connect(m_menus, &ProgramMenus::trackChosen, this, [this] {
        if (m_state.musicOn) {
            stopMusic();
            playMusic();
        }
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        m_characterRef.stop();
        stopMusic();
    });
}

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
    if (Text1->toPlainText().isEmpty())
        return;
    stopMusic();
    m_characterRef.stop();
    m_characterRef.speak(QStringLiteral("...") + Text1->toPlainText());
}

void SmallMainWindow::readCard()
{
    stopMusic();
    CardWindow *w = m_cardWindow;
    if (!w || !w->Text6->isVisible())
        return;
    m_characterRef.stop();
    const auto [own, other] = ownAndOtherLine(m_state.currentOrientation, w->Text4->toPlainText(),
                                              w->Text7->toPlainText());
    CharacterRef &mireva = m_characterRef;
    const bool general = w->Text2->toPlainText() == kGeneral;
    if (!general)
        mireva.speak(QStringLiteral("...") + w->Text2->toPlainText());
    mireva.speak(QStringLiteral("Card number") + w->Text3->toPlainText());
    mireva.speak(QStringLiteral("also known as") + w->Text6->toPlainText());
    mireva.speak(QStringLiteral("This card has the") + own);
    mireva.speak(QStringLiteral("These attributes are the opposite of the") + other);
    if (general)
        mireva.speak(QStringLiteral("Generally speaking,") + w->Text5->toPlainText());
    else
        mireva.speak(QStringLiteral("In this position the card means") + w->Text5->toPlainText());
}

void SmallMainWindow::answerYesNo()
{
    m_characterRef.stop();
    stopMusic();
    Text2->setPlainText(pickAnswer());
    m_characterRef.speak(Text2->toPlainText());
}

void SmallMainWindow::connectSpeech()
{
    connect(Command1, &QPushButton::clicked, this, &SmallMainWindow::readQuestion);
    connect(Command2, &QPushButton::clicked, this, &SmallMainWindow::readCard);
    connect(Command4, &QPushButton::clicked, this, &SmallMainWindow::answerYesNo);
}

void SmallMainWindow::connectCardWindowButtons(CardWindow *w)
{
    connect(w->Command1, &QPushButton::clicked, this, &SmallMainWindow::silenceFromCardWindow);
    connect(w->Command2, &QPushButton::clicked, this, [this] {
        silenceFromCardWindow();
        disableMirevaButtons();
        readCard();
    });
    connect(w->Command3, &QPushButton::clicked, this, [this] {
        silenceFromCardWindow();
        disableMirevaButtons();
        answerYesNo();
    });
}

} // namespace sorel
