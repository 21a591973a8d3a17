/*
 * UI tests for the card display, checked in both the large layout and the small layout. Each test
 * builds a WindowFixture, lays or looks up cards through the session, then reads the shown text
 * boxes and picture box through `shown`. It compares what it reads with the built-in Content
 * catalogue and with the colours drawn into test pictures. The large layout keeps these controls
 * on the main window; the small layout keeps them on a separate CardWindow. `main` creates the
 * QApplication and installs font substitutions before QTest runs every slot.
 */
#include "controlbyname.h"
#include "core/content.h"
#include "ui/carddetails/cardwindow.h"
#include "uifixture.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

using namespace sorel;
using namespace sorel::testing;

namespace {
// Compares red, green and blue separately, each within a strict 40, and ignores alpha. For
// example, (230, 20, 20) is near red (255, 0, 0) because the differences are 25, 20 and 20, but
// (210, 0, 0) is not, because 45 is not under 40.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Holds the text of six text boxes and the picture box as read at one moment. In the large layout
// `alias` stays empty. When no card window exists, every field is empty and `picture` stays null.
struct Shown {
    QString label, alias, positive, reversed, heading, text;
    PictureBox *picture = nullptr;
};

// Reads the main window's boxes in the large layout, including Picture7, and the card window's
// boxes in the small layout, including Picture5. The box names differ only for the alias and the
// picture. Only the small layout fills `alias`, from Text6.
Shown shown(WindowFixture &f)
{
    if (f.isLarge()) {
        MainWindow *w = f.window.get();
        return {control<TextBox>(w, "Text3")->toPlainText(),
                {},
                control<TextBox>(w, "Text4")->toPlainText(),
                control<TextBox>(w, "Text7")->toPlainText(),
                control<TextBox>(w, "Text2")->toPlainText(),
                control<TextBox>(w, "Text5")->toPlainText(),
                control<PictureBox>(w, "Picture7")};
    }
    CardWindow *c = f.window->cardWindow();
    if (!c)
        return {};
    return {
        control<TextBox>(c, "Text3")->toPlainText(), control<TextBox>(c, "Text6")->toPlainText(),
        control<TextBox>(c, "Text4")->toPlainText(), control<TextBox>(c, "Text7")->toPlainText(),
        control<TextBox>(c, "Text2")->toPlainText(), control<TextBox>(c, "Text5")->toPlainText(),
        control<PictureBox>(c, "Picture5")};
}

// Lays a one-card reading of `card` lying `orientation` and turns it.
void putOnShow(WindowFixture &f, int card, Orientation orientation)
{
    f.layReading(4, {card}, {orientation});
    // Positions count from 1, as the look-up `slotCard[slot - 1]` in
    // cardOutsideRangeChangesNothing shows, so this turns the only card laid.
    f.session().turnCard(1);
}

// Shorthands that keep the orientation lists in layReading calls short.
constexpr Orientation kUpright = Orientation::Upright;
constexpr Orientation kReversed = Orientation::Reversed;
} // namespace

class TestCards : public QObject {
    Q_OBJECT
  private slots:
    // Cards on both sides of the split at 40 show complete details in both layouts.
    void headerShowsCompleteDetails_data();
    void headerShowsCompleteDetails();
    // A reversed card shows its picture upside down with the upright card's texts.
    void reversedCardIsMirroredWithSameTexts_data();
    void reversedCardIsMirroredWithSameTexts();
    // Each click on the picture turns it over; two clicks restore it.
    void pictureClickTurnsItOver_data();
    void pictureClickTurnsItOver();
    // A missing picture keeps the previous one, mirrored again for a reversed card.
    void missingPictureKeepsPrevious();
    // Numbers outside 1..78 change nothing on show.
    void cardOutsideRangeChangesNothing();
    // The card window places itself by the screen's measure.
    void cardWindowPlacesItself();
    // Clicking a text box closes the card window and gives the main window its buttons back;
    // reopening loads the character again.
    void cardWindowClosesOnClick_data();
    void cardWindowClosesOnClick();
    // The Cards menu shows a card upright with its general text under either deck.
    void cardsMenuShowsGeneralText_data();
    void cardsMenuShowsGeneralText();
};

