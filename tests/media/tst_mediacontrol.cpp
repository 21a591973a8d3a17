/*
 * Drives MediaControl against FakeMediaDevice, which records each command it is sent and answers
 * with a result code and reply text set up per command. Most tests set up answers, make one
 * MediaControl on that device, call open, play, stop, close or a query, and compare the recorded
 * commands or the returned text. setRepeat starts a polling timer on an owner window for one alias
 * and range. checkRepeat reads the position and restarts the range with repeat at its end. play
 * and close move or end that watch.
 */
#include "fakemediadevice.h"
#include "mediatesthelpers.h"
#include "platform/media/mediacontrol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace sorel;
using namespace sorel::testing;

namespace {
// Every watch in these tests is on this alias; the expected command texts spell it out as Movie0.
const QString kAlias = QStringLiteral("Movie0");
// Nonzero result code that the fake returns to make a command fail; where its text matters, tests
// map it to one through errorTexts.
constexpr int kNoSuchDevice = 263;
} // namespace

class TestMediaControl : public QObject {
    Q_OBJECT
  private slots:
    // The open command carries the file's name (empty when missing), type, alias, the owner's
    // handle and the child style, cut at 255 characters.
    void openSendsFileAliasAndOwner_data();
    void openSendsFileAliasAndOwner();
    // Empty start and end play from 0 to the length, which is read in frames first.
    void playFillsEmptyRange_data();
    void playFillsEmptyRange();
    // Commands answer "Success" or the device's error text, cut at 128 characters.
    void resultIsSuccessOrErrorText_data();
    void resultIsSuccessOrErrorText();
    // Queries answer the reply's number, or -1 when the command failed.
    void queryAnswersNumberOrMinusOne_data();
    void queryAnswersNumberOrMinusOne();
    // Repeat off still reads the length for an empty end, then ends the watch and its timer.
    void repeatOffStillAsksForLength_data();
    void repeatOffStillAsksForLength();
    // A tick restarts the watched range from its end position on, not one frame before.
    void tickRestartsAtEndPosition_data();
    void tickRestartsAtEndPosition();
    // A restart that fails ends the timer; the watched alias stays.
    void failedRestartEndsTimer_data();
    void failedRestartEndsTimer();
    // Closing ends the watch only when it succeeds on the watched alias.
    void closeEndsWatchOfItsAliasOnly_data();
    void closeEndsWatchOfItsAliasOnly();
    // Playing the watched alias moves the watched range; another alias leaves it.
    void playOfWatchedAliasMovesRange();
    // Only a play of the watched alias, while its watch runs, asks the device to repeat it.
    void playAsksForRepeatWhileWatched_data();
    void playAsksForRepeatWhileWatched();
    // The timer polls every 100 ms and restarts the track at its end.
    void watchPollsOnItsOwnTimer();
    // A window holds one watch timer: starting again replaces it; another window gets its own.
    void oneTimerPerWindow();
    // The watch ends with its owner window.
    void watchEndsWithOwner();
};

void TestMediaControl::openSendsFileAliasAndOwner_data()
{
    QTest::addColumn<QString>("fileName"); // relative to a fresh folder
    QTest::addColumn<bool>("exists");

    QTest::newRow("existing file") << QStringLiteral("Siesta.mp3") << true;
    QTest::newRow("missing file") << QStringLiteral("Siesta.mp3") << false;
    // The name alone is 204 characters and sits inside the temporary folder's path, so the full
    // command runs past 255 and is cut before the alias.
    QTest::newRow("very long name")
        << QString(200, QLatin1Char('n')) + QStringLiteral(".mp3") << true;
}

void TestMediaControl::openSendsFileAliasAndOwner()
{
    QFETCH(QString, fileName);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (exists)
        QVERIFY(writeFile(path, QByteArray()));
    // The owner is shown and waited on so it has a native window; that handle's number is what the
    // open command carries after parent.
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const QString handle = QString::number(owner.effectiveWinId());

    FakeMediaDevice device;
    MediaControl media(device);
    QCOMPARE(media.open(&owner, kAlias, path, QStringLiteral("mpegvideo")),
             QStringLiteral("Success"));

    // A missing file's name is left out, so the expected text then has two spaces after open.
    const QString full = QStringLiteral("open ") + (exists ? path : QString()) +
                         QStringLiteral(" type mpegvideo Alias Movie0 parent ") + handle +
                         QStringLiteral(" Style 1073741824");
    // sent keeps each command at its full field width, while commands() is compared with the
    // unpadded text.
    QCOMPARE(device.sent.size(), 1);
    QCOMPARE(device.sent.front().size(), 255);
    if (full.size() <= 255) {
        QCOMPARE(device.commands().front(), full);
    } else {
        // Past 255 characters the cut falls before Alias Movie0. The row checks that the alias is
        // gone and that what was sent is exactly the first 255 characters.
        QVERIFY(!device.sent.front().contains(QStringLiteral("Alias Movie0")));
        QCOMPARE(device.sent.front(), full.left(255));
    }
}

