/*
 * Builds and runs the small-layout main window: createControls lays out the thirteen card slots,
 * the character panel, the question panel and the choice boxes, then wires them through the shared
 * MainWindow connect procedures. A reading runs from shuffleAndLay through layTable, which calls
 * laySlot for each place of the chosen spread. slotClicked then opens the card window, selects the
 * slot in the shared reading state m_state and fills the window's boxes through detailView. The
 * card window is created on demand and held in a QPointer, so it is built again after it has been
 * destroyed. Its closing signal re-enables the character buttons that slotClicked disabled, and
 * endReading returns the table to the question panel.
 */
#include "form99b.h"

#include "content.h"
#include "controls.h"
#include "form5.h"
#include "reading.h"
#include "shell.h"
#include "windowsystem.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace sorel {

namespace {
const QString kCaption = QStringLiteral("Sorel Tarot - Orvanel - Mireva Edition - v.9.0");
// Slot i's picture box is named Picture plus the entry at i: the first slot becomes Picture13 and
// the fifth Picture18.
constexpr int kPictureNumbers[13] = {13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// Outer size of the window in twips, and what its border, title and menu bar take of it.
constexpr double kOuterWidthTwips = 11910;
constexpr double kOuterHeightTwips = 8730;
constexpr double kBorderTwips = 60;
constexpr double kTitleTwips = 345;
} // namespace

// Menus come before controls because createControls calls connectReadingMenus, which looks up the
// menu actions by name.
Form99b::Form99b(Shell &shell) : MainWindow(shell, false)
{
    describe(this, QStringLiteral("Form99b"), QStringLiteral("Sorel Tarot"),
             QStringLiteral("Tarot reading table"));
    setWindowTitle(kCaption);
    createMenus(false);
    createControls();
}

void Form99b::createControls()
{
    QWidget *w = m_surface;
    const QFont sans = designFont(QStringLiteral("MS Sans Serif"), 8.25);
    const QFont sansBold = designFont(QStringLiteral("MS Sans Serif"), 8.25, true);

    // Each caption is four characters wide. The label keeps the leading blank, while the
    // accessible names use the trimmed form, so " 1st" is described as "1st card, face down".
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
        // Every slot starts hidden; laySlot later shows only the slots of the chosen spread.
        card->hide();
        auto *label = new ClickLabel(QString::fromLatin1(kOrdinals[i]), card);
        // The labels are numbered one above their slot index, so they run from Label2 to Label14.
        describe(label, QStringLiteral("Label%1").arg(i + 2),
                 QStringLiteral("%1 card").arg(ordinal));
        label->setFont(sans);
        label->setColours(colours::windowText(), colours::darkRed);
        // Every label gets the same rectangle inside its own card, so it sits in the same corner
        // of each slot.
        label->setGeometry(m_shell.geometry().rect(m_scale, 120, 360, 375, 255));
        // Both arrays are indexed 0 to 12, while slot numbers run from 1 to 13; connectTable and
        // laySlot convert between the two.
        slotCards[i] = card;
        slotLabels[i] = label;
    }

    // Every button made here is 375 twips tall, and only its left, top and width vary.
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
    // Command2 and Command1 share a caption and a rectangle; setDefaults hides Command2, which
    // leaves Command1 visible there.
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Mireva Read"), 1680, 5880, 1215,
                      QStringLiteral("Mireva reads the card on show aloud"), w);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Mireva Read"), 1680, 5880, 1215,
                      QStringLiteral("Mireva reads your question aloud"), w);
    Command20 = button(QStringLiteral("Command20"), QStringLiteral("End Reading"), 5640, 6840, 1935,
                       QStringLiteral("Clear the table for a new reading"), w);
    // End Reading stays hidden until layTable shows it in place of Command19, and clearTable
    // reverses the swap.
    Command20->hide();

    Picture6 = new PictureBox(w);
    describe(Picture6, QStringLiteral("Picture6"), QStringLiteral("Your question"),
             QStringLiteral("Think of your question, type it if you like, then shuffle"));
    Picture6->setGeometry(place(3960, 1200, 5655, 6015));

    // Picture4, Command19, Text1 and both prompts are children of Picture6, so their coordinates
    // are measured from the panel's corner.
    Picture4 = new PictureBox(Picture6);
    describe(Picture4, QStringLiteral("Picture4"), QStringLiteral("The deck"),
             QStringLiteral("The tarot deck, face down"));
    Picture4->setGeometry(place(1560, 0, 2175, 3255));
    Picture4->setPictureScale(2.0);
    Picture4->loadPicture(QStringLiteral("Deck.png"));

    // Whether this button is shown is what chooseSpread checks, through shuffleButtonShown, to
    // refuse a change of spread during a reading.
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
    // Inside the wrapped label, the 34 blanks between the two steps push step 2 onto its own line;
    // the accessible name carries the same words without padding.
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
    // The option numbers are shared: chooseDeck uses 1 and 2, and placesOfChosenSpread scans 3 to
    // 13 for the chosen spread.
    createOptionButtons(Picture1, Picture2);

    // The connect procedures expect every control above to exist already; connectTable, for
    // example, dereferences all thirteen slots and both shuffle buttons.
    connectTable();
    connectReadingMenus();
    connectAudio();
    connectSpeech();

    // The slot cards come first in the list, followed by the other top-level controls in a fixed
    // order.
    std::vector<QWidget *> order(slotCards.begin(), slotCards.end());
    for (QWidget *c : std::initializer_list<QWidget *>{Picture5, Text2, Picture9, Command4,
                                                       Command3, Command2, Command1, Command20,
                                                       Picture6, Picture2, Picture1})
        order.push_back(c);
    stackFrontToBack(order);
    // Inside the question panel, in the same front-to-back sense.
    stackFrontToBack({Picture4, Command19, Text1, Label24, Label23});
}

