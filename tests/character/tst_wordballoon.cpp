#include "platform/character/wordballoon.h"

#include "accessibilityon.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace sorel;

namespace {

const QString kSentence = QStringLiteral("Trust the quiet voice before you wake");

// Pixels of the balloon's lettering: dark brown for words already said, garnet for the word
// being said. The paper is lighter; its border is counted the same before and after a word.
struct Ink {
    int said = 0;
    int saying = 0;
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() < 250)
                continue;
            if (c.red() < 110 && c.green() < 80 && c.blue() < 60)
                ++ink.said;
            else if (c.red() > c.green() + 60 && c.red() > c.blue() + 30 && c.green() < 110)
                ++ink.saying;
        }
    }
    return ink;
}

Ink inkAfterWords(int words)
{
    WordBalloon balloon;
    balloon.setSentence(kSentence, 1.0);
    balloon.pointAt(QRect(0, 40, 160, 200), QPoint(80, 124));
    int begin = 0;
    for (int i = 0; i < words; ++i) {
        int end = int(kSentence.indexOf(u' ', begin));
        if (end < 0)
            end = int(kSentence.size());
        balloon.reveal(begin, end - begin);
        begin = end + 1;
    }
    return inkOf(balloon.grab().toImage());
}

} // namespace

class TestWordBalloon : public QObject {
    Q_OBJECT
  private slots:
    // Only the words said so far are drawn: each new word adds lettering, the word being said
    // in its own colour, and before the first word the balloon is empty paper.
    void drawsOnlyWordsAlreadySpoken_data();
    void drawsOnlyWordsAlreadySpoken();
    // A sentence too long for the balloon scrolls: the last word said is always inside it.
    void keepsTheCurrentWordInView();
    // The balloon opens into free space: clear of the program's other windows on show, on her
    // preferred side first and as near her mouth as it can; where no free space is left it
    // says so (she then speaks without it).
    void opensIntoFreeSpace_data();
    void opensIntoFreeSpace();
    // Each sentence is announced to assistive tools as a notification that reads it, also
    // when the balloon is already up: a screen reader gives her words without sound.
    void announcesEachSentence();
};

namespace {
std::vector<std::pair<QAccessible::Event, QString>> g_balloonEvents;
void hearBalloon(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::ObjectShow && event->type() != QAccessible::NameChanged)
        return;
    if (!qobject_cast<WordBalloon *>(event->object()))
        return;
    g_balloonEvents.emplace_back(event->type(),
                                 event->accessibleInterface()->text(QAccessible::Name));
}
} // namespace

void TestWordBalloon::announcesEachSentence()
{
    QAccessible::installUpdateHandler(hearBalloon);
    QVERIFY(testing::switchOnAccessibility());
    WordBalloon balloon;
    balloon.setSentence(QStringLiteral("The Tower stands for sudden change."), 1.0);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&balloon);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("The Tower stands for sudden change."));
    g_balloonEvents.clear();
    balloon.pointAt(QRect(0, 40, 160, 200), QPoint(80, 124));
    balloon.show();
    QVERIFY(std::count(g_balloonEvents.begin(), g_balloonEvents.end(),
                       std::pair(QAccessible::ObjectShow,
                                 QStringLiteral("The Tower stands for sudden change."))) == 1);
    g_balloonEvents.clear();
    balloon.setSentence(QStringLiteral("Your question is a good one."), 1.0);
    QVERIFY(std::count(g_balloonEvents.begin(), g_balloonEvents.end(),
                       std::pair(QAccessible::ObjectShow,
                                 QStringLiteral("Your question is a good one."))) == 1);
    QAccessible::installUpdateHandler(nullptr);
}

void TestWordBalloon::drawsOnlyWordsAlreadySpoken_data()
{
    QTest::addColumn<int>("words");
    for (int words = 1; words <= int(kSentence.count(u' ')) + 1; ++words)
        QTest::addRow("%d words", words) << words;
}

void TestWordBalloon::drawsOnlyWordsAlreadySpoken()
{
    QFETCH(int, words);
    const Ink before = inkAfterWords(words - 1);
    const Ink after = inkAfterWords(words);
    if (words == 1) {
        // The first word is all garnet; the paper and its border were there before it.
        QCOMPARE(before.saying, 0);
        QCOMPARE(after.said, before.said);
    } else {
        QVERIFY2(after.said > before.said,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before.said).arg(after.said)));
    }
    QVERIFY(after.saying > 0);
}

void TestWordBalloon::keepsTheCurrentWordInView()
{
    QString sentence;
    for (int i = 0; i < 60; ++i)
        sentence += QStringLiteral("word%1 ").arg(i);
    sentence = sentence.trimmed();
    WordBalloon balloon;
    balloon.setSentence(sentence, 1.0);
    balloon.pointAt(QRect(0, 40, 160, 200), QPoint(80, 124));
    const int height = balloon.height();
    int begin = 0;
    while (begin < sentence.size()) {
        int end = int(sentence.indexOf(u' ', begin));
        if (end < 0)
            end = int(sentence.size());
        balloon.reveal(begin, end - begin);
        begin = end + 1;
        // The word being said is drawn somewhere in the balloon, which keeps its size.
        QVERIFY(inkOf(balloon.grab().toImage()).saying > 0);
        QCOMPARE(balloon.height(), height);
    }
    QVERIFY(height < QApplication::primaryScreen()->availableGeometry().height() / 2);
}

void TestWordBalloon::opensIntoFreeSpace_data()
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QList<QRect>>("windows");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("rightOfHer");
    QTest::newRow("no window") << QList<QRect>{} << true << true;
    QTest::newRow("window far below") << QList<QRect>{QRect(0, 400, 500, 100)} << true << true;
    QTest::newRow("window beside her mouth")
        << QList<QRect>{QRect(170, 90, area.width() - 170, 120)} << true << true;
    QTest::newRow("window below her shoulders")
        << QList<QRect>{QRect(0, 180, area.width(), area.height() - 180)} << true << true;
    QTest::newRow("no free space")
        << QList<QRect>{QRect(165, 0, area.width() - 165, area.height())} << false << true;
}

void TestWordBalloon::opensIntoFreeSpace()
{
    QFETCH(QList<QRect>, windows);
    QFETCH(bool, clear);
    QFETCH(bool, rightOfHer);
    const QRect figure(0, 40, 160, 200);
    const QPoint mouth(80, 124);
    WordBalloon level;
    level.setSentence(kSentence, 1.0);
    level.pointAt(figure, mouth);

    WordBalloon balloon;
    balloon.setSentence(kSentence, 1.0);
    QCOMPARE(balloon.pointAt(figure, mouth, windows), clear);
    const QRect placed = balloon.geometry();
    QCOMPARE(balloon.isRightOfFigure(), rightOfHer);
    QVERIFY(QApplication::primaryScreen()->availableGeometry().contains(placed));
    // Only the body counts: the thin tail to her mouth may cross a window's corner.
    const bool overlaps = std::any_of(windows.begin(), windows.end(), [&](const QRect &w) {
        return w.intersects(balloon.bodyOnScreen());
    });
    QCOMPARE(!overlaps, clear);
    if (!clear || windows.isEmpty())
        QCOMPARE(placed, level.geometry());
    // Free space next to her is used before space further off.
    if (clear && !windows.isEmpty() && !windows.first().intersects(level.geometry()))
        QCOMPARE(placed, level.geometry());
}

QTEST_MAIN(TestWordBalloon)
#include "tst_wordballoon.moc"
