#include "largemainwindow.h"

#include "content.h"
#include "programmenus.h"
#include "controls.h"
#include "picturefile.h"
#include "reading.h"
#include "shell.h"
#include "windowsystem.h"

#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include "cardwindow.h"
#include "musicplayer.h"

namespace sorel {

namespace {
// The heading of a card looked up rather than laid.
const QString kGeneral = QStringLiteral("GENERAL INTERPRETATION:");
const QString kCaption = QStringLiteral("Sorel Tarot - Orvanel - Mireva Edition v.9.0");
// Control numbers of the laid cards, by position (the numbers skip 17).
constexpr int kImageNumbers[13] = {13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26};
} // namespace

LargeMainWindow::LargeMainWindow(Shell &shell) : MainWindow(shell, true)
{
    describe(this, QStringLiteral("Form99"), QStringLiteral("Sorel Tarot"),
             QStringLiteral("Tarot reading table"));
    setWindowTitle(kCaption);
    createMenus(true);
    createControls();
}

void LargeMainWindow::createControls()
{
    QWidget *w = m_surface;
    const QFont sansBold = designFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont titleFont = designFont(QStringLiteral("Times New Roman"), 15.75, true, true);

    // The drawing layer lies under every control: the lines that frame the button column.
    auto line = [&](const QString &name, double x1, double y1, double x2, double y2,
                    const QColor &colour) {
        auto *l = new LineShape(colour, w);
        l->setObjectName(name);
        const QPoint a = m_shell.geometry().point(m_scale, x1, y1);
        const QPoint b = m_shell.geometry().point(m_scale, x2, y2);
        // Five pixels wide, centred on the design line.
        if (a.x() == b.x())
            l->setGeometry(a.x() - 2, a.y(), 5, b.y() - a.y());
        else
            l->setGeometry(a.x(), a.y() - 2, b.x() - a.x(), 5);
        l->lower();
    };
    line(QStringLiteral("Line1"), 6120, 0, 6120, 8400, colours::activeCaption());
    line(QStringLiteral("Line2"), 9000, 0, 9000, 8400, colours::activeCaption());
    line(QStringLiteral("Line3"), 0, 8400, 15240, 8400, colours::activeCaption());
    line(QStringLiteral("Line4"), 6120, 3840, 9000, 3840, colours::highlight());

    auto button = [&](const QString &name, const QString &caption, double l, double t,
                      const QString &description) {
        auto *b = new QPushButton(caption, w);
        describe(b, name, caption, description);
        styleButton(b, sansBold);
        b->setGeometry(place(l, t, 2175, 495));
        return b;
    };
    auto detailBox = [&](const QString &name, double l, double t, double width, double height,
                         const QColor &colour, const QFont &font, const QString &accessible) {
        auto *box = new TextBox(w);
        describe(box, name, accessible);
        box->setReadOnly(true);
        box->setColours(colour, colours::black);
        box->setFont(font);
        box->setGeometry(place(l, t, width, height));
        // A one-line box is at least as tall as its font's line, so descenders stay whole.
        const int lineHeight = QFontMetrics(font).height() + 2;
        if (box->height() < lineHeight)
            box->resize(box->width(), lineHeight);
        box->hide();
        return box;
    };

    Picture7 = new PictureBox(w);
    describe(Picture7, QStringLiteral("Picture7"), QStringLiteral("Card picture"),
             QStringLiteral("The picture of the card on show; click to turn it over"));
    Picture7->setGeometry(place(6240, 3960, 2655, 4335));
    Picture7->setPictureScale(2.0);

    Command19 = button(QStringLiteral("Command19"), QStringLiteral("Shuffle and Lay Cards"), 6480,
                       3120, QStringLiteral("Shuffle the deck and lay the cards of the spread"));
    Text7 = detailBox(QStringLiteral("Text7"), 240, 9360, 14895, 375, colours::red, sansBold,
                      QStringLiteral("Reversed attributes"));
    Text5 = detailBox(QStringLiteral("Text5"), 240, 10080, 14895, 735, colours::white, sansBold,
                      QStringLiteral("Interpretation"));
    Text5->setMultiLine(true);
    Text4 = detailBox(QStringLiteral("Text4"), 240, 9120, 14895, 375, colours::red, sansBold,
                      QStringLiteral("Positive attributes"));
    Text3 = detailBox(QStringLiteral("Text3"), 240, 8520, 15015, 375, colours::lightOrange,
                      titleFont, QStringLiteral("Card name"));
    Text2 = detailBox(QStringLiteral("Text2"), 240, 9720, 14895, 375, colours::lightOrange,
                      sansBold, QStringLiteral("Meaning of the position"));
    Command5 = button(QStringLiteral("Command5"), QStringLiteral("Play Music"), 6480, 240,
                      QStringLiteral("Play the background music"));

    Text20 = new TextBox(w);
    describe(Text20, QStringLiteral("Text20"), QStringLiteral("Mireva's opinion"));
    Text20->setGeometry(place(0, 7440, 255, 285));
    Text20->hide();

    Command4 = button(QStringLiteral("Command4"), QStringLiteral("Mireva's Opinion"), 6480, 1680,
                      QStringLiteral("Mireva answers the question you are thinking of"));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("Music and Speech Off"), 6480, 960,
                      QStringLiteral("Stop the music and Mireva's speech"));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Mireva Reads Card"), 6480, 2400,
                      QStringLiteral("Mireva reads the card on show aloud"));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Mireva Reads Text"), 6480, 2400,
                      QStringLiteral("Mireva reads your question aloud"));
    Command20 = button(QStringLiteral("Command20"), QStringLiteral("End Reading"), 6480, 3120,
                       QStringLiteral("Clear the table for a new reading"));

    Picture1 = new PictureBox(w);
    describe(Picture1, QStringLiteral("Picture1"), QStringLiteral("Deck choice"));
    Picture1->setGeometry(place(1200, 1200, 735, 255));
    Picture2 = new PictureBox(w);
    describe(Picture2, QStringLiteral("Picture2"), QStringLiteral("Spread choice"));
    Picture2->setGeometry(place(3960, 4320, 1455, 495));

    Picture6 = new PictureBox(w);
    describe(Picture6, QStringLiteral("Picture6"), QStringLiteral("Your question"),
             QStringLiteral("Think of your question, type it if you like, then shuffle"));
    Picture6->setGeometry(place(9360, 1560, 5655, 6735));

    Picture4 = new PictureBox(Picture6);
    describe(Picture4, QStringLiteral("Picture4"), QStringLiteral("The deck"),
             QStringLiteral("The tarot deck, face down"));
    Picture4->setGeometry(place(1680, 960, 2175, 3255));
    Picture4->setPictureScale(2.0);
    Picture4->loadPicture(QStringLiteral("Deck.png"));

    Text1 = new TextBox(Picture6);
    describe(Text1, QStringLiteral("Text1"), QStringLiteral("Your question"),
             QStringLiteral("Type the question you want to ask the cards (optional)"));
    Text1->setMultiLine(true, true);
    Text1->setBordered(true);
    Text1->setColours(QColor(0, 0, 0), colours::white);
    Text1->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    {
        QTextOption option = Text1->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        Text1->document()->setDefaultTextOption(option);
    }
    Text1->setPlainText(QStringLiteral("Write your question here (optional)\n"));
    Text1->setGeometry(place(120, 5040, 5535, 375));

    auto prompt = [&](const QString &name, const QString &text, double t) {
        auto *label = new ClickLabel(text, Picture6);
        describe(label, name, text.trimmed());
        label->setColours(QColor(0, 0, 0), colours::lightGrey);
        label->setBordered(true);
        label->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(place(120, t, 5535, 375));
        return label;
    };
    Label24 = prompt(QStringLiteral("Label24"),
                     QStringLiteral("     2.  Press the Shuffle Command Button when ready."), 5400);
    Label23 = prompt(QStringLiteral("Label23"),
                     QStringLiteral("     1.  Think about your question or horoscope time frame."),
                     4680);

    Label16 = new ClickLabel(QStringLiteral("Celtic Cross"), w);
    describe(Label16, QStringLiteral("Label16"), QStringLiteral("Spread"),
             QStringLiteral("The name of the chosen spread"));
    Label16->setFont(titleFont);
    Label16->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label16->setColours(colours::lightOrange, colours::black);
    Label16->setTransparent();
    Label16->setGeometry(place(9240, 120, 5895, 495));

    static const char *const kOrdinals[13] = {"1st", "2nd", "3rd",  "4th",  "5th",  "6th", "7th",
                                              "8th", "9th", "10th", "11th", "12th", "13th"};
    for (int i = 0; i < 13; ++i) {
        auto *label = new ClickLabel(QString::fromLatin1(kOrdinals[i]), w);
        describe(label, QStringLiteral("Label%1").arg(i + 2),
                 QStringLiteral("%1 card").arg(QString::fromLatin1(kOrdinals[i])));
        label->setFont(sansBold);
        label->setColours(colours::buttonText(), colours::black);
        label->setTransparent();
        label->hide();
        slotLabels[i] = label;
    }

    Label15 = new ClickLabel(QStringLiteral("Mouse click the Tarot card you would like to read."), w);
    describe(Label15, QStringLiteral("Label15"), Label15->text());
    Label15->setFont(designFont(QStringLiteral("Arial"), 9.75, true));
    Label15->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label15->setColours(colours::white, colours::black);
    Label15->setGeometry(place(9480, 7800, 5535, 375));

    for (int i = 0; i < 13; ++i) {
        auto *image = new PictureBox(w);
        describe(image, QStringLiteral("Image%1").arg(kImageNumbers[i]),
                 QStringLiteral("%1 card, face down").arg(slotLabels[i]->text()));
        image->hide();
        slotCards[i] = image;
    }

    const QPixmap back = QPixmap::fromImage(loadPictureFile(QStringLiteral("CardBack.png")));
    for (int i = 0; i < 13; ++i) {
        PictureBox *image = slotCards[i];
        image->setStretch(true);
        image->setBackground(colours::darkRed);
        if (!back.isNull())
            image->setPicture(back);
    }
    connectTable();
    // The card's details are read, also by a screen reader, in the order they stand on screen.
    setTabOrder(slotCards[12], Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Text7);
    setTabOrder(Text7, Text2);
    setTabOrder(Text2, Text5);
    connect(Picture7, &PictureBox::clicked, this, [this] { m_cardDisplay.turnPictureOver(); });
    connectAudio();
    connectSpeech();

    std::vector<QWidget *> order = {Picture7, Command19, Text7,   Text5,    Text4,    Text3,
                                    Text2,    Command5,  Text20,  Command4, Command3, Command2,
                                    Command1, Command20, Picture1, Picture2, Picture6, Label16};
    for (ClickLabel *label : slotLabels)
        order.push_back(label);
    order.push_back(Label15);
    for (PictureBox *image : slotCards)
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
    m_shell.closeInformationWindows();
}

