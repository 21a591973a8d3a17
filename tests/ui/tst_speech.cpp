/*
 * Tests Mireva's speech in the large and small layouts by driving a WindowFixture's main window,
 * card window and journal through buttons and menu actions found by object name. The spoken lines
 * are read back from the fixture's agent log and compared with sentences built from the built-in
 * content. Each test clears the agent log, and where music matters the music log too, just before
 * the action under test, so only what that action caused is compared. Data rows choose the layout
 * and, for card readings, the orientation or the menu route. A custom main creates the
 * QApplication and installs font substitutions before the tests run.
 */
#include "controlbyname.h"
#include "core/content.h"
#include "core/mirevawords.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/journal/journalwindow.h"
#include "uifixture.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace sorel;
using namespace sorel::testing;

// Registering Orientation as a metatype is what lets readsCardInOrder_data use it as a QTest
// column type.
Q_DECLARE_METATYPE(sorel::Orientation)

namespace {
// Keeps only log entries that begin with "speak " and drops that six-character prefix, so "speak
// Card number 9" yields "Card number 9"; entries such as "stop" are left out.
QStringList spoken(const WindowFixture &f)
{
    QStringList lines;
    for (const QString &entry : f.agents.log)
        if (entry.startsWith(QLatin1String("speak ")))
            lines << entry.mid(6);
    return lines;
}

// Lays a Celtic Cross whose 3rd card is `card` in `orientation`, in house 6, and turns it.
void turnLaidCard(WindowFixture &f, int card, Orientation orientation)
{
    // Cards 1 and 2 fill the first two slots, and the third slot holds the card under test.
    QList<int> cards{1, 2, card};
    // When the card under test is 1 or 2 itself, cards 20 and 21 take the first two slots so that
    // no card is laid twice. For example, card 2 lays {20, 21, 2}.
    if (card <= 2)
        cards = {20, 21, card};
    f.layReading(2, cards, {Orientation::Upright, Orientation::Upright, orientation}, {1, 2, 6});
    // laidCards is zero-based, so index 2 is the third slot, the one holding the card under test.
    QTest::mouseClick(f.window->laidCards()[2], Qt::LeftButton);
}

// Expected lines are built with mireva::sentence, so the test follows whatever joining that
// function does.
QString sentence(const QString &phrase, const QString &text)
{
    return mireva::sentence(phrase, text);
}
} // namespace

class TestSpeech : public QObject {
    Q_OBJECT
  private slots:
    // Reading a card speaks fixed phrases joined to the card's texts, own line first by
    // orientation.
    void readsCardInOrder_data();
    void readsCardInOrder();
    // The question is spoken unchanged in the large layout, after "..." in the small one;
    // an empty question speaks nothing (the large layout still silences the music).
    void readsQuestion_data();
    void readsQuestion();
    // The opinion and the yes/no answers speak one entry of the answer list, cutting off
    // whatever she was saying.
    void answersSpeakOneEntry_data();
    void answersSpeakOneEntry();
    // The card window's yes/no button marks Music OFF and keeps the main buttons disabled.
    void cardWindowAnswerDisablesMainButtons();
    // Printing and exporting the reading change nothing on show: Mireva then reads the card
    // on show with its own orientation.
    void printingLeavesTheCardOnShow_data();
    void printingLeavesTheCardOnShow();
};

void TestSpeech::readsCardInOrder_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<Orientation>("orientation");
    const Orientation up = Orientation::Upright;
    const Orientation down = Orientation::Reversed;
    QTest::newRow("large laid upright") << true << false << up;
    QTest::newRow("large laid reversed") << true << false << down;
    QTest::newRow("large menu") << true << true << up;
    QTest::newRow("small laid upright") << false << false << up;
    QTest::newRow("small laid reversed") << false << false << down;
    QTest::newRow("small menu") << false << true << up;
}