// Builds ten rows: each layout with cards 1, 22, 39, 40 and 78, covering both ends of the
// catalogue and the cards on either side of 40.
void TestCards::headerShowsCompleteDetails_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("card");
    for (bool large : {true, false})
        for (int card : {1, 22, 39, 40, 78}) {
            QTest::addRow("%s card %d", large ? "large" : "small", card) << large << card;
        }
}

// The large layout shows the card's joined line in one label, and every detail box must be
// visible. The small layout shows the label and the alias in separate boxes. Both layouts show the
// upright picture unmirrored.
void TestCards::headerShowsCompleteDetails()
{
    QFETCH(bool, large);
    QFETCH(int, card);
    WindowFixture f(large);
    f.drawPicture(card, Qt::red);
    putOnShow(f, card, kUpright);
    const Card *c = Content::builtIn().card(card);
    const Shown s = shown(f);
    if (large) {
        MainWindow *w = f.window.get();
        QCOMPARE(s.label, c->joinedLine());
        for (TextBox *box : {control<TextBox>(w, "Text2"), control<TextBox>(w, "Text3"),
                             control<TextBox>(w, "Text4"), control<TextBox>(w, "Text5"),
                             control<TextBox>(w, "Text7")})
            QVERIFY(box->isVisible());
        // The agents log must end with "stop" once the card is shown in the large layout.
        QCOMPARE(f.agents.log.last(), QStringLiteral("stop"));
    } else {
        QCOMPARE(s.label, c->label());
        QCOMPARE(s.alias, c->alias);
    }
    QCOMPARE(s.positive, c->positive);
    QCOMPARE(s.reversed, c->reversed);
    QVERIFY(s.picture->hasPicture());
    QVERIFY(!s.picture->isMirrored());
    // Pins the exact joined format on one card: number, name, the "also known as" phrase, then the
    // alias.
    if (large && card == 22)
        QCOMPARE(s.label,
                 QStringLiteral("22 - The Fool  - also known as -  The Spirit of the Aether"));
}

void TestCards::reversedCardIsMirroredWithSameTexts_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestCards::reversedCardIsMirroredWithSameTexts()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    // Draws red on top and blue below, so a turned picture shows blue first; `first` of
    // shownColours is compared as the top colour.
    f.drawPicture(44, Qt::red, Qt::blue);
    putOnShow(f, 44, kUpright);
    const Shown upright = shown(f);
    QVERIFY(near(shownColours(upright.picture).first, Qt::red));
    putOnShow(f, 44, kReversed);
    const Shown reversed = shown(f);
    const auto [top, bottom] = shownColours(reversed.picture);
    QVERIFY(near(top, Qt::blue));
    QVERIFY(near(bottom, Qt::red));
    // Reversing changes only the picture: the label and both interpretation texts stay those of
    // the upright card.
    QCOMPARE(reversed.label, upright.label);
    QCOMPARE(reversed.positive, upright.positive);
    QCOMPARE(reversed.reversed, upright.reversed);
    // Showing the same reversed card again loads the picture afresh before turning it.
    f.session().turnCard(1);
    // If the already mirrored picture were flipped once more instead of being reloaded, red would
    // be on top here and this check would fail.
    QVERIFY(near(shownColours(shown(f).picture).first, Qt::blue));
}

void TestCards::pictureClickTurnsItOver_data()
{
    // Uses the same two layout rows.
    reversedCardIsMirroredWithSameTexts_data();
}

void TestCards::pictureClickTurnsItOver()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    f.drawPicture(3, Qt::red, Qt::blue);
    putOnShow(f, 3, kUpright);
    PictureBox *picture = shown(f).picture;
    QTest::mouseClick(picture, Qt::LeftButton);
    QVERIFY(near(shownColours(picture).first, Qt::blue));
    QTest::mouseClick(picture, Qt::LeftButton);
    QVERIFY(near(shownColours(picture).first, Qt::red));
    // In the small layout a click on the picture leaves the card window open, unlike the clicks in
    // cardWindowClosesOnClick.
    if (!large)
        QVERIFY(f.window->cardWindow() && f.window->cardWindow()->isVisible());
}

