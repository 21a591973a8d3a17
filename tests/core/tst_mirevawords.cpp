#include "core/mirevawords.h"

#include <QTest>

using namespace sorel;

Q_DECLARE_METATYPE(sorel::mireva::ShownCard)

class TestMirevaWords : public QObject {
    Q_OBJECT
  private slots:
    // She reads the card's own attribute line first and calls the other one its opposite; a
    // looked-up card gets its general reading without a position.
    void readsTheCardOnShow_data();
    void readsTheCardOnShow();
};

namespace {

mireva::ShownCard tower(const QString &heading, double orientation)
{
    return {heading,
            QStringLiteral(" 16 The Tower"),
            QStringLiteral(" The House of God"),
            QStringLiteral(" upheaval"),
            QStringLiteral(" narrow escape"),
            QStringLiteral(" sudden change"),
            orientation};
}

} // namespace

void TestMirevaWords::readsTheCardOnShow_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<mireva::ShownCard>("card");
    QTest::addColumn<QStringList>("sentences");
    const QString position = QStringLiteral("THE PAST");
    QTest::newRow("large, laid reversed")
        << true << tower(position, 2)
        << QStringList{position, "Card number 16 The Tower", "This card has the narrow escape",
                       "These attributes are the opposite of the upheaval",
                       "In this position the card means sudden change"};
    QTest::newRow("large, looked up")
        << true << tower(mireva::kGeneralHeading, 1)
        << QStringList{"Card number 16 The Tower", "This card has the upheaval",
                       "They are the opposite of the narrow escape",
                       "Generally speaking, sudden change"};
    QTest::newRow("small, laid upright")
        << false << tower(position, 1)
        << QStringList{"...THE PAST",
                       "Card number 16 The Tower",
                       "also known as The House of God",
                       "This card has the upheaval",
                       "These attributes are the opposite of the narrow escape",
                       "In this position the card means sudden change"};
    QTest::newRow("small, looked up")
        << false << tower(mireva::kGeneralHeading, 1)
        << QStringList{"Card number 16 The Tower", "also known as The House of God",
                       "This card has the upheaval",
                       "These attributes are the opposite of the narrow escape",
                       "Generally speaking, sudden change"};
}

void TestMirevaWords::readsTheCardOnShow()
{
    QFETCH(bool, large);
    QFETCH(mireva::ShownCard, card);
    QFETCH(QStringList, sentences);
    QCOMPARE(large ? mireva::largeLayoutReading(card) : mireva::smallLayoutReading(card),
             sentences);
}

QTEST_GUILESS_MAIN(TestMirevaWords)
#include "tst_mirevawords.moc"