void TestSpeech::readsCardInOrder()
{
    QFETCH(bool, large);
    QFETCH(bool, fromMenu);
    QFETCH(Orientation, orientation);
    WindowFixture f(large);
    const Content &c = Content::builtIn();
    // The menu route triggers the "Hermit" action, and the expectations for both routes use card
    // 9.
    const Card *card = c.card(9);
    if (fromMenu)
        f.window->action(QStringLiteral("Hermit"))->trigger();
    else
        turnLaidCard(f, 9, orientation);
    // Position 3 of spread 2 is the slot that turnLaidCard fills with the card.
    const QString heading =
        fromMenu ? QStringLiteral("GENERAL INTERPRETATION:") : c.position(2, 3)->heading;
    // The position text is looked up with house 6 and the orientation as an int, which matches
    // what turnLaidCard lays in the third slot.
    const QString text = fromMenu ? *c.generalText(9) : *c.majorText(9, 6, int(orientation));
    const bool upright = orientation == Orientation::Upright;
    const QString own = upright ? card->positive : card->reversed;
    const QString other = upright ? card->reversed : card->positive;
    f.agents.log.clear();
    f.music.log.clear();

    QStringList expected;
    // The large layout reads with the main window's Command2, speaks the heading bare and uses
    // card->joinedLine(). The menu route there replaces the last two sentences with different
    // phrases and the reversed text. The small layout reads with the card window's Command2
    // instead.
    if (large) {
        control<QPushButton>(f.window.get(), "Command2")->click();
        if (!fromMenu)
            expected << heading;
        expected << sentence(QStringLiteral("Card number"), card->joinedLine())
                 << sentence(QStringLiteral("This card has the"), own);
        if (!fromMenu)
            expected << sentence(QStringLiteral("These attributes are the opposite of the"), other)
                     << sentence(QStringLiteral("In this position the card means"), text);
        else
            expected << sentence(QStringLiteral("They are the opposite of the"), card->reversed)
                     << sentence(QStringLiteral("Generally speaking,"), text);
    } else {
        control<QPushButton>(f.window->cardWindow(), "Command2")->click();
        // In the small layout the heading is prefixed with "...". The label and the alias are
        // spoken separately, and the opposite line is spoken on both routes.
        if (!fromMenu)
            expected << sentence(QStringLiteral("..."), heading);
        expected << sentence(QStringLiteral("Card number"), card->label())
                 << sentence(QStringLiteral("also known as"), card->alias)
                 << sentence(QStringLiteral("This card has the"), own)
                 << sentence(QStringLiteral("These attributes are the opposite of the"), other)
                 << sentence(fromMenu ? QStringLiteral("Generally speaking,")
                                      : QStringLiteral("In this position the card means"),
                             text);
        // After the small layout's card window reads, the main window's Command1 is disabled and
        // Music OFF is checked.
        QVERIFY(!control<QPushButton>(f.window.get(), "Command1")->isEnabled());
        QVERIFY(f.window->action(QStringLiteral("Music_OFF"))->isChecked());
    }
    QCOMPARE(spoken(f), expected);
    // Silence comes before the first word, and the music stops.
    QCOMPARE(f.agents.log.first(), QStringLiteral("stop"));
    QCOMPARE(f.music.log.first(), QStringLiteral("stop"));
}

void TestSpeech::readsQuestion_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("expected");
    // The question carries markup, and the expected lines show it spoken exactly as typed, tags
    // included.
    const QString q = QStringLiteral("Will I <emphasis>travel</emphasis> soon?");
    QTest::newRow("large") << true << q << QStringList{q};
    QTest::newRow("small") << false << q << QStringList{QStringLiteral("... ") + q};
    QTest::newRow("large empty") << true << QString() << QStringList{};
    QTest::newRow("small empty") << false << QString() << QStringList{};
}

void TestSpeech::readsQuestion()
{
    QFETCH(bool, large);
    QFETCH(QString, question);
    QFETCH(QStringList, expected);
    WindowFixture f(large);
    TextBox *box = control<TextBox>(f.window.get(), "Text1");
    box->setPlainText(question);
    f.agents.log.clear();
    // The large layout reads the question with Command2 and the small one with Command1.
    if (large)
        control<QPushButton>(f.window.get(), "Command2")
            ->click(); // no card on show: it reads the question
    else
        control<QPushButton>(f.window.get(), "Command1")->click();
    QCOMPARE(spoken(f), expected);
    // In the large layout Music OFF and Mireva ON are checked and music commands are logged even
    // for an empty question. In the small layout only an empty question is checked, and it must
    // leave the music log untouched.
    if (large) {
        QVERIFY(f.window->action(QStringLiteral("Music_OFF"))->isChecked());
        QVERIFY(f.window->action(QStringLiteral("Mireva_ON"))->isChecked());
        QVERIFY(!f.music.log.isEmpty());
    } else if (question.isEmpty()) {
        QVERIFY(f.music.log.isEmpty());
    }
}

void TestSpeech::answersSpeakOneEntry_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("opinion") << true;
    QTest::newRow("yes/no") << false;
}