void TestMediaControl::playFillsEmptyRange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("lengthFails");
    QTest::addColumn<QStringList>("expected");

    // An empty end costs two queries before the play: one to set the time format to frames, one
    // for the length, whose 4605 becomes the end.
    QTest::newRow("whole track") << QString() << QString() << false
                                 << QStringList{kFramesCommand, kLengthCommand,
                                                QStringLiteral("play Movie0 from 0 to 4605")};
    QTest::newRow("from a frame to the end")
        << QStringLiteral("300") << QString() << false
        << QStringList{kFramesCommand, kLengthCommand,
                       QStringLiteral("play Movie0 from 300 to 4605")};
    // When the end is given, no query is sent; an empty start simply becomes 0.
    QTest::newRow("given range") << QStringLiteral("10") << QStringLiteral("20") << false
                                 << QStringList{QStringLiteral("play Movie0 from 10 to 20")};
    QTest::newRow("from the start to a frame")
        << QString() << QStringLiteral("20") << false
        << QStringList{QStringLiteral("play Movie0 from 0 to 20")};
    // A failed length query gives -1, and the play still goes out with -1 as its end.
    QTest::newRow("length unreadable")
        << QString() << QString() << true
        << QStringList{kFramesCommand, kLengthCommand, QStringLiteral("play Movie0 from 0 to -1")};
}

void TestMediaControl::playFillsEmptyRange()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, lengthFails);
    QFETCH(QStringList, expected);

    FakeMediaDevice device;
    if (lengthFails)
        device.answer(kLengthCommand, kNoSuchDevice);
    else
        device.answer(kLengthCommand, 0, QStringLiteral("4605"));
    MediaControl media(device);
    media.play(kAlias, start, end);
    QCOMPARE(device.commands(), expected);
    // The play is the last command sent, padded to its 128-character field.
    QCOMPARE(device.sent.back().size(), 128);
}

void TestMediaControl::resultIsSuccessOrErrorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("success") << 0 << QStringLiteral("unused") << QStringLiteral("Success");
    QTest::newRow("error") << kNoSuchDevice << QStringLiteral("No such device.")
                           << QStringLiteral("No such device.");
    QTest::newRow("long error") << kNoSuchDevice << QString(200, QLatin1Char('e'))
                                << QString(128, QLatin1Char('e'));
}

void TestMediaControl::resultIsSuccessOrErrorText()
{
    QFETCH(int, code);
    QFETCH(QString, errorText);
    QFETCH(QString, expected);

    FakeMediaDevice device;
    // The success row also stores a text for code 0. That shows a success answers Success,
    // whatever text the device holds.
    device.errorTexts.insert(code, errorText);
    // Answers are matched on the unpadded command text. So the open entry spells out the command
    // built for a null owner (parent 0) and a missing file (no name).
    for (const QString &command :
         {QStringLiteral("Stop Movie0"), QStringLiteral("Close Movie0"),
          QStringLiteral("play Movie0 from 1 to 2"),
          QStringLiteral("open  type mpegvideo Alias Movie0 parent 0 Style 1073741824")})
        device.answer(command, code);
    MediaControl media(device);
    QCOMPARE(media.stop(kAlias), expected);
    QCOMPARE(media.close(kAlias), expected);
    // Each call returns Success for code 0, or the device's text for the failing code, cut at 128
    // characters in the long row.
    QCOMPARE(media.play(kAlias, QStringLiteral("1"), QStringLiteral("2")), expected);
    QCOMPARE(media.open(nullptr, kAlias, QStringLiteral("/no/such/file.mp3"),
                        QStringLiteral("mpegvideo")),
             expected);
}

