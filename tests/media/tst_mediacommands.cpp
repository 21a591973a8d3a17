/*
 * Checks the helpers that build device command strings and read replies, with no device involved.
 * Open and play commands are padded with spaces to a fixed width, or cut to it. So each of those
 * tests checks the length first, then the expected prefix, then that the rest is all blanks. The
 * other helpers are compared as whole values: the short command texts, the number taken from a
 * reply, whether a position counts as the end of a range, and a file's short name.
 */
#include "mediatesthelpers.h"
#include "platform/media/mediacommands.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace sorel::media;

class TestMediaCommands : public QObject {
    Q_OBJECT
  private slots:
    // The open command fills a field of 255 characters; a longer command loses its tail.
    void openCommandIsLaidIntoItsField_data();
    void openCommandIsLaidIntoItsField();
    // The play command fills a field of 128 characters; a longer command loses its tail.
    void playCommandIsLaidIntoItsField_data();
    void playCommandIsLaidIntoItsField();
    // Stop, close and the queries go out at their exact length.
    void otherCommandsHaveTheirExactLength_data();
    void otherCommandsHaveTheirExactLength();
    // A reply's leading number is taken and made whole, halves to even; no number gives 0.
    void replyBecomesWholeNumber_data();
    void replyBecomesWholeNumber();
    // The watch restarts from its end position on, not one frame before.
    void trackEndsAtItsEndPosition_data();
    void trackEndsAtItsEndPosition();
    // A missing file gives an empty name, an existing one keeps its name.
    void shortNameIsEmptyForMissingFile();
};

void TestMediaCommands::openCommandIsLaidIntoItsField_data()
{
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<quintptr>("parent");
    QTest::addColumn<QString>("expected");

    // The parent number is written in decimal as given.
    QTest::newRow("music file") << QStringLiteral("Siesta.mp3") << quintptr(4242)
                                << QStringLiteral("open Siesta.mp3 type mpegvideo Alias Movie0 "
                                                  "parent 4242 Style 1073741824");
    // A missing file gives an empty short name, which leaves two spaces after open.
    QTest::newRow("missing file") << QString() << quintptr(0)
                                  << QStringLiteral("open  type mpegvideo Alias Movie0 parent 0 "
                                                    "Style 1073741824");
    // 5 + 240 characters leave room for ten more: " type mpeg".
    QTest::newRow("very long name")
        << QString(240, QLatin1Char('a')) << quintptr(7)
        << QStringLiteral("open ") + QString(240, QLatin1Char('a')) + QStringLiteral(" type mpeg");
    // With 300 characters of name, 5 for "open " plus 250 of the name reach 255, and everything
    // after that is lost.
    QTest::newRow("name filling the field")
        << QString(300, QLatin1Char('b')) << quintptr(7)
        << QStringLiteral("open ") + QString(250, QLatin1Char('b'));
}

void TestMediaCommands::openCommandIsLaidIntoItsField()
{
    QFETCH(QString, shortName);
    QFETCH(quintptr, parent);
    QFETCH(QString, expected);

    const QString command =
        openCommand(shortName, QStringLiteral("mpegvideo"), QStringLiteral("Movie0"), parent);
    // The three checks fail apart from each other: one for a wrong width, one for a wrong cut, one
    // for a wrong pad character. When the expected text is already 255 long, mid gives an empty
    // string and the blank check compares two empties.
    QCOMPARE(command.size(), 255);
    QCOMPARE(command.left(expected.size()), expected);
    QCOMPARE(command.mid(expected.size()), QString(255 - expected.size(), QLatin1Char(' ')));
}

void TestMediaCommands::playCommandIsLaidIntoItsField_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole track") << QStringLiteral("Movie0") << QStringLiteral("0")
                                 << QStringLiteral("4605")
                                 << QStringLiteral("play Movie0 from 0 to 4605");
    // A failed length query gives -1, which goes into the command unchanged as the end.
    QTest::newRow("failed length")
        << QStringLiteral("Movie0") << QStringLiteral("0") << QStringLiteral("-1")
        << QStringLiteral("play Movie0 from 0 to -1");
    // "play " and the alias take 125 characters, leaving three for " fr".
    QTest::newRow("long alias") << QString(120, QLatin1Char('x')) << QStringLiteral("0")
                                << QStringLiteral("9")
                                << QStringLiteral("play ") + QString(120, QLatin1Char('x')) +
                                       QStringLiteral(" fr");
}

