#include "fakemediadevice.h"
#include "mediatesthelpers.h"
#include "platform/media/mediacontrol.h"
#include "platform/media/musicplayer.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

using namespace sorel;
using namespace sorel::testing;

namespace {
const QString kPlayWhole = QStringLiteral("play Movie0 from 0 to 4605");
const QString kStop = QStringLiteral("Stop Movie0");
const QString kClose = QStringLiteral("Close Movie0");

enum class Step { Intro, SmallPlayMusic, LargePlayMusic, StopAudio, Quit };

void run(MusicPlayer &music, Step step, QWidget *owner)
{
    switch (step) {
    case Step::Intro:
        music.intro(owner);
        break;
    case Step::SmallPlayMusic:
        music.playMusic(owner, true);
        break;
    case Step::LargePlayMusic:
        music.playMusic(owner, false);
        break;
    case Step::StopAudio:
        music.stopMusic();
        break;
    case Step::Quit:
        music.quit();
        break;
    }
}
} // namespace

Q_DECLARE_METATYPE(Step)

class TestMusicPlayer : public QObject {
    Q_OBJECT
  private slots:
    // Each music action sends its commands in the order the windows rely on; the small
    // layout's start leaves the end-of-track watch running on its owner, the others do not.
    void sendsCommandsInOrder_data();
    void sendsCommandsInOrder();
    // Stopping the music ends the small layout's watch; starting again restarts it.
    void stopEndsWatchAndPlayMusicRestartsIt();
    // With a driver file the music start writes the missing driver entries; without one the
    // check sends and writes nothing.
};

void TestMusicPlayer::sendsCommandsInOrder_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QStringList>("expected"); // "open" stands for the open command
    QTest::addColumn<bool>("watching");

    // Open, play the whole track, set the watch over the whole track, play it again; with the
    // watch on, the second play asks the device to repeat the track.
    const QStringList playWhole{kFramesCommand, kLengthCommand, kPlayWhole};
    const QStringList start = QStringList{QStringLiteral("open")} + playWhole +
                              QStringList{kFramesCommand, kLengthCommand} + playWhole;
    QStringList repeated = start;
    repeated.back() += QStringLiteral(" repeat");
    QTest::newRow("intro") << Step::Intro << true << start << false;
    QTest::newRow("intro, no music file") << Step::Intro << false << start << false;
    QTest::newRow("playMusic, small layout")
        << Step::SmallPlayMusic << true << QStringList{kStop, kClose} + repeated << true;
    QTest::newRow("playMusic, large layout")
        << Step::LargePlayMusic << true << QStringList{kStop, kClose} + start << false;
    QTest::newRow("stopMusic") << Step::StopAudio << true << QStringList{kStop, kClose} << false;
    QTest::newRow("quit") << Step::Quit << true << QStringList{kStop, kClose} << false;
}

void TestMusicPlayer::sendsCommandsInOrder()
{
    QFETCH(Step, step);
    QFETCH(bool, fileExists);
    QFETCH(QStringList, expected);
    QFETCH(bool, watching);

    WorkingFolder folder;
    QVERIFY(folder.isValid());
    if (fileExists)
        QVERIFY(writeFile(folder.filePath(QStringLiteral("Siesta.mp3")), QByteArray()));
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    FakeMediaDevice device;
    device.answer(kLengthCommand, 0, QStringLiteral("4605"));
    MediaControl media(device);
    MusicPlayer music(media);
    run(music, step, &owner);

    const QString open =
        QStringLiteral("open ") + (fileExists ? QStringLiteral("Siesta.mp3") : QString()) +
        QStringLiteral(" type mpegvideo Alias Movie0 parent ") +
        QString::number(owner.effectiveWinId()) + QStringLiteral(" Style 1073741824");
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^open$")), open);
    QCOMPARE(device.commands(), expected);
    QCOMPARE(media.isTimerSet(&owner), watching);
    QCOMPARE(media.repeatAlias(), watching ? QStringLiteral("Movie0") : QString());
}

void TestMusicPlayer::stopEndsWatchAndPlayMusicRestartsIt()
{
    FakeMediaDevice device;
    device.answer(kLengthCommand, 0, QStringLiteral("4605"));
    MediaControl media(device);
    MusicPlayer music(media);
    QWidget owner;

    music.playMusic(&owner, true);
    QVERIFY(media.isTimerSet(&owner));
    music.stopMusic();
    QVERIFY(!media.isTimerSet(&owner));
    music.playMusic(&owner, true);
    QVERIFY(media.isTimerSet(&owner));
    QCOMPARE(media.repeatTo(), 4605);
    // The large layout's start ends a watch left by an earlier start on the same window.
    music.startTrack(&owner, false);
    QVERIFY(!media.isTimerSet(&owner));
}

QTEST_MAIN(TestMusicPlayer)
#include "tst_musicplayer.moc"
