/*
 * Tests two of Mireva's text rules against the built-in content: how mireva::sentence joins a
 * phrase and a text, and which lines mireva::cardReading gives for a card in each layout. Each
 * `_data` slot fills named columns row by row, and the slot of the same name fetches them with
 * QFETCH and compares one result per row.
 */
#include "core/content.h"
#include "core/mirevawords.h"

#include <QTest>

using namespace sorel;

// These declarations let QTest columns and QFETCH hold the project's own CardOnShow and
// DisplayMode values.
Q_DECLARE_METATYPE(sorel::CardOnShow)
Q_DECLARE_METATYPE(sorel::DisplayMode)

class TestMirevaWords : public QObject {
    Q_OBJECT
  private slots:
    // A phrase and its text become one sentence: one blank between them, and a full stop at the
    // end unless the text ends with a stop of its own.
    void joinsPhraseAndText_data();
    void joinsPhraseAndText();
    // She reads the card's own attribute line first and calls the other one its opposite; a
    // looked-up card gets its general reading without a position.
    void readsTheCardOnShow_data();
    void readsTheCardOnShow();
};

void TestMirevaWords::joinsPhraseAndText_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("label") << "Card number"
                           << "36 - Ten Batons"
                           << "Card number 36 - Ten Batons.";
    // The double blank inside the text is kept as it stands; only the end of the text decides
    // whether a stop is added.
    QTest::newRow("list without a stop")
        << "This card has the"
        << "POSITIVE ATTRIBUTES OF  WILL, MASTERY"
        << "This card has the POSITIVE ATTRIBUTES OF  WILL, MASTERY.";
    // The trailing blank is dropped and the text's own stop is kept, so "SUCCEED. " ends as
    // "SUCCEED." with no second stop.
    QTest::newRow("sentence with its stop") << "In this position the card means"
                                            << "YOU WILL SUCCEED. "
                                            << "In this position the card means YOU WILL SUCCEED.";
    // A colon counts as an ending of its own, so no full stop follows it.
    QTest::newRow("heading with a colon") << "..."
                                          << "THE PAST:"
                                          << "... THE PAST:";
    // An empty phrase gives no leading blank, only the text and its stop.
    QTest::newRow("no phrase") << ""
                               << "THE DOMINATE BASIC CONDITIONS OF THE PAST"
                               << "THE DOMINATE BASIC CONDITIONS OF THE PAST.";
}

void TestMirevaWords::joinsPhraseAndText()
{
    QFETCH(QString, phrase);
    QFETCH(QString, text);
    QFETCH(QString, sentence);
    QCOMPARE(mireva::sentence(phrase, text), sentence);
}

void TestMirevaWords::readsTheCardOnShow_data()
{
    // Card 16 is read from the built-in content, so most expected lines follow its fields rather
    // than fixed strings.
    const Content &content = Content::builtIn();
    const Card &tower = *content.card(16);
    const auto laid = [](Orientation orientation) {
        return CardOnShow{
            16, orientation, 3, 7, QStringLiteral("THE PAST:"), QStringLiteral("SUDDEN CHANGE.")};
    };
    // The zeros in the third and fourth fields, against 3 and 7 for a laid card, are what tell the
    // looked-up rows apart.
    const CardOnShow lookedUp{16,
                              Orientation::Upright,
                              0,
                              0,
                              QStringLiteral("GENERAL INTERPRETATION:"),
                              QStringLiteral("A TOWER FALLS.")};
    // Most expected lines are built with the same joining rule tested above, so a failure there
    // shows up here too.
    auto s = [](const QString &phrase, const QString &text) {
        return mireva::sentence(phrase, text);
    };
    QTest::addColumn<DisplayMode>("layout");
    QTest::addColumn<CardOnShow>("shown");
    QTest::addColumn<QStringList>("sentences");
    // Laid reversed, the reversed attributes come first and the positive ones are named as their
    // opposite.
    QTest::newRow("large, laid reversed")
        << DisplayMode::Large << laid(Orientation::Reversed)
        << QStringList{"THE PAST:", s("Card number", tower.joinedLine()),
                       s("This card has the", tower.reversed),
                       s("These attributes are the opposite of the", tower.positive),
                       "In this position the card means SUDDEN CHANGE."};
    // A looked-up card in the large layout has no heading line and uses "They are" in its opposite
    // line.
    QTest::newRow("large, looked up")
        << DisplayMode::Large << lookedUp
        << QStringList{s("Card number", tower.joinedLine()), s("This card has the", tower.positive),
                       s("They are the opposite of the", tower.reversed),
                       "Generally speaking, A TOWER FALLS."};
    // The small layout puts "... " before the heading and adds an alias line after the card
    // number.
    QTest::newRow("small, laid upright")
        << DisplayMode::Small << laid(Orientation::Upright)
        << QStringList{"... THE PAST:",
                       "Card number 16 - The Tower.",
                       s("also known as", tower.alias),
                       s("This card has the", tower.positive),
                       s("These attributes are the opposite of the", tower.reversed),
                       "In this position the card means SUDDEN CHANGE."};
    QTest::newRow("small, looked up")
        << DisplayMode::Small << lookedUp
        << QStringList{"Card number 16 - The Tower.", s("also known as", tower.alias),
                       s("This card has the", tower.positive),
                       s("These attributes are the opposite of the", tower.reversed),
                       "Generally speaking, A TOWER FALLS."};
}

void TestMirevaWords::readsTheCardOnShow()
{
    QFETCH(DisplayMode, layout);
    QFETCH(CardOnShow, shown);
    QFETCH(QStringList, sentences);
    // The same built-in content as the data rows, so both sides read the same card fields.
    QCOMPARE(mireva::cardReading(shown, Content::builtIn(), layout), sentences);
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMirevaWords)
#include "tst_mirevawords.moc"
