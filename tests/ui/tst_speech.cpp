#include "controlbyname.h"
#include "core/content.h"
#include "ui/carddetails/cardwindow.h"
#include "uifixture.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace sorel;
using namespace sorel::testing;

namespace {
QStringList spoken(const WindowFixture &f)
{
    QStringList lines;
    for (const QString &entry : f.agents.log)
        if (entry.startsWith(QLatin1String("speak ")))
            lines << entry.mid(6);
    return lines;
}

// Lays a Celtic Cross whose 3rd card is `card` in `orientation` and turns it.
void turnLaidCard(WindowFixture &f, int card, double orientation)
{
    f.window->action(QStringLiteral("Celtic_Cross"))->trigger();
    if (f.large())
        control<QPushButton>(f.large(), "Command19")->click();
    else
        control<QPushButton>(f.small(), "Command19")->click();
    auto &record = f.window->state().record;
    record.slotCard[2] = card;
    record.slotOrientation[2] = orientation;
    record.slotHouse[2] = 6;
    f.window->slotClicked(3);
}
} // namespace

class TestSpeech : public QObject {
    Q_OBJECT
  private slots:
    // Reading a card speaks fixed phrases joined to the boxes, own line first by orientation.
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
};

void TestSpeech::readsCardInOrder_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<double>("orientation");
    QTest::newRow("large laid upright") << true << false << 1.0;
    QTest::newRow("large laid reversed") << true << false << 2.0;
    QTest::newRow("large menu upright") << true << true << 1.0;
    QTest::newRow("large menu reversed") << true << true << 2.0;
    QTest::newRow("small laid upright") << false << false << 1.0;
    QTest::newRow("small laid reversed") << false << false << 2.0;
    QTest::newRow("small menu") << false << true << 1.0;
}

void TestSpeech::readsCardInOrder()
{
    QFETCH(bool, large);
    QFETCH(bool, fromMenu);
    QFETCH(double, orientation);
    WindowFixture f(large);
    const Content &c = Content::builtIn();
    const Card *card = c.card(9);
    if (fromMenu) {
        f.window->action(QStringLiteral("Hermit"))->trigger();
        // A menu card is upright; a reversed one can only come from a reading shown before.
        f.window->state().currentOrientation = orientation;
    } else {
        turnLaidCard(f, 9, orientation);
    }
    const QString heading =
        fromMenu ? QStringLiteral("GENERAL INTERPRETATION:") : c.position(2, 3)->heading;
    const QString text =
        fromMenu ? *c.generalText(9) : *c.majorText(9, 6, orientation == 1 ? 1 : 2);
    const QString own = orientation == 1 ? card->positive : card->reversed;
    const QString other = orientation == 1 ? card->reversed : card->positive;
    f.agents.log.clear();

    QStringList expected;
    if (large) {
        control<QPushButton>(f.large(), "Command2")->click();
        if (!fromMenu)
            expected << heading;
        expected << QStringLiteral("Card number") + card->joinedLine()
                 << QStringLiteral("This card has the") + own;
        if (!fromMenu)
            expected << QStringLiteral("These attributes are the opposite of the") + other
                     << QStringLiteral("In this position the card means") + text;
        else if (orientation == 1)
            expected << QStringLiteral("They are the opposite of the") + card->reversed
                     << QStringLiteral("Generally speaking,") + text;
        else
            expected << QStringLiteral("These attributes are the opposite of the") + card->positive
                     << QStringLiteral("Generally speaking,") + text;
    } else {
        control<QPushButton>(f.small()->cardWindow(), "Command2")->click();
        if (!fromMenu)
            expected << QStringLiteral("...") + heading;
        expected << QStringLiteral("Card number") + card->label()
                 << QStringLiteral("also known as") + card->alias
                 << QStringLiteral("This card has the") + own
                 << QStringLiteral("These attributes are the opposite of the") + other
                 << (fromMenu ? QStringLiteral("Generally speaking,")
                              : QStringLiteral("In this position the card means")) +
                        text;
        QVERIFY(!control<QPushButton>(f.small(), "Command1")->isEnabled());
        QVERIFY(f.small()->action(QStringLiteral("Music_OFF"))->isChecked());
    }
    QCOMPARE(spoken(f), expected);
    // Silence comes before the first word.
    QCOMPARE(f.agents.log.first(), QStringLiteral("stop"));
    QCOMPARE(f.device.commands().mid(0, 2),
             (QStringList{QStringLiteral("Stop Movie0"), QStringLiteral("Close Movie0")}));
}

void TestSpeech::readsQuestion_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("expected");
    const QString q = QStringLiteral("Will I <emphasis>travel</emphasis> soon?");
    QTest::newRow("large") << true << q << QStringList{q};
    QTest::newRow("small") << false << q << QStringList{QStringLiteral("...") + q};
    QTest::newRow("large empty") << true << QString() << QStringList{};
    QTest::newRow("small empty") << false << QString() << QStringList{};
}

void TestSpeech::readsQuestion()
{
    QFETCH(bool, large);
    QFETCH(QString, question);
    QFETCH(QStringList, expected);
    WindowFixture f(large);
    TextBox *box =
        large ? control<TextBox>(f.large(), "Text1") : control<TextBox>(f.small(), "Text1");
    box->setPlainText(question);
    f.agents.log.clear();
    if (large)
        control<QPushButton>(f.large(), "Command2")
            ->click(); // no card on show: it reads the question
    else
        control<QPushButton>(f.small(), "Command1")->click();
    QCOMPARE(spoken(f), expected);
    if (large) {
        QVERIFY(f.window->action(QStringLiteral("Music_OFF"))->isChecked());
        QVERIFY(f.window->action(QStringLiteral("Mireva_ON"))->isChecked());
        QVERIFY(!f.device.sent.isEmpty());
    } else if (question.isEmpty()) {
        QVERIFY(f.device.sent.isEmpty());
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
    for (int i = 0; i < 20; ++i) {
        turnLaidCard(f, 4, 1);
        // She is reading the card when the answer is asked for.
        if (large) {
            control<QPushButton>(f.large(), "Command2")->click();
        } else {
            control<QPushButton>(f.small()->cardWindow(), "Command2")->click();
            f.small()->enableMirevaButtons();
        }
        f.agents.log.clear();
        if (large)
            control<QPushButton>(f.large(), "Command4")->click();
        else
            control<QPushButton>(f.small(), "Command4")->click();
        const QStringList said = spoken(f);
        QCOMPARE(said.size(), 1);
        QVERIFY(answers.contains(said.first()));
        QCOMPARE(f.agents.log.first(), QStringLiteral("stop"));
        const TextBox *box =
            large ? control<TextBox>(f.large(), "Text20") : control<TextBox>(f.small(), "Text2");
        QCOMPARE(box->toPlainText(), said.first());
        QVERIFY(box->isHidden());
        f.window->endReading();
    }
}

void TestSpeech::cardWindowAnswerDisablesMainButtons()
{
    WindowFixture f(false);
    turnLaidCard(f, 2, 1);
    f.small()->enableMirevaButtons();
    f.agents.log.clear();
    control<QPushButton>(f.small()->cardWindow(), "Command3")->click();
    QCOMPARE(spoken(f).size(), 1);
    QVERIFY(f.small()->action(QStringLiteral("Music_OFF"))->isChecked());
    QVERIFY(!f.small()->action(QStringLiteral("Music_ON"))->isChecked());
    QVERIFY(!control<QPushButton>(f.small(), "Command4")->isEnabled());
    QVERIFY(f.small()->cardWindow()->isVisible());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestSpeech test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_speech.moc"