void TestCards::missingPictureKeepsPrevious()
{
    // Runs both layouts in one body, each with its own fixture, rather than as data rows.
    for (bool large : {true, false}) {
        WindowFixture f(large);
        f.drawPicture(4, Qt::red, Qt::blue);
        // An unreadable file counts as missing.
        QFile garbage(QDir(f.folder.path()).filePath(QStringLiteral("Card7.JPG")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a picture");
        garbage.close();
        // One reading of cards 4 to 7, the third reversed; the cards turned in turn.
        f.layReading(1, {4, 5, 6, 7}, {kUpright, kUpright, kReversed, kUpright});
        f.session().turnCard(1);
        // The texts switch to card 5 even though its picture is missing.
        f.session().turnCard(2); // no Card5.JPG
        QVERIFY(near(shownColours(shown(f).picture).first, Qt::red));
        QCOMPARE(shown(f).positive, Content::builtIn().card(5)->positive);
        f.session().turnCard(3); // no Card6.JPG, reversed: the previous picture is turned over
        QVERIFY(near(shownColours(shown(f).picture).first, Qt::blue));
        // Card 7's file cannot be read, and the card is upright, so the picture already flipped
        // for card 6 stays as it is rather than being flipped back.
        f.session().turnCard(4);
        QVERIFY(near(shownColours(shown(f).picture).first, Qt::blue));
    }
}

void TestCards::cardOutsideRangeChangesNothing()
{
    for (bool large : {true, false}) {
        WindowFixture f(large);
        f.drawPicture(9, Qt::red);
        // A kept reading whose other positions hold numbers outside the catalogue.
        f.layReading(1, {9, 0, 79, -3}, {kUpright, kReversed, kReversed, kReversed});
        f.session().turnCard(1);
        const Shown before = shown(f);
        for (int slot : {2, 3, 4}) {
            f.session().turnCard(slot);
            // Each invalid number is both turned in the reading and looked up directly; neither
            // path may change the label, the texts or the unmirrored red picture of card 9.
            f.session().lookUpCard(f.session().record().slotCard[slot - 1]);
            const Shown after = shown(f);
            QCOMPARE(after.label, before.label);
            QCOMPARE(after.positive, before.positive);
            QCOMPARE(after.text, before.text);
            QVERIFY(near(shownColours(after.picture).first, Qt::red));
            QVERIFY(!after.picture->isMirrored());
        }
    }
}

void TestCards::cardWindowPlacesItself()
{
    WindowFixture f(false);
    CardWindow *w = f.window->showCardWindow();
    // The expected point comes from the shell's screenPoint with one of two design positions,
    // chosen by expectSmallScreen.
    const QPoint expected =
        expectSmallScreen() ? f.shell.screenPoint(3375, 1025) : f.shell.screenPoint(5200, 2000);
    // Where the design places it, moved no further than it takes to lie whole on the screen.
    const QRect area = w->screen()->availableGeometry();
    QVERIFY(area.contains(QRect(w->pos(), w->size())));
    // Only the left and top edges are clamped. For example, an expected x of -10 on an area whose
    // left edge is 0 gives x = 0, while a y already inside the area is kept.
    const QPoint moved(std::max(expected.x(), area.left()), std::max(expected.y(), area.top()));
    QCOMPARE(w->pos(), moved);
    QCOMPARE(w->windowTitle(), QStringLiteral("Sorel Tarot - Mireva Edition - v.9.0"));
    // Showing it again brings forward the same window.
    QCOMPARE(f.window->showCardWindow(), w);
}

// Four ways to dismiss the window: the interpretation box, the label box, a click at (3, 3) on the
// window background when the target is empty, and a direct close().
void TestCards::cardWindowClosesOnClick_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("interpretation") << "Text5";
    QTest::newRow("label") << "Text3";
    QTest::newRow("background") << "";
    QTest::newRow("close box") << "close";
}

// Turning a card in the small layout opens the card window and disables Command4. The log is
// cleared so the first entry after dismissal can be checked.
void TestCards::cardWindowClosesOnClick()
{
    QFETCH(QString, target);
    WindowFixture f(false);
    f.session().shuffleAndLay();
    f.session().turnCard(1);
    QPointer<CardWindow> w = f.window->cardWindow();
    QVERIFY(w);
    QVERIFY(!control<QPushButton>(f.window.get(), "Command4")->isEnabled());
    f.agents.log.clear();

    if (target == QLatin1String("close"))
        w->close();
    else if (target.isEmpty())
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
    else
        QTest::mouseClick(w->findChild<TextBox *>(target)->viewport(), Qt::LeftButton);

    // The QPointer becomes null once the window is destroyed. QTRY_VERIFY keeps checking, so the
    // test also passes when the window is destroyed after the click returns.
    QTRY_VERIFY(w.isNull());
    QCOMPARE(f.agents.log.first(), QStringLiteral("stop"));
    for (const char *name : {"Command1", "Command2", "Command3", "Command4"})
        QVERIFY(control<QPushButton>(f.window.get(), name)->isEnabled());

    f.agents.log.clear();
    QVERIFY(f.window->showCardWindow());
    // Reopening must load the character again; this is the first entry logged after the clear.
    QCOMPARE(f.agents.log.first(), QStringLiteral("load Corvina Corvina.acs"));
}

void TestCards::cardsMenuShowsGeneralText_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("fullDeck");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("card");
    // Each row pairs a Cards menu action name with the card number it must show. Only the Batons
    // Ten row first switches the deck through Major_Minor_Arcane.
    for (bool large : {true, false}) {
        const char *layout = large ? "large" : "small";
        QTest::addRow("%s Fool", layout) << large << false << "Fool" << 22;
        QTest::addRow("%s Pentacles Ace, 22 deck", layout) << large << false << "PAce" << 69;
        QTest::addRow("%s Batons Ten, 78 deck", layout) << large << true << "BTen" << 36;
        QTest::addRow("%s Swords Page", layout) << large << false << "SPage" << 54;
    }
}

