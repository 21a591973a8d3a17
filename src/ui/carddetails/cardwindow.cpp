/*
 * Builds the dialog that shows one card beside the character's buttons. Six read-only text boxes
 * sit in a named group on the left, and the card picture sits on the right with three buttons
 * below it, all placed in twips through the shell's Geometry. A click on a text box, the Escape
 * key or the close box all close the window, closeEvent emits closing on the way out, and the
 * window then deletes itself. Clicks on the picture and buttons are forwarded to the window's own
 * pictureClicked, quietClicked, readClicked and yesNoClicked, and detailBoxes hands the boxes to
 * showCard.
 */
#include "ui/carddetails/cardwindow.h"

#include "platform/desktop/windowsystem.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace sorel {

namespace {
// These are the window's outer size in twips; insideSize subtracts the frame of a sizable window
// from them.
constexpr double kWidthTwips = 8220;
constexpr double kHeightTwips = 6930;

// Where the card's picture lies in the window.
QRect pictureRect(const Geometry &g)
{
    // The picture sits just right of the 5340-twip detail area, with 60 twips between them, and is
    // 2655 by 4335 twips.
    return g.rect(kTwips, 5400, 960, 2655, 4335);
}
} // namespace

// Describes how the picture box shows a picture, so a face can be prepared at that size ahead of
// time; with no screen, the pixel ratio is taken as 1.0.
PictureBox::Showing CardWindow::pictureShowing(const Shell &shell)
{
    const Geometry &g = shell.geometry();
    const QScreen *screen = shell.screen();
    // The box has no frame: its inside is all of it.
    return {pictureRect(g).size(), false, false, g.pictureScale(),
            screen ? screen->devicePixelRatio() : 1.0};
}

// The flags leave only a title and a close box, with no minimize or maximize buttons.
CardWindow::CardWindow(Shell &shell, QWidget *owner)
    : ClickClosedWindow(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint),
      m_shell(shell), m_agent(shell.agents())
{
    describe(this, tr("Card"),
             tr("The card on show; Escape or a click anywhere but the picture closes it"));
    setWindowTitle(tr("Sorel Tarot - Mireva Edition - v.9.0"));
    // The window is destroyed after it closes, which is why Form99b holds it in a QPointer and
    // builds it again on demand.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::black);
    setPalette(pal);

    const Geometry &g = m_shell.geometry();
    setFixedSize(g.insideSize(kSizableFrame, kWidthTwips, kHeightTwips));

    const QFont sansBold = designFont(g, FontRole::Sans, 8.25, true);
    // The text boxes are one group to assistive tools, named after the card on show. Clicks
    // between them reach the window, which closes.
    m_detailArea = new ControlGroup(this);
    describe(m_detailArea, tr("Card details"),
             tr("The card on show: its name, attributes, position and interpretation"));
    m_detailArea->setGeometry(g.rect(kTwips, 0, 0, 5340, 6200));
    // Every text box is read-only and bordered, differing only in place, colour, font and
    // wrapping.
    auto box = [&](const QString &accessible, double l, double t, double w, double h,
                   const QColor &colour, const QFont &font, bool multiLine) {
        auto *b = new TextBox(m_detailArea);
        describe(b, accessible,
                 tr("One of the details of the card on show; click to close the card window"));
        b->setColours(colour, colours::black);
        b->setFont(font);
        b->setBordered(true);
        b->setMultiLine(multiLine);
        b->setReadOnly(true);
        b->setGeometry(g.rect(kTwips, l, t, w, h));
        // A click on any detail box closes the window, just as a click between the boxes does.
        connect(b, &TextBox::clicked, this, &QWidget::close);
        return b;
    };
    m_cardLabel = box(tr("Card name"), 120, 480, 5175, 495, colours::lightOrange,
                      designFont(g, FontRole::Serif, 15.75, true, true), false);
    m_alias = box(tr("Also known as"), 120, 1080, 5175, 495, colours::lightOrange,
                  designFont(g, FontRole::Serif, 14.25, true, true), false);
    m_positiveLine =
        box(tr("Positive attributes"), 120, 1800, 5175, 855, colours::red, sansBold, true);
    m_reversedLine =
        box(tr("Reversed attributes"), 120, 2640, 5175, 855, colours::red, sansBold, true);
    m_positionHeading = box(tr("Meaning of the position"), 120, 3600, 5175, 615,
                            colours::lightOrange, sansBold, true);
    m_interpretation =
        box(tr("Interpretation"), 120, 4320, 5175, 1815, colours::white, sansBold, true);

    m_picture = new PictureBox(this);
    describe(m_picture, tr("No card on show"),
             tr("The picture of the card on show; press to turn it over"));
    // The picture box starts pressable; clearCardPicture and showPicture later switch that as a
    // card comes and goes.
    m_picture->setPressable(true);
    m_picture->setGeometry(pictureRect(g));
    m_picture->setPictureScale(g.pictureScale());
    connect(m_picture, &PictureBox::clicked, this, &CardWindow::pictureClicked);

    auto button = [&](const QString &caption, double l, double t, double w,
                      const QString &description) {
        auto *b = new QPushButton(caption, this);
        describe(b, caption, description);
        styleButton(b, designFont(g, FontRole::Sans, 8.25));
        b->setGeometry(g.rect(kTwips, l, t, w, 375));
        return b;
    };
    m_quietButton = button(tr("Mireva Quiet"), 5400, 5520, 1215, tr("Stop Mireva's speech"));
    m_readButton = button(tr("Mireva Read"), 6720, 5520, 1215, tr("Mireva reads this card aloud"));
    // The yes/no button spans both buttons above it: it starts at 5400 and ends at 6720 + 1215 =
    // 7935 twips, hence its width of 2535.
    m_yesNoButton = button(tr("Ask a Yes / No Question"), 5400, 6000, 2535,
                           tr("Mireva answers a yes or no question"));

    connect(m_quietButton, &QPushButton::clicked, this, &CardWindow::quietClicked);
    connect(m_readButton, &QPushButton::clicked, this, &CardWindow::readClicked);
    connect(m_yesNoButton, &QPushButton::clicked, this, &CardWindow::yesNoClicked);

    // The window is pinned and placed only after its fixed size is set, because the placement
    // below uses size().
    windowsystem::keepInPlace(this, true);
    placeAndLoadCharacter();
    nameControls();
}