void TestMediaControl::queryAnswersNumberOrMinusOne_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint32>("expected");

    // An empty reply on success gives 0, while a failing code gives -1 even though the reply text
    // holds a number.
    QTest::newRow("number") << 0 << QStringLiteral("1234") << 1234;
    QTest::newRow("empty reply") << 0 << QString() << 0;
    QTest::newRow("failed") << kNoSuchDevice << QStringLiteral("1234") << -1;
}

void TestMediaControl::queryAnswersNumberOrMinusOne()
{
    QFETCH(int, code);
    QFETCH(QString, reply);
    QFETCH(qint32, expected);

    FakeMediaDevice device;
    device.answer(kPositionCommand, code, reply);
    device.answer(kLengthCommand, code, reply);
    MediaControl media(device);
    QCOMPARE(media.position(kAlias), expected);
    QCOMPARE(media.lengthInFrames(kAlias), expected);
    // The length is always read in frames, whatever the position query found.
    QCOMPARE(device.commands(), (QStringList{kPositionCommand, kFramesCommand, kLengthCommand}));
}

void TestMediaControl::repeatOffStillAsksForLength_data()
{
    QTest::addColumn<bool>("watching");

    QTest::newRow("watch running") << true;
    QTest::newRow("no watch") << false;
}

void TestMediaControl::repeatOffStillAsksForLength()
{
    QFETCH(bool, watching);

    FakeMediaDevice device;
    device.answer(kLengthCommand, 0, QStringLiteral("4605"));
    MediaControl media(device);
    QWidget owner;
    // With watching false, no setRepeat has turned the watch on, so the off call below finds no
    // timer.
    if (watching)
        QVERIFY(media.setRepeat(&owner, kAlias, QStringLiteral("0"), QStringLiteral("90"), true));
    QCOMPARE(media.isTimerSet(&owner), watching);
    // Clears the commands sent so far, so only those of the off call are compared.
    device.sent.clear();

    // Ending a timer that is not there is what fails.
    QCOMPARE(media.setRepeat(&owner, kAlias, QString(), QString(), false), watching);
    QCOMPARE(device.commands(), (QStringList{kFramesCommand, kLengthCommand}));
    QVERIFY(!media.isTimerSet(&owner));
    // Off clears the alias but keeps the window, and the range is still refilled: the empty start
    // becomes 0 and the empty end takes the 4605 length.
    QCOMPARE(media.repeatAlias(), QString());
    QCOMPARE(media.repeatFrom(), 0);
    QCOMPARE(media.repeatTo(), 4605);
    QCOMPARE(media.repeatWindow(), &owner);
}

void TestMediaControl::tickRestartsAtEndPosition_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("positionCode");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("restart"); // empty: no play expected

    QTest::newRow("one frame before the end")
        << QString() << QStringLiteral("4605") << 0 << QStringLiteral("4604") << QString();
    QTest::newRow("at the end") << QString() << QStringLiteral("4605") << 0
                                << QStringLiteral("4605")
                                << QStringLiteral("play Movie0 from 0 to 4605 repeat");
    QTest::newRow("past the end") << QString() << QStringLiteral("4605") << 0
                                  << QStringLiteral("4612")
                                  << QStringLiteral("play Movie0 from 0 to 4605 repeat");
    QTest::newRow("inner range at its end")
        << QStringLiteral("30") << QStringLiteral("90") << 0 << QStringLiteral("90")
        << QStringLiteral("play Movie0 from 30 to 90 repeat");
    QTest::newRow("inner range, one frame before")
        << QStringLiteral("30") << QStringLiteral("90") << 0 << QStringLiteral("89") << QString();
    // The position query fails here, so the 4605 in its reply must not count, and no restart is
    // expected.
    QTest::newRow("no position") << QString() << QStringLiteral("4605") << kNoSuchDevice
                                 << QStringLiteral("4605") << QString();
}

void TestMediaControl::tickRestartsAtEndPosition()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, positionCode);
    QFETCH(QString, position);
    QFETCH(QString, restart);

    FakeMediaDevice device;
    device.answer(kPositionCommand, positionCode, position);
    MediaControl media(device);
    QWidget owner;
    QVERIFY(media.setRepeat(&owner, kAlias, from, to, true));
    device.sent.clear();

    media.checkRepeat();
    // Each tick sends the position query first; a restart, when one is due, follows as the only
    // other command.
    QStringList expected{kPositionCommand};
    if (!restart.isEmpty())
        expected << restart;
    QCOMPARE(device.commands(), expected);
    // Whether or not it restarted, a tick whose restart does not fail leaves the timer running.
    QVERIFY(media.isTimerSet(&owner));
}

