#include "controlbyname.h"
#include "core/content.h"
#include "ui/carddetails/cardwindow.h"
#include "uifixture.h"
#include "widgets/controls.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace sorel;
using namespace sorel::testing;

namespace {
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60;
}

// The colours of a laid card's upper and lower part, away from its edges.
std::pair<QColor, QColor> cardColours(QWidget *card)
{
    const QImage shot = card->grab().toImage();
    return {shot.pixelColor(shot.width() / 2, shot.height() / 4),
            shot.pixelColor(shot.width() / 2, shot.height() * 3 / 4)};
}

// The laid cards in slot order, and their labels.
std::vector<PictureBox *> cards(WindowFixture &f)
{
    return {f.window->laidCards().begin(), f.window->laidCards().end()};
}

std::vector<ClickLabel *> labels(WindowFixture &f)
{
    return {f.window->positionLabels().begin(), f.window->positionLabels().end()};
}

QPushButton *shuffleButton(WindowFixture &f)
{
    return control<QPushButton>(f.window.get(), "Command19");
}

QPushButton *endButton(WindowFixture &f)
{
    return control<QPushButton>(f.window.get(), "Command20");
}

TextBox *question(WindowFixture &f)
{
    return control<TextBox>(f.window.get(), "Text1");
}

// The window the card details show in: the main window or the card window.
QWidget *details(WindowFixture &f)
{
    if (f.isLarge())
        return f.window.get();
    return f.window->cardWindow();
}

QString shownHeading(WindowFixture &f)
{
    return details(f) ? control<TextBox>(details(f), "Text2")->toPlainText() : QString();
}

QString shownText(WindowFixture &f)
{
    return details(f) ? control<TextBox>(details(f), "Text5")->toPlainText() : QString();
}
} // namespace

class TestTable : public QObject {
    Q_OBJECT
  private slots:
    // Every spread lays exactly its slots, at its places, with its labels.
    void spreadLaysItsSlots_data();
    void spreadLaysItsSlots();
    // A spread chosen while a reading is laid is refused: no mark moves, the title stays.
    void spreadChoiceRefusedWhileLaid_data();
    void spreadChoiceRefusedWhileLaid();
    // The deck items move their check marks and the hidden deck buttons.
    void deckItemsSwitchDeck();
    // Clicking a label equals clicking its card; each shows card, heading and text.
    void labelClickEqualsCardClick_data();
    void labelClickEqualsCardClick();
    // The large layout's end button reads "End Card Spread" after the first turned card, for
    // good.
    void endButtonCaptionChangesForGood();
    // End Reading brings back the question panel; the draw stays.
    void endReadingRestoresQuestion_data();
    void endReadingRestoresQuestion();
    // A laid card can be turned from the keyboard and is named by its position.
    void laidCardsWorkFromKeyboard_data();
    void laidCardsWorkFromKeyboard();
    // No control lies over a laid card or its label, in any spread of either layout.
    void nothingCoversLaidCards_data();
    void nothingCoversLaidCards();
    // A turned card lies face up, the way up of its picture, and is marked while on show; a
    // new reading lays every card face down again.
    void turnedCardsLieFaceUp_data();
    void turnedCardsLieFaceUp();
};

void TestTable::spreadLaysItsSlots_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("spread");
    for (bool large : {true, false})
        for (const Spread &s : Content::builtIn().spreads())
            QTest::addRow("%s %s", large ? "large" : "small", qPrintable(s.title))
                << large << s.code;
}