// The names are given only once every control exists, because each entry dereferences its control.
void CardWindow::nameControls()
{
    // The names tests and tools find the controls by.
    nameObjects({
        {this, "Form5"},
        {m_detailArea, "CardDetails"},
        {m_cardLabel, "Text3"},
        {m_alias, "Text6"},
        {m_positiveLine, "Text4"},
        {m_reversedLine, "Text7"},
        {m_positionHeading, "Text2"},
        {m_interpretation, "Text5"},
        {m_picture, "Picture5"},
        {m_quietButton, "Command1"},
        {m_readButton, "Command2"},
        {m_yesNoButton, "Command3"},
    });
}

CardDetailBoxes CardWindow::detailBoxes() const
{
    // The order matches CardDetailBoxes field by field: picture, label, alias, positive, reversed,
    // heading, interpretation, area.
    return {m_picture,      m_cardLabel,       m_alias,          m_positiveLine,
            m_reversedLine, m_positionHeading, m_interpretation, m_detailArea};
}

void CardWindow::placeAndLoadCharacter()
{
    // The window measures the screen for itself, with the same rule as start-up.
    const bool small = displayModeFor(m_shell.measureScreen()) == DisplayMode::Small;
    // On a small screen, the top-left corner goes to screen point (3375, 1025), otherwise to
    // (5200, 2000), and the whole window is kept on screen.
    placeWholeOnScreen(this, size(),
                       small ? m_shell.screenPoint(3375, 1025) : m_shell.screenPoint(5200, 2000));
    // The character reference is filled from the shell's agents, which were taken when the window
    // was constructed.
    m_characterRef = loadCorvina(m_agent);
}

void CardWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed here and closes the window; every other key goes to the base class.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    ClickClosedWindow::keyPressEvent(event);
}

void CardWindow::closeEvent(QCloseEvent *event)
{
    // Every way of closing, a click or the close box, ends here.
    emit closing();
    // The close is always accepted, so emitting closing never comes before a close that is
    // refused.
    event->accept();
}

} // namespace sorel