void TestCards::cardsMenuShowsGeneralText()
{
    QFETCH(bool, large);
    QFETCH(bool, fullDeck);
    QFETCH(QString, item);
    QFETCH(int, card);
    WindowFixture f(large);
    f.drawPicture(card, Qt::red, Qt::blue);
    if (fullDeck)
        f.window->action(QStringLiteral("Major_Minor_Arcane"))->trigger();
    // Shown reversed in a reading first: the look-up shows it upright.
    putOnShow(f, card, kReversed);
    f.session().endReading();
    f.window->action(item)->trigger();
    const Shown s = shown(f);
    QCOMPARE(f.session().cardOnShow()->card, card);
    QCOMPARE(s.heading, QStringLiteral("GENERAL INTERPRETATION:"));
    // generalText returns something dereferenced here, so each card in these rows must have
    // general text.
    QCOMPARE(s.text, *Content::builtIn().generalText(card));
    QVERIFY(near(shownColours(s.picture).first, Qt::red));
    // After the look-up, the large layout hides Command19 and shows Command20. The small layout
    // keeps the card window visible with Command19 shown.
    if (large) {
        QVERIFY(control<QPushButton>(f.window.get(), "Command19")->isHidden());
        QVERIFY(!control<QPushButton>(f.window.get(), "Command20")->isHidden());
    } else {
        QVERIFY(f.window->cardWindow()->isVisible());
        QVERIFY(!control<QPushButton>(f.window.get(), "Command19")->isHidden());
    }
}

int main(int argc, char **argv)
{
    // The widgets need a QApplication. Font substitutions are installed before any test builds a
    // window.
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestCards test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cards.moc"