void TestMediaCommands::playCommandIsLaidIntoItsField()
{
    QFETCH(QString, alias);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);

    const QString command = playCommand(alias, start, end);
    // Same three-step check as for open, at a width of 128.
    QCOMPARE(command.size(), 128);
    QCOMPARE(command.left(expected.size()), expected);
    QCOMPARE(command.mid(expected.size()), QString(128 - expected.size(), QLatin1Char(' ')));
}

void TestMediaCommands::otherCommandsHaveTheirExactLength_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");

    const QString alias = QStringLiteral("Movie0");
    // These helpers add no padding, so a plain comparison also checks the length. Stop and Close
    // start with a capital letter; the others do not.
    QTest::newRow("stop") << stopCommand(alias) << QStringLiteral("Stop Movie0");
    QTest::newRow("close") << closeCommand(alias) << QStringLiteral("Close Movie0");
    QTest::newRow("position") << positionCommand(alias) << QStringLiteral("status Movie0 position");
    QTest::newRow("length") << lengthCommand(alias) << QStringLiteral("status Movie0 length");
    QTest::newRow("frames") << framesFormatCommand(alias)
                            << QStringLiteral("set Movie0 time format frames");
}

void TestMediaCommands::otherCommandsHaveTheirExactLength()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QCOMPARE(command, expected);
}

void TestMediaCommands::replyBecomesWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");

    // Leading blanks are skipped and trailing text is ignored; a reply with no number at all gives
    // 0.
    QTest::newRow("plain") << QStringLiteral("4605") << 4605;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("leading blanks") << QStringLiteral("  77") << 77;
    QTest::newRow("trailing words") << QStringLiteral("12 frames") << 12;
    QTest::newRow("no number") << QStringLiteral("stopped") << 0;
    QTest::newRow("negative") << QStringLiteral("-1") << -1;
    QTest::newRow("fraction down") << QStringLiteral("7.4") << 7;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 7.4 just drops its
    // fraction.
    QTest::newRow("half to even, down") << QStringLiteral("2.5") << 2;
    QTest::newRow("half to even, up") << QStringLiteral("3.5") << 4;
    QTest::newRow("largest") << QStringLiteral("2147483647") << std::numeric_limits<qint32>::max();
    QTest::newRow("too large") << QStringLiteral("2147483648") << -1;
}

void TestMediaCommands::replyBecomesWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    QCOMPARE(wholeNumber(text), expected);
}

void TestMediaCommands::trackEndsAtItsEndPosition_data()
{
    QTest::addColumn<qint32>("position");
    QTest::addColumn<qint32>("repeatTo");
    QTest::addColumn<bool>("ended");

    // The rows fit position >= repeatTo: 4604 against 4605 is not the end, while 4605 and 4700
    // are.
    QTest::newRow("one frame before") << 4604 << 4605 << false;
    QTest::newRow("at the end") << 4605 << 4605 << true;
    QTest::newRow("past the end") << 4700 << 4605 << true;
    QTest::newRow("at the start") << 0 << 4605 << false;
    // A zero end is reached already at position 0, and so is the -1 that a failed length gives.
    QTest::newRow("empty track") << 0 << 0 << true;
    QTest::newRow("failed length") << 0 << -1 << true;
    // At the lowest qint32 both values are equal and count as reached. Working out one frame
    // before the end would overflow here.
    QTest::newRow("smallest end") << std::numeric_limits<qint32>::min()
                                  << std::numeric_limits<qint32>::min() << true;
}

void TestMediaCommands::trackEndsAtItsEndPosition()
{
    QFETCH(qint32, position);
    QFETCH(qint32, repeatTo);
    QFETCH(bool, ended);
    QCOMPARE(reachedEnd(position, repeatTo), ended);
}

// The file is created empty only so that it exists. An existing path comes back unchanged, while a
// missing or empty path gives an empty string, which openCommand then writes as nothing.
void TestMediaCommands::shortNameIsEmptyForMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("Siesta.mp3"));
    QVERIFY(sorel::testing::writeFile(existing, QByteArray()));

    QCOMPARE(shortPathName(existing), existing);
    QCOMPARE(shortPathName(dir.filePath(QStringLiteral("Missing.mp3"))), QString());
    QCOMPARE(shortPathName(QString()), QString());
}

// No widgets are made, so a core application is enough.
QTEST_GUILESS_MAIN(TestMediaCommands)
#include "tst_mediacommands.moc"