void Form99b::setDefaults()
{
    // These menu checks pair with option 1, which chooseDeck also sets for the Major_Arcane deck,
    // and with option 4, both set below.
    for (const char *name : {"Major_Arcane", "Celtic_Cross", "Music_ON", "Mireva2"})
        setChecked(QString::fromLatin1(name), true);
    // The character buttons stay disabled until onBackgroundClick or the card window's closing
    // enables them.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    Command2->hide();
    option(1)->setChecked(true);
    option(4)->setChecked(true);
    // The spread type is written straight into the reading state, because checking option 4 here
    // does not go through chooseSpread.
    m_state.spreadType = 2;
}

void Form99b::enableMirevaButtons()
{
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        b->setEnabled(true);
}

void Form99b::disableMirevaButtons()
{
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        b->setEnabled(false);
}

void Form99b::showCentred()
{
    const Geometry &g = m_shell.geometry();
    // The fixed size is the inside of the window: 11910 - 2 × 60 = 11790 twips wide, and 8730 -
    // 345 - 120 = 8265 twips tall.
    const int width = g.twipsToPixels(kOuterWidthTwips - 2 * kBorderTwips);
    const int height = g.twipsToPixels(kOuterHeightTwips - kTitleTwips - 2 * kBorderTwips);
    setFixedSize(width, height);
    // Without a screen, the window keeps whatever position the window system gives it.
    if (QScreen *screen = m_shell.screen()) {
        const QRect area = screen->geometry();
        // Half the size is taken off the centre of the screen, so the window's own centre lands on
        // the screen's centre.
        move(area.center().x() - width / 2, area.center().y() - height / 2);
    }
    windowsystem::keepInPlace(this, false);
    show();
}

void Form99b::onBackgroundClick()
{
    // The character is stopped first, and then all four of her buttons become usable again.
    m_characterRef.stop();
    enableMirevaButtons();
}

} // namespace sorel

namespace sorel {

Form99b::~Form99b()
{
    // data() is null once the card window has been destroyed, and deleting null does nothing.
    delete m_form5.data();
}

Form5 *Form99b::cardWindow() const
{
    return m_form5;
}

Form5 *Form99b::loadCardWindow()
{
    // After the window is destroyed, the QPointer reads null, so a new window is built and
    // connected; the connections are made once for each window.
    if (!m_form5) {
        m_form5 = new Form5(m_shell, this);
        connect(m_form5, &Form5::closing, this, &Form99b::enableMirevaButtons);
        connect(m_form5, &Form5::pictureClicked, this, &MainWindow::turnPictureOver);
        connectCardWindowButtons(m_form5);
    }
    return m_form5;
}

Form5 *Form99b::showCardWindow()
{
    Form5 *window = loadCardWindow();
    // Only the minimized bit is cleared, so a maximized window stays maximized when it is brought
    // back.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

MainWindow::DetailView Form99b::detailView()
{
    // The card procedures write into the card window, loading it when needed.
    Form5 *w = loadCardWindow();
    // The boxes are handed over in the DetailView's field order, and heading is the one
    // showLookedUpCard writes to.
    return {w->Picture5, w->Text3, w->Text6, w->Text4, w->Text7, w->Text2, w->Text5};
}

void Form99b::showLookedUpCard()
{
    // The orientation is set before anything is shown, so a looked-up card appears with
    // orientation 1 whatever the last reading left behind.
    m_state.currentOrientation = 1;
    showCardWindow();
    showCardPicture();
    showCardHeader();
    // The heading written by showCardHeader is replaced here, because a looked-up card has no
    // position to name.
    detailView().heading->setPlainText(QStringLiteral("GENERAL INTERPRETATION:"));
    showGeneralInterpretation();
}

void Form99b::shuffleAndLay()
{
    Picture4->hide();
    drawReading();
    layTable();
    // The question is cleared only after the draw and the lay, so it is still in the box while
    // both run.
    Text1->clear();
}

void Form99b::laySlot(int slot, const SpreadPlace &at)
{
    // Slots are numbered from 1, so slot 1 uses slotCards[0]; each card takes its spread's small
    // coordinates and a size of 615 by 855 twips.
    slotCards[slot - 1]->setGeometry(place(at.small.x(), at.small.y(), 615, 855));
    slotCards[slot - 1]->show();
}

void Form99b::slotClicked(int slot)
{
    // The buttons stay disabled while the card window is open, and its closing signal enables them
    // again.
    disableMirevaButtons();
    showCardWindow();
    // The slot is selected first because the show procedures that follow all read it from m_state.
    reading::selectSlot(m_state, slot);
    showCardPicture();
    showCardHeader();
    showPositionMeaning(slot);
    showInterpretation();
}

void Form99b::endReading()
{
    // clearTable hides the cards and swaps End Reading back to Shuffle, and then the deck, prompts
    // and an empty question box come back.
    clearTable();
    showQuestionPanel();
}

} // namespace sorel