void TestTable::spreadLaysItsSlots()
{
    QFETCH(bool, large);
    QFETCH(int, spread);
    WindowFixture f(large);
    const Spread *s = Content::builtIn().spread(spread);
    // Lay a long spread first: the next reading must show only its own slots.
    f.window->action(QStringLiteral("Zodiac_Spread"))->trigger();
    shuffleButton(f)->click();
    endButton(f)->click();
    f.window->action(s->item)->trigger();
    QCOMPARE(f.session().spread(), spread);
    QVERIFY(f.window->action(s->item)->isChecked());
    question(f)->setPlainText(QStringLiteral("Will it rain?"));
    shuffleButton(f)->click();

    QVERIFY(question(f)->toPlainText().isEmpty());
    QVERIFY(shuffleButton(f)->isHidden());
    QVERIFY(!endButton(f)->isHidden());
    const auto laid = cards(f);
    const auto names = labels(f);
    static const char *const kLarge[13] = {"1st", "2nd", "3rd",  "4th",  "5th",  "6th", "7th",
                                           "8th", "9th", "10th", "11th", "12th", "13th"};
    for (int slot = 1; slot <= 13; ++slot) {
        PictureBox *card = laid[slot - 1];
        ClickLabel *label = names[slot - 1];
        const bool shown = slot <= s->cards;
        QCOMPARE(!card->isHidden(), shown);
        if (large)
            QCOMPARE(!label->isHidden(), shown);
        if (!shown)
            continue;
        const SpreadPlace place = *Content::builtIn().place(spread, slot);
        const QPointF at = large ? place.large : place.small;
        const LayoutScale scale = large ? kLargeWindowScale : kSmallWindowScale;
        QCOMPARE(card->geometry(), f.shell.geometry().rect(scale, at.x(), at.y(), large ? 735 : 615,
                                                           large ? 1215 : 855));
        const QString caption = QString::fromLatin1(kLarge[slot - 1]);
        QCOMPARE(label->text(), large || slot >= 10 ? caption : QLatin1Char(' ') + caption);
        // The label stands right above its card, as wide as the card.
        QVERIFY(!label->isHidden());
        QCOMPARE(label->geometry().left(), card->geometry().left());
        QCOMPARE(label->geometry().width(), card->geometry().width());
        QVERIFY(qAbs(label->geometry().bottom() + 1 - card->geometry().top()) <= 1);
        // Face down, nothing marked yet.
        QVERIFY(!card->isMarked());
    }
    if (large)
        QCOMPARE(control<ClickLabel>(f.window.get(), "Label16")->text(), s->title);
}

void TestTable::spreadChoiceRefusedWhileLaid_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestTable::spreadChoiceRefusedWhileLaid()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    shuffleButton(f)->click();
    f.window->action(QStringLiteral("Zodiac_Spread"))->trigger();
    QVERIFY(!f.window->action(QStringLiteral("Zodiac_Spread"))->isChecked());
    QVERIFY(f.window->action(QStringLiteral("Celtic_Cross"))->isChecked());
    QCOMPARE(f.session().spread(), 2);
    if (large)
        QCOMPARE(control<ClickLabel>(f.window.get(), "Label16")->text(),
                 QStringLiteral("Celtic Cross"));
    // A looked-up card in the large layout refuses a spread too, until End Reading.
    if (large) {
        endButton(f)->click();
        f.window->action(QStringLiteral("Fool"))->trigger();
        f.window->action(QStringLiteral("Star_Spread"))->trigger();
        QCOMPARE(f.session().spread(), 2);
        endButton(f)->click();
        f.window->action(QStringLiteral("Star_Spread"))->trigger();
        QCOMPARE(f.session().spread(), 1);
        QCOMPARE(control<ClickLabel>(f.window.get(), "Label16")->text(),
                 QStringLiteral("Star Spread"));
    }
}

void TestTable::deckItemsSwitchDeck()
{
    WindowFixture f(true);
    f.window->action(QStringLiteral("Major_Minor_Arcane"))->trigger();
    QVERIFY(f.window->action(QStringLiteral("Major_Minor_Arcane"))->isChecked());
    QVERIFY(!f.window->action(QStringLiteral("Major_Arcane"))->isChecked());
    QCOMPARE(f.session().deck(), DeckMode::FullDeck78);
    // While a 22-card reading lies on the table, switching the deck keeps its cards but
    // gives them the general texts.
    f.window->action(QStringLiteral("Major_Arcane"))->trigger();
    shuffleButton(f)->click();
    const auto laidCards = f.session().record().slotCard;
    f.window->action(QStringLiteral("Major_Minor_Arcane"))->trigger();
    QCOMPARE(f.session().record().slotCard, laidCards);
    f.session().turnCard(4);
    QCOMPARE(shownText(f), *Content::builtIn().generalText(laidCards[3]));
}

void TestTable::labelClickEqualsCardClick_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("spread");
    QTest::newRow("large celtic") << true << "Celtic_Cross";
    QTest::newRow("small celtic") << false << "Celtic_Cross";
    QTest::newRow("large zodiac") << true << "Zodiac_Spread";
    QTest::newRow("small zodiac") << false << "Zodiac_Spread";
}