void TestSpeech::answersSpeakOneEntry()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    const QStringList &answers = Content::builtIn().answers();
    // Twenty rounds, each with a freshly laid reading, give the answer several chances to be
    // drawn. Every round must speak exactly one line from the answer list.
    for (int i = 0; i < 20; ++i) {
        turnLaidCard(f, 4, Orientation::Upright);
        // She is reading the card when the answer is asked for.
        if (large) {
            control<QPushButton>(f.window.get(), "Command2")->click();
        } else {
            control<QPushButton>(f.window->cardWindow(), "Command2")->click();
            // A disabled QPushButton ignores click(), so the main window's Mireva buttons are
            // enabled here for the Command4 click to take effect.
            f.window->sound().setMirevaButtonsEnabled(true);
        }
        f.agents.log.clear();
        control<QPushButton>(f.window.get(), "Command4")->click();
        const QStringList said = spoken(f);
        QCOMPARE(said.size(), 1);
        QVERIFY(answers.contains(said.first()));
        QCOMPARE(f.agents.log.first(), QStringLiteral("stop"));
        // The answer is also written into a text box, Text20 in the large layout and Text2 in the
        // small one. The box must hold the spoken text yet stay hidden.
        const TextBox *box = control<TextBox>(f.window.get(), large ? "Text20" : "Text2");
        QCOMPARE(box->toPlainText(), said.first());
        QVERIFY(box->isHidden());
        // Ending the reading lets the next round lay and turn a new one.
        f.session().endReading();
    }
}

void TestSpeech::cardWindowAnswerDisablesMainButtons()
{
    WindowFixture f(false);
    // Card 2 takes the path in turnLaidCard where cards 20 and 21 fill the first two slots.
    turnLaidCard(f, 2, Orientation::Upright);
    f.window->sound().setMirevaButtonsEnabled(true);
    f.agents.log.clear();
    // One spoken line is expected. Afterwards Music OFF is checked, Music ON is not, the main
    // window's Command4 is disabled and the card window stays open.
    control<QPushButton>(f.window->cardWindow(), "Command3")->click();
    QCOMPARE(spoken(f).size(), 1);
    QVERIFY(f.window->action(QStringLiteral("Music_OFF"))->isChecked());
    QVERIFY(!f.window->action(QStringLiteral("Music_ON"))->isChecked());
    QVERIFY(!control<QPushButton>(f.window.get(), "Command4")->isEnabled());
    QVERIFY(f.window->cardWindow()->isVisible());
}

void TestSpeech::printingLeavesTheCardOnShow_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("how");
    for (bool large : {true, false})
        for (const char *how : {"print", "export PDF", "export text"})
            QTest::addRow("%s, %s", large ? "large" : "small", how)
                << large << QString::fromLatin1(how);
}

void TestSpeech::printingLeavesTheCardOnShow()
{
    QFETCH(bool, large);
    QFETCH(QString, how);
    WindowFixture f(large);
    // A Zodiac reading whose last card lies upright, with the 3rd card reversed on show.
    using O = Orientation;
    // Spread 6 is laid with 13 cards, and card 9 sits in the third slot, reversed.
    f.layReading(6, {1, 2, 9, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14},
                 {O::Upright, O::Upright, O::Reversed});
    QTest::mouseClick(f.window->laidCards()[2], Qt::LeftButton);
    // A copy of the card on show is taken before printing or exporting, so it can be compared with
    // operator== afterwards.
    const CardOnShow before = *f.session().cardOnShow();
    QCOMPARE(before.orientation, O::Reversed);
    QPushButton *read = control<QPushButton>(
        large ? static_cast<QWidget *>(f.window.get()) : f.window->cardWindow(), "Command2");
    f.agents.log.clear();
    read->click();
    // These lines are kept so that the reading after the print or export must repeat them exactly.
    const QStringList words = spoken(f);
    QVERIFY(words.contains(
        sentence(QStringLiteral("This card has the"), Content::builtIn().card(9)->reversed)));

    // Both the printout and the export go into the fixture's folder. The size checks, over 1000
    // bytes for a printout and over 100 for an export, show that something was written.
    const QString path = f.folder.filePath(QStringLiteral("reading.out"));
    if (how == u"print") {
        f.window->action(QStringLiteral("Print_Reading"))->trigger();
        QVERIFY(QFileInfo(f.printout()).size() > 1000);
    } else {
        f.window->openJournal();
        QVERIFY(f.window->journalWindow());
        QVERIFY(f.window->journalWindow()->exportReading(how == u"export PDF"
                                                             ? JournalWindow::ExportFormat::Pdf
                                                             : JournalWindow::ExportFormat::Text,
                                                         path));
        f.window->journalWindow()->close();
        QVERIFY(QFileInfo(path).size() > 100);
    }

    QCOMPARE(*f.session().cardOnShow(), before);
    f.agents.log.clear();
    read->click();
    QCOMPARE(spoken(f), words);
}

// A hand-written main replaces QTEST_MAIN so that installFontSubstitutions runs after the
// QApplication exists and before any test.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestSpeech test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_speech.moc"