void LargeMainWindow::clearCardPicture()
{
    Picture7->clearPicture();
}

} // namespace sorel

namespace sorel {

CardDetailBoxes LargeMainWindow::detailBoxes()
{
    return {Picture7, Text3, nullptr, Text4, Text7, Text2, Text5};
}

void LargeMainWindow::prepareHeader()
{
    m_characterRef.stop();
    for (TextBox *box : {Text2, Text3, Text4, Text5, Text7})
        box->show();
}

void LargeMainWindow::showSpreadTitle(const QString &title)
{
    Label16->setText(title);
}

void LargeMainWindow::showLookedUpCard()
{
    m_state.currentOrientation = 1;
    m_state.table = TableShows::LookedUpCard;
    Command19->hide();
    Command20->show();
    m_cardDisplay.showLookedUpCard();
}

void LargeMainWindow::shuffleAndLay()
{
    Label15->show();
    Picture4->hide();
    Picture6->hide();
    drawReading();
    layTable();
    Text1->clear();
}

void LargeMainWindow::laySlot(int slot, const SpreadPlace &at)
{
    slotCards[slot - 1]->setGeometry(place(at.large.x(), at.large.y(), 735, 1215));
    slotCards[slot - 1]->show();
    putLabelOnCard(slot, at.large);
    slotLabels[slot - 1]->show();
}

void LargeMainWindow::putLabelOnCard(int slot, const QPointF &card)
{
    // Each label lies on its card, a little below the card's middle.
    const double width = slot == 1 ? 255 : (slot <= 9 ? 375 : 495);
    const double offset = slot <= 9 ? 241.51 : 120.75;
    slotLabels[slot - 1]->setGeometry(place(card.x() + offset, card.y() + 556, width, 375));
}

void LargeMainWindow::slotClicked(int slot)
{
    reading::selectSlot(m_state, slot);
    m_cardDisplay.showTurnedCard(slot);
    // Never set back: from the first turned card on the button keeps this caption.
    Command20->setText(QStringLiteral("End Card Spread"));
}

void LargeMainWindow::clearTable()
{
    MainWindow::clearTable();
    for (ClickLabel *label : slotLabels)
        label->hide();
    for (TextBox *box : {Text2, Text3, Text4, Text5, Text7})
        box->hide();
}

void LargeMainWindow::endReading()
{
    m_characterRef.stop();
    clearTable();
    Label15->hide();
    showQuestionPanel();
    Picture6->show();
    Picture7->clearPicture();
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
    if (MusicPlayer *music = m_shell.music())
        music->stopMusic();
}

void LargeMainWindow::playMusic()
{
    stopMusic();
    setAudioState(true, false);
    if (MusicPlayer *music = m_shell.music())
        music->startTrack(Picture6, false);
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
        musicOff();
        m_state.mirevaOn = true;
        showMarks();
    });
    connect(m_menus, &ProgramMenus::mirevaOffChosen, this, [this] {
        m_characterRef.stop();
        m_state.mirevaOn = false;
        showMarks();
    });
    connect(Command5, &QPushButton::clicked, this, &LargeMainWindow::playMusic);
    connect(Command3, &QPushButton::clicked, this, [this] {
        stopMusic();
        setAudioState(false, false);
    });
}