void TestTable::labelClickEqualsCardClick()
{
    QFETCH(bool, large);
    QFETCH(QString, spread);
    WindowFixture f(large);
    const int code = Content::builtIn().spreadByItem(spread)->code;
    // The 5th card is 7 reversed in house 3, the 13th is 21 upright.
    using O = Orientation;
    f.layReading(code, {1, 2, 3, 4, 7, 5, 6, 8, 9, 10, 11, 12, 21},
                 {O::Upright, O::Upright, O::Upright, O::Upright, O::Reversed},
                 {1, 2, 4, 5, 3, 6, 7, 8, 9, 10, 11, 12});

    QTest::mouseClick(labels(f)[4], Qt::LeftButton);
    const QString byLabel = shownText(f);
    const QString headingByLabel = shownHeading(f);
    QTest::mouseClick(cards(f)[4], Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(shownText(f), byLabel);
    QCOMPARE(shownHeading(f), headingByLabel);
    QCOMPARE(f.session().cardOnShow()->card, 7);
    const int house = spread == QLatin1String("Zodiac_Spread") ? 5 : 3;
    QCOMPARE(f.session().cardOnShow()->house, house);
    QCOMPARE(byLabel, *Content::builtIn().majorText(7, house, 2));
    QCOMPARE(headingByLabel, Content::builtIn().position(code, 5)->heading);
    if (spread == QLatin1String("Zodiac_Spread")) {
        QTest::mouseClick(cards(f)[12], Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(shownHeading(f), QStringLiteral("THE COMPREHENSIVE OVERVIEW OF THIS READING:"));
        QCOMPARE(shownText(f), *Content::builtIn().majorText(21, 13, 1));
    }
    if (!large) {
        QVERIFY(f.window->cardWindow()->isVisible());
        QVERIFY(!control<QPushButton>(f.window.get(), "Command1")->isEnabled());
        QCOMPARE(control<QPushButton>(f.window.get(), "Command20")->text(),
                 QStringLiteral("End Reading"));
    }
}

void TestTable::endButtonCaptionChangesForGood()
{
    WindowFixture f(true);
    MainWindow *w = f.window.get();
    QCOMPARE(control<QPushButton>(w, "Command20")->text(), QStringLiteral("End Reading"));
    control<QPushButton>(w, "Command19")->click();
    QCOMPARE(control<QPushButton>(w, "Command20")->text(), QStringLiteral("End Reading"));
    QTest::mouseClick(f.window->laidCards()[0], Qt::LeftButton);
    QCOMPARE(control<QPushButton>(w, "Command20")->text(), QStringLiteral("End Card Spread"));
    control<QPushButton>(w, "Command20")->click();
    control<QPushButton>(w, "Command19")->click();
    QCOMPARE(control<QPushButton>(w, "Command20")->text(), QStringLiteral("End Card Spread"));
}

void TestTable::endReadingRestoresQuestion_data()
{
    spreadChoiceRefusedWhileLaid_data();
}

void TestTable::endReadingRestoresQuestion()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    f.drawPicture(1, Qt::red);
    f.layReading(2, {1});
    QTest::mouseClick(f.window->laidCards()[0], Qt::LeftButton);
    const auto record = f.session().record();
    f.agents.log.clear();
    endButton(f)->click();

    for (PictureBox *card : cards(f))
        QVERIFY(card->isHidden());
    QVERIFY(!shuffleButton(f)->isHidden());
    QVERIFY(endButton(f)->isHidden());
    QVERIFY(!question(f)->isHidden());
    QVERIFY(question(f)->toPlainText().isEmpty());
    QCOMPARE(f.session().record().slotCard, record.slotCard);
    if (large) {
        MainWindow *w = f.window.get();
        QCOMPARE(f.agents.log, QStringList{"stop"});
        QVERIFY(!control<PictureBox>(w, "Picture6")->isHidden());
        QVERIFY(!control<PictureBox>(w, "Picture4")->isHidden());
        QVERIFY(control<ClickLabel>(w, "Label15")->isHidden());
        QVERIFY(!control<PictureBox>(w, "Picture7")->hasPicture());
        for (ClickLabel *label : w->positionLabels())
            QVERIFY(label->isHidden());
        for (TextBox *box : {control<TextBox>(w, "Text2"), control<TextBox>(w, "Text3"),
                             control<TextBox>(w, "Text4"), control<TextBox>(w, "Text5"),
                             control<TextBox>(w, "Text7")})
            QVERIFY(box->isHidden());
        // The boxes keep their texts while hidden.
        QVERIFY(!control<TextBox>(w, "Text3")->toPlainText().isEmpty());
    } else {
        // The character goes on and the card window stays with its card.
        QVERIFY(f.agents.log.isEmpty());
        QVERIFY(f.window->cardWindow() && f.window->cardWindow()->isVisible());
        QVERIFY(!control<PictureBox>(f.window.get(), "Picture4")->isHidden());
    }
}

void TestTable::laidCardsWorkFromKeyboard_data()
{
    spreadChoiceRefusedWhileLaid_data();
}

void TestTable::laidCardsWorkFromKeyboard()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    shuffleButton(f)->click();
    PictureBox *third = cards(f)[2];
    QCOMPARE(third->accessibleName(), QStringLiteral("3rd card, face down"));
    QVERIFY(third->focusPolicy() & Qt::TabFocus);
    third->setFocus();
    QTest::keyClick(third, Qt::Key_Tab);
    QCOMPARE(f.window->focusWidget(), cards(f)[3]);
    third->setFocus();
    QTest::keyClick(third, Qt::Key_Space);
    QCOMPARE(f.session().cardOnShow()->card, f.session().record().slotCard[2]);
    if (large) {
        // The details follow in the order a sighted reader takes them.
        MainWindow *w = f.window.get();
        QWidget *expected[] = {control<TextBox>(w, "Text3"), control<TextBox>(w, "Text4"),
                               control<TextBox>(w, "Text7"), control<TextBox>(w, "Text2"),
                               control<TextBox>(w, "Text5")};
        control<TextBox>(w, "Text3")->setFocus();
        for (int i = 1; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                            Qt::Key_Tab);
            QCOMPARE(w->focusWidget(), expected[i]);
        }
    }
}