void TestMediaControl::failedRestartEndsTimer_data()
{
    QTest::addColumn<int>("playCode");
    QTest::addColumn<bool>("timerStays");

    QTest::newRow("restart succeeds") << 0 << true;
    QTest::newRow("restart fails") << kNoSuchDevice << false;
}

void TestMediaControl::failedRestartEndsTimer()
{
    QFETCH(int, playCode);
    QFETCH(bool, timerStays);

    FakeMediaDevice device;
    device.answer(kPositionCommand, 0, QStringLiteral("60"));
    // Only the restart's answer varies; position 60 is exactly the end, so every row restarts.
    device.answer(QStringLiteral("play Movie0 from 0 to 60 repeat"), playCode);
    MediaControl media(device);
    QWidget owner;
    QVERIFY(media.setRepeat(&owner, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));

    media.checkRepeat();
    QCOMPARE(device.commands().back(), QStringLiteral("play Movie0 from 0 to 60 repeat"));
    QCOMPARE(media.isTimerSet(&owner), timerStays);
    QCOMPARE(media.repeatAlias(), kAlias);
}

void TestMediaControl::closeEndsWatchOfItsAliasOnly_data()
{
    QTest::addColumn<QString>("closed");
    QTest::addColumn<int>("closeCode");
    QTest::addColumn<bool>("timerStays");

    QTest::newRow("watched alias") << kAlias << 0 << false;
    QTest::newRow("other alias") << QStringLiteral("Movie1") << 0 << true;
    QTest::newRow("watched alias, close fails") << kAlias << kNoSuchDevice << true;
    // Aliases are compared case-sensitively: closing MOVIE0 succeeds but leaves the Movie0 watch
    // running.
    QTest::newRow("alias in other letter case") << QStringLiteral("MOVIE0") << 0 << true;
}

void TestMediaControl::closeEndsWatchOfItsAliasOnly()
{
    QFETCH(QString, closed);
    QFETCH(int, closeCode);
    QFETCH(bool, timerStays);

    FakeMediaDevice device;
    // The answer is keyed on the exact close text, so the failing row fails only that one command.
    device.answer(QStringLiteral("Close ") + closed, closeCode);
    MediaControl media(device);
    QWidget owner;
    QVERIFY(media.setRepeat(&owner, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));

    media.close(closed);
    QCOMPARE(device.commands().back(), QStringLiteral("Close ") + closed);
    QCOMPARE(media.isTimerSet(&owner), timerStays);
    // Closing never changes which alias is watched.
    QCOMPARE(media.repeatAlias(), kAlias);
}

void TestMediaControl::playOfWatchedAliasMovesRange()
{
    FakeMediaDevice device;
    MediaControl media(device);
    QWidget owner;
    QVERIFY(media.setRepeat(&owner, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));

    media.play(QStringLiteral("Movie1"), QStringLiteral("5"), QStringLiteral("6"));
    QCOMPARE(media.repeatFrom(), 0);
    QCOMPARE(media.repeatTo(), 60);

    // The watched alias takes the new start and end as its range, which later ticks compare
    // against.
    media.play(kAlias, QStringLiteral("10"), QStringLiteral("20"));
    QCOMPARE(media.repeatFrom(), 10);
    QCOMPARE(media.repeatTo(), 20);
}

void TestMediaControl::playAsksForRepeatWhileWatched_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("afterWatch"); // "", "off" or "close"
    QTest::addColumn<bool>("repeat");

    QTest::newRow("watched alias") << kAlias << QString() << true;
    QTest::newRow("other alias") << QStringLiteral("Movie1") << QString() << false;
    QTest::newRow("watch ended") << kAlias << QStringLiteral("off") << false;
    QTest::newRow("watched alias closed") << kAlias << QStringLiteral("close") << false;
}