// Mireva reading aloud and giving her opinion.


void LargeMainWindow::readCard()
{
    stopMusic();
    setAudioState(false, true);
    if (!Text3->isHidden()) {
        const auto [own, other] = ownAndOtherLine(m_state.currentOrientation, Text4->toPlainText(),
                                                  Text7->toPlainText());
        CharacterRef &mireva = m_characterRef;
        if (Text2->toPlainText() != kGeneral) {
            mireva.speak(Text2->toPlainText());
            mireva.speak(QStringLiteral("Card number") + Text3->toPlainText());
            mireva.speak(QStringLiteral("This card has the") + own);
            mireva.speak(QStringLiteral("These attributes are the opposite of the") + other);
            mireva.speak(QStringLiteral("In this position the card means") + Text5->toPlainText());
        } else {
            mireva.speak(QStringLiteral("Card number") + Text3->toPlainText());
            mireva.speak(QStringLiteral("This card has the") + own);
            if (m_state.currentOrientation == 1)
                mireva.speak(QStringLiteral("They are the opposite of the") + Text7->toPlainText());
            else
                mireva.speak(QStringLiteral("These attributes are the opposite of the") +
                             Text4->toPlainText());
            mireva.speak(QStringLiteral("Generally speaking,") + Text5->toPlainText());
        }
        return;
    }
    if (!Text1->toPlainText().isEmpty())
        m_characterRef.speak(Text1->toPlainText());
}

void LargeMainWindow::readQuestion()
{
    if (Text1->toPlainText().isEmpty())
        return;
    stopMusic();
    setAudioState(false, true);
    m_characterRef.speak(Text1->toPlainText());
}

void LargeMainWindow::giveOpinion()
{
    stopMusic();
    setAudioState(false, true);
    Text20->setPlainText(pickAnswer());
    m_characterRef.speak(Text20->toPlainText());
}

void LargeMainWindow::connectSpeech()
{
    connect(Command2, &QPushButton::clicked, this, &LargeMainWindow::readCard);
    connect(Command1, &QPushButton::clicked, this, &LargeMainWindow::readQuestion);
    connect(Command4, &QPushButton::clicked, this, &LargeMainWindow::giveOpinion);
}

} // namespace sorel