void TestTable::nothingCoversLaidCards_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("spread");
    for (bool large : {true, false})
        for (const Spread &spread : Content::builtIn().spreads())
            QTest::addRow("%s, %s", large ? "large" : "small", qPrintable(spread.title))
                << large << spread.code;
}

void TestTable::nothingCoversLaidCards()
{
    QFETCH(bool, large);
    QFETCH(int, spread);
    WindowFixture f(large);
    f.window->action(Content::builtIn().spread(spread)->item)->trigger();
    shuffleButton(f)->click();
    // A card turned too: the details (and the small layout's card window) come up.
    f.session().turnCard(1);
    if (f.window->cardWindow())
        f.window->cardWindow()->close();
    QTRY_VERIFY(!f.window->cardWindow());

    // Whether `above` is drawn over `below`: for the two children of their nearest common
    // ancestor that hold them, the later child is in front.
    auto inFront = [](QWidget *above, QWidget *below) {
        QWidget *common = above->parentWidget();
        while (common && !common->isAncestorOf(below))
            common = common->parentWidget();
        if (!common)
            return false;
        auto childOf = [common](QWidget *w) {
            while (w->parentWidget() != common)
                w = w->parentWidget();
            return w;
        };
        const QObjectList &order = common->children();
        return order.indexOf(childOf(above)) > order.indexOf(childOf(below));
    };
    auto globalRect = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };

    const int cards = Content::builtIn().spread(spread)->cards;
    QList<QWidget *> laid;
    for (int slot = 1; slot <= cards; ++slot)
        laid << f.window->laidCards()[slot - 1] << f.window->positionLabels()[slot - 1];
    for (QWidget *item : laid) {
        QVERIFY(item->isVisible());
        for (QWidget *other : f.window->findChildren<QWidget *>()) {
            if (other == item || !other->isVisible() || other->isAncestorOf(item) ||
                item->isAncestorOf(other) || !globalRect(other).intersects(globalRect(item)))
                continue;
            QVERIFY2(
                !inFront(other, item),
                qPrintable(other->objectName() + QStringLiteral(" covers ") + item->objectName()));
        }
    }
}

void TestTable::turnedCardsLieFaceUp_data()
{
    spreadChoiceRefusedWhileLaid_data();
}

void TestTable::turnedCardsLieFaceUp()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    f.drawPicture(7, Qt::red, Qt::blue);
    f.drawPicture(8, Qt::green, Qt::yellow);
    using O = Orientation;
    f.layReading(5, {7, 8, 9}, {O::Reversed, O::Upright, O::Upright});
    PictureBox *first = f.window->laidCards()[0];
    PictureBox *second = f.window->laidCards()[1];
    // Face down, as laid: both show the card back.
    const qint64 back = first->picture().cacheKey();
    QVERIFY(first->hasPicture());
    QCOMPARE(second->picture().cacheKey(), back);
    QTest::mouseClick(first, Qt::LeftButton);
    // Reversed: the face upside down, as the large picture shows it.
    QVERIFY(first->isMarked());
    QVERIFY(first->isMirrored());
    QVERIFY(first->picture().cacheKey() != back);
    QVERIFY(near(cardColours(first).first, Qt::blue));
    QVERIFY(near(cardColours(first).second, Qt::red));
    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(!first->isMarked());
    QVERIFY(second->isMarked());
    QVERIFY(!second->isMirrored());
    QVERIFY(near(cardColours(second).first, Qt::green));
    // The first stays face up.
    QVERIFY(first->picture().cacheKey() != back);
    // A looked-up card is not one of the table's: nothing is marked.
    f.window->action(QStringLiteral("Fool"))->trigger();
    QVERIFY(!second->isMarked());

    // A new reading lays them face down again.
    f.session().endReading();
    shuffleButton(f)->click();
    for (PictureBox *card : {first, second}) {
        QVERIFY(!card->isMarked());
        QVERIFY(!card->isMirrored());
        QCOMPARE(card->picture().cacheKey(), back);
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestTable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_table.moc"