void TestMediaControl::playAsksForRepeatWhileWatched()
{
    QFETCH(QString, alias);
    QFETCH(QString, afterWatch);
    QFETCH(bool, repeat);

    FakeMediaDevice device;
    MediaControl media(device);
    QWidget owner;
    QVERIFY(media.setRepeat(&owner, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));
    // A turned-off watch and a successful close both end the timer, so either way the later play
    // of the watched alias goes out without repeat.
    if (afterWatch == QLatin1String("off"))
        QVERIFY(media.setRepeat(&owner, kAlias, QStringLiteral("0"), QStringLiteral("60"), false));
    else if (afterWatch == QLatin1String("close"))
        QCOMPARE(media.close(kAlias), QStringLiteral("Success"));

    media.play(alias, QStringLiteral("0"), QStringLiteral("60"));
    // The expected play ends in " repeat" only for the watched alias with its timer still running;
    // otherwise %2 is empty.
    QCOMPARE(device.commands().back(),
             QStringLiteral("play %1 from 0 to 60%2")
                 .arg(alias, repeat ? QStringLiteral(" repeat") : QString()));
}

void TestMediaControl::watchPollsOnItsOwnTimer()
{
    FakeMediaDevice device;
    device.answer(kPositionCommand, 0, QStringLiteral("10"));
    MediaControl media(device);
    QWidget owner;
    QVERIFY(media.setRepeat(&owner, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));
    // Drops the commands from setRepeat, so the count below covers polls only.
    device.sent.clear();

    QElapsedTimer clock;
    clock.start();
    // Five polls 100 ms apart take half a second; the timeout leaves room for a busy machine.
    QTRY_COMPARE_WITH_TIMEOUT(device.commands().count(kPositionCommand), 5, 1500);
    // The 490 ms floor leaves 10 ms of slack below five 100 ms intervals, so a timer that fires
    // too fast fails here.
    QVERIFY2(clock.elapsed() >= 490, qPrintable(QString::number(clock.elapsed())));
    // Position 10 is below the end of 60, so none of these polls may restart the track.
    QVERIFY(!device.commands().contains(QStringLiteral("play Movie0 from 0 to 60 repeat")));

    // Changing the answer to the end position makes a later poll send the repeat play.
    device.answer(kPositionCommand, 0, QStringLiteral("60"));
    QTRY_VERIFY_WITH_TIMEOUT(
        device.commands().contains(QStringLiteral("play Movie0 from 0 to 60 repeat")), 1000);
}

void TestMediaControl::oneTimerPerWindow()
{
    FakeMediaDevice device;
    MediaControl media(device);
    QWidget first;
    QWidget second;
    QVERIFY(media.setRepeat(&first, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));
    QVERIFY(media.setRepeat(&first, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));
    // The timer is a QTimer child of the window; starting twice on the same window still leaves
    // exactly one.
    QCOMPARE(first.findChildren<QTimer *>().size(), 1);

    QVERIFY(media.setRepeat(&second, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));
    QVERIFY(media.isTimerSet(&first));
    QVERIFY(media.isTimerSet(&second));

    // Off names a window and ends that window's timer only.
    QVERIFY(media.setRepeat(&second, kAlias, QStringLiteral("0"), QStringLiteral("60"), false));
    QVERIFY(media.isTimerSet(&first));
    QVERIFY(!media.isTimerSet(&second));
    // Ending it a second time finds no timer and returns false.
    QVERIFY(!media.setRepeat(&second, kAlias, QStringLiteral("0"), QStringLiteral("60"), false));
}

void TestMediaControl::watchEndsWithOwner()
{
    FakeMediaDevice device;
    device.answer(kPositionCommand, 0, QStringLiteral("10"));
    MediaControl media(device);
    // Held in a unique_ptr so the window can be destroyed in the middle of the test.
    auto owner = std::make_unique<QWidget>();
    QVERIFY(media.setRepeat(owner.get(), kAlias, QStringLiteral("0"), QStringLiteral("60"), true));
    // A first poll shows the timer is running before the owner is destroyed.
    QTRY_VERIFY_WITH_TIMEOUT(device.commands().contains(kPositionCommand), 1000);

    owner.reset();
    QCOMPARE(media.repeatWindow(), nullptr);
    device.sent.clear();
    // 350 ms spans more than three 100 ms ticks, and none of them may send anything once the owner
    // is gone.
    QTest::qWait(350);
    QCOMPARE(device.commands(), QStringList());
    // Starting again on a new window still works.
    QWidget next;
    QVERIFY(media.setRepeat(&next, kAlias, QStringLiteral("0"), QStringLiteral("60"), true));
    QVERIFY(media.isTimerSet(&next));
}

// QTEST_MAIN makes a full application object, which the QWidget owners and the window exposure
// wait need.
QTEST_MAIN(TestMediaControl)
#include "tst_mediacontrol.moc"
