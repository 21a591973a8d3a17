#include "mediatesthelpers.h"
#include "platform/audio/sdlaudio.h"
#include "platform/media/mediacontrol.h"
#include "platform/media/musicplayer.h"
#include "platform/media/sdlmediadevice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <SDL_mixer.h>

#include <cmath>
#include <sys/stat.h>
#include <vector>

using namespace sorel;
using sorel::testing::WorkingFolder;
using sorel::testing::writeFile;

namespace {
const QString kSiesta = QStringLiteral(SOREL_SIESTA_MP3);
// A tone of known length made at build time; empty when the tools to make it were missing.
const QString kTone = QStringLiteral(SOREL_TONE_MP3);
constexpr double kToneSeconds = SOREL_TONE_SECONDS;
const QString kSoxi = QStringLiteral(SOREL_SOXI);
constexpr int kFps = SdlMediaDevice::kFramesPerSecond;

int send(SdlMediaDevice &device, const QString &command, QString *reply = nullptr)
{
    QString answer;
    const int code = device.sendString(command, answer);
    if (reply)
        *reply = answer;
    return code;
}

QString reply(SdlMediaDevice &device, const QString &command)
{
    QString answer;
    if (device.sendString(command, answer) != 0)
        return QStringLiteral("error");
    return answer;
}

qint32 number(SdlMediaDevice &device, const QString &command)
{
    return reply(device, command).toInt();
}

QString openCommand(const QString &file)
{
    return QStringLiteral("open ") + file + QStringLiteral(" type mpegvideo Alias Movie0");
}

struct Sample {
    qint64 ms;
    qint32 position;
};
} // namespace

class TestSdlMediaDevice : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    // Commands the device cannot carry out answer an error code with a text of its own.
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();
    // The length in frames is the file's duration, rounded up to a whole frame.
    void lengthIsDurationInFrames_data();
    void lengthIsDurationInFrames();
    // While playing, the position follows the clock and never passes the length.
    void positionFollowsRealTime();
    // A track played to its end stops and stands exactly on its last frame.
    void trackRestsOnItsLastFrame();
    // A range that ends before the track's end stops there, even when nobody asks.
    void rangeStopsAtItsEndFrame();
    // A repeated range starts over at its end by itself, with no watch asking, stays within
    // its range and never stops.
    void repeatStartsRangeOver_data();
    void repeatStartsRangeOver();
    // Stop keeps the position; close forgets the alias.
    void stopKeepsPositionAndCloseForgetsAlias();
    // The small layout's watch plays the track again right after its end; the large
    // layout plays it once and it rests at its end.
    void watchRestartsTrackAtItsEnd_data();
    void watchRestartsTrackAtItsEnd();
    // A missing or broken music file leaves everything silent and running.
    void brokenMusicStaysSilent_data();
    void brokenMusicStaysSilent();

  private:
    QTemporaryDir m_pipeFolder;
};

void TestSdlMediaDevice::initTestCase()
{
    QVERIFY2(sdlaudio::open(), "no audio output; the tests run with SDL_AUDIODRIVER=dummy");
    QVERIFY2(QFile::exists(kSiesta), qPrintable(kSiesta));
}

void TestSdlMediaDevice::cleanupTestCase()
{
    sdlaudio::close();
}

void TestSdlMediaDevice::refusesWhatItCannotDo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("error");

    QTest::newRow("unknown command")
        << QStringLiteral("dance Movie0") << int(SdlMediaDevice::UnrecognizedCommand);
    QTest::newRow("blank command")
        << QStringLiteral("   ") << int(SdlMediaDevice::UnrecognizedCommand);
    QTest::newRow("unknown alias")
        << QStringLiteral("play Movie9 from 0 to 10") << int(SdlMediaDevice::UnknownAlias);
    QTest::newRow("stop unknown alias")
        << QStringLiteral("Stop Movie9") << int(SdlMediaDevice::UnknownAlias);
    QTest::newRow("open without file")
        << QStringLiteral("open  type mpegvideo Alias Movie1 parent 0 Style 1073741824")
        << int(SdlMediaDevice::NoFileName);
    QTest::newRow("open of missing file")
        << QStringLiteral("open /no/such/Siesta.mp3 type mpegvideo Alias Movie1")
        << int(SdlMediaDevice::CannotOpenFile);
    // Nobody writes to the pipe: reading it would hold the program for ever.
    const QString pipe = m_pipeFolder.filePath(QStringLiteral("Siesta.mp3"));
    QVERIFY(QFileInfo::exists(pipe) || ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QTest::newRow("open of a pipe")
        << QStringLiteral("open ") + pipe + QStringLiteral(" type mpegvideo Alias Movie1")
        << int(SdlMediaDevice::CannotOpenFile);
    QTest::newRow("other device type")
        << QStringLiteral("open ") + kSiesta + QStringLiteral(" type cdaudio Alias Movie1")
        << int(SdlMediaDevice::UnknownDeviceType);
    QTest::newRow("alias in use") << openCommand(kSiesta) << int(SdlMediaDevice::AliasInUse);
    QTest::newRow("open cut inside a keyword")
        << QStringLiteral("open ") + kSiesta + QStringLiteral(" type mpegvideo Alias Movie1 Sty")
        << int(SdlMediaDevice::UnrecognizedCommand);
    QTest::newRow("open cut after a keyword")
        << QStringLiteral("open ") + kSiesta + QStringLiteral(" type mpegvideo Alias Movie1 parent")
        << int(SdlMediaDevice::MissingParameter);
    QTest::newRow("end before start")
        << QStringLiteral("play Movie0 from 20 to 10") << int(SdlMediaDevice::OutOfRange);
    QTest::newRow("negative end") << QStringLiteral("play Movie0 from 0 to -1")
                                  << int(SdlMediaDevice::OutOfRange);
    QTest::newRow("end past the track")
        << QStringLiteral("play Movie0 from 0 to 999999") << int(SdlMediaDevice::OutOfRange);
    QTest::newRow("not a number") << QStringLiteral("play Movie0 from start")
                                  << int(SdlMediaDevice::BadNumber);
    QTest::newRow("other time format") << QStringLiteral("set Movie0 time format milliseconds")
                                       << int(SdlMediaDevice::UnsupportedTimeFormat);
    QTest::newRow("unknown status item")
        << QStringLiteral("status Movie0 volume") << int(SdlMediaDevice::UnknownStatusItem);
    QTest::newRow("status without item")
        << QStringLiteral("status Movie0") << int(SdlMediaDevice::MissingParameter);
}

void TestSdlMediaDevice::refusesWhatItCannotDo()
{
    QFETCH(QString, command);
    QFETCH(int, error);

    SdlMediaDevice device;
    QCOMPARE(send(device, openCommand(kSiesta)), 0);
    QCOMPARE(send(device, command), error);
    const QString text = device.errorString(error);
    QVERIFY(!text.isEmpty());
    QVERIFY(text.size() <= 128);
    QVERIFY(text != device.errorString(0));
    // A refused command changes nothing: the open track is still there and silent.
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("stopped"));
    QCOMPARE(Mix_PlayingMusic(), 0);
}

void TestSdlMediaDevice::lengthIsDurationInFrames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("seconds"); // 0: ask soxi

    QTest::newRow("music") << kSiesta << 0.0;
    QTest::newRow("tone") << kTone << kToneSeconds;
}

void TestSdlMediaDevice::lengthIsDurationInFrames()
{
    QFETCH(QString, file);
    QFETCH(double, seconds);

    if (file.isEmpty())
        QSKIP("no tone fixture: sox and lame were not found when the build was configured");
    if (seconds == 0.0) {
        if (kSoxi.isEmpty())
            QSKIP("soxi was not found when the build was configured");
        QProcess soxi;
        soxi.start(kSoxi, {QStringLiteral("-D"), file});
        QVERIFY(soxi.waitForFinished(10000));
        bool ok = false;
        seconds = QString::fromLatin1(soxi.readAllStandardOutput()).trimmed().toDouble(&ok);
        QVERIFY(ok);
    }
    SdlMediaDevice device;
    QCOMPARE(send(device, openCommand(file)), 0);
    QCOMPARE(send(device, QStringLiteral("set Movie0 time format frames")), 0);
    const qint32 length = number(device, QStringLiteral("status Movie0 length"));
    const double expected = std::ceil(seconds * kFps);
    // Encoders pad the last block, so decoders may differ by a frame or two.
    QVERIFY2(std::abs(length - expected) <= 3,
             qPrintable(QStringLiteral("%1 frames for %2 s").arg(length).arg(seconds)));
    QCOMPARE(reply(device, QStringLiteral("status Movie0 position")), QStringLiteral("0"));
}

void TestSdlMediaDevice::positionFollowsRealTime()
{
    SdlMediaDevice device;
    QCOMPARE(send(device, openCommand(kSiesta)), 0);
    const qint32 length = number(device, QStringLiteral("status Movie0 length"));
    QVERIFY(length > 3 * kFps);

    QElapsedTimer clock;
    QCOMPARE(send(device, QStringLiteral("play Movie0 from 0 to %1").arg(length)), 0);
    clock.start();
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("playing"));
    QVERIFY(Mix_PlayingMusic());
    qint32 previous = 0;
    while (clock.elapsed() < 1500) {
        QTest::qWait(50);
        const qint32 position = number(device, QStringLiteral("status Movie0 position"));
        QVERIFY(position >= previous);
        QVERIFY(position <= length);
        previous = position;
    }
    const qint32 position = number(device, QStringLiteral("status Movie0 position"));
    const qint64 expected = clock.elapsed() * kFps / 1000;
    // The decoder runs a little ahead of the output; a third of a second covers its buffers.
    QVERIFY2(std::abs(position - expected) <= kFps / 3,
             qPrintable(QStringLiteral("at %1 frames after %2").arg(position).arg(expected)));

    // Playing from a later frame starts there.
    QCOMPARE(send(device, QStringLiteral("play Movie0 from %1 to %2").arg(2 * kFps).arg(length)),
             0);
    const qint32 moved = number(device, QStringLiteral("status Movie0 position"));
    QVERIFY2(moved >= 2 * kFps && moved <= 2 * kFps + kFps / 3, qPrintable(QString::number(moved)));
}

void TestSdlMediaDevice::trackRestsOnItsLastFrame()
{
    SdlMediaDevice device;
    QCOMPARE(send(device, openCommand(kSiesta)), 0);
    const qint32 length = number(device, QStringLiteral("status Movie0 length"));
    QCOMPARE(send(device, QStringLiteral("play Movie0 from %1").arg(length - kFps / 2)), 0);
    QElapsedTimer clock;
    clock.start();
    while (reply(device, QStringLiteral("status Movie0 mode")) == QLatin1String("playing") &&
           clock.elapsed() < 3000) {
        QVERIFY(number(device, QStringLiteral("status Movie0 position")) <= length);
        QTest::qWait(20);
    }
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("stopped"));
    QCOMPARE(number(device, QStringLiteral("status Movie0 position")), length);
    QCOMPARE(Mix_PlayingMusic(), 0);
    // Half a second of track cannot end much sooner than half a second.
    QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
}

void TestSdlMediaDevice::rangeStopsAtItsEndFrame()
{
    SdlMediaDevice device;
    QCOMPARE(send(device, openCommand(kSiesta)), 0);
    QCOMPARE(send(device, QStringLiteral("play Movie0 from 0 to %1").arg(kFps / 2)), 0);
    QVERIFY(Mix_PlayingMusic());
    // No status query in between: the device must stop the range by itself.
    QTRY_COMPARE_WITH_TIMEOUT(Mix_PlayingMusic(), 0, 2000);
    QCOMPARE(number(device, QStringLiteral("status Movie0 position")), kFps / 2);
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("stopped"));
}

void TestSdlMediaDevice::repeatStartsRangeOver_data()
{
    QTest::addColumn<qint32>("from");
    QTest::addColumn<qint32>("to"); // -1: the track's length

    QTest::newRow("whole track") << 0 << -1;
    QTest::newRow("inner range") << kFps / 2 << kFps;
    QTest::newRow("from inside to the end") << kFps << -1;
}

void TestSdlMediaDevice::repeatStartsRangeOver()
{
    QFETCH(qint32, from);
    QFETCH(qint32, to);
    if (kTone.isEmpty())
        QSKIP("no tone fixture: sox and lame were not found when the build was configured");

    SdlMediaDevice device;
    QCOMPARE(send(device, openCommand(kTone)), 0);
    const qint32 length = number(device, QStringLiteral("status Movie0 length"));
    if (to < 0)
        to = length;
    QCOMPARE(send(device, QStringLiteral("play Movie0 from %1 to %2 repeat").arg(from).arg(to)), 0);

    // Long enough for two rounds of the range; only the device itself can start it over.
    const qint64 waitMs = 2 * qint64(to - from) * 1000 / kFps + 800;
    QElapsedTimer clock;
    clock.start();
    int fallsBack = 0;
    qint32 previous = from;
    while (clock.elapsed() < waitMs) {
        QTest::qWait(20);
        const qint32 position = number(device, QStringLiteral("status Movie0 position"));
        QVERIFY2(position >= from && position < to,
                 qPrintable(QStringLiteral("at %1 in %2..%3").arg(position).arg(from).arg(to)));
        if (position < previous)
            ++fallsBack;
        previous = position;
    }
    QVERIFY2(fallsBack >= 1, "the range was not started over");
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("playing"));
    QVERIFY(Mix_PlayingMusic());
    QCOMPARE(send(device, QStringLiteral("Stop Movie0")), 0);
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("stopped"));
    QCOMPARE(Mix_PlayingMusic(), 0);
}

void TestSdlMediaDevice::stopKeepsPositionAndCloseForgetsAlias()
{
    SdlMediaDevice device;
    QCOMPARE(send(device, openCommand(kSiesta)), 0);
    QCOMPARE(send(device, QStringLiteral("play Movie0 from 0")), 0);
    QTest::qWait(500);
    QCOMPARE(send(device, QStringLiteral("Stop Movie0")), 0);
    QCOMPARE(Mix_PlayingMusic(), 0);
    const qint32 stoppedAt = number(device, QStringLiteral("status Movie0 position"));
    QVERIFY2(stoppedAt >= kFps / 3, qPrintable(QString::number(stoppedAt)));
    QTest::qWait(300);
    QCOMPARE(number(device, QStringLiteral("status Movie0 position")), stoppedAt);
    // Stopping what is stopped is no error.
    QCOMPARE(send(device, QStringLiteral("Stop Movie0")), 0);

    QCOMPARE(send(device, QStringLiteral("Close Movie0")), 0);
    QCOMPARE(send(device, QStringLiteral("status Movie0 position")),
             int(SdlMediaDevice::UnknownAlias));
    QCOMPARE(send(device, QStringLiteral("Close Movie0")), int(SdlMediaDevice::UnknownAlias));
    // The alias is free again.
    QCOMPARE(send(device, openCommand(kSiesta)), 0);
}

void TestSdlMediaDevice::watchRestartsTrackAtItsEnd_data()
{
    QTest::addColumn<bool>("repeat");

    QTest::newRow("small layout") << true;
    QTest::newRow("large layout") << false;
}

void TestSdlMediaDevice::watchRestartsTrackAtItsEnd()
{
    QFETCH(bool, repeat);
    if (kTone.isEmpty())
        QSKIP("no tone fixture: sox and lame were not found when the build was configured");

    WorkingFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(kTone, folder.filePath(kMusicFile)));
    SdlMediaDevice device;
    MediaControl media(device);
    MusicPlayer music(media);
    QWidget owner;

    QElapsedTimer clock;
    clock.start();
    music.playMusic(&owner, repeat);
    const qint32 length = media.lengthInFrames(kMusicAlias);
    QVERIFY(length > kFps);
    std::vector<Sample> samples;
    while (clock.elapsed() < qint64(kToneSeconds * 1000) + 1200) {
        samples.push_back({clock.elapsed(), media.position(kMusicAlias)});
        QVERIFY(samples.back().position >= 0);
        QVERIFY(samples.back().position <= length);
        QTest::qWait(20);
    }

    // How long after the track was first seen within a tenth of a second of its end the
    // position fell back to the start.
    qint64 nearEnd = -1;
    qint64 gap = -1;
    for (size_t i = 1; i < samples.size() && gap < 0; ++i) {
        if (nearEnd < 0 && samples[i - 1].position >= length - 3)
            nearEnd = samples[i - 1].ms;
        if (nearEnd >= 0 && samples[i].position < samples[i - 1].position)
            gap = samples[i].ms - nearEnd;
    }
    QString status;
    QCOMPARE(device.sendString(QStringLiteral("status Movie0 mode"), status), 0);
    if (repeat) {
        QVERIFY2(gap >= 0, "the track was not started again");
        // A tenth of a second of track, one tick of 100 ms, and the sampling.
        QVERIFY2(gap <= 350, qPrintable(QStringLiteral("restarted %1 ms after its end").arg(gap)));
        QCOMPARE(status, QStringLiteral("playing"));
        QVERIFY(media.isTimerSet(&owner));
    } else {
        QCOMPARE(gap, qint64(-1));
        QCOMPARE(status, QStringLiteral("stopped"));
        QCOMPARE(samples.back().position, length);
        QVERIFY(!media.isTimerSet(&owner));
    }
    music.stopMusic();
    QCOMPARE(Mix_PlayingMusic(), 0);
    QVERIFY(!media.isTimerSet(&owner));
}

void TestSdlMediaDevice::brokenMusicStaysSilent_data()
{
    QTest::addColumn<QByteArray>("contents"); // null: no file
    QTest::addColumn<int>("error");

    QTest::newRow("missing") << QByteArray() << int(SdlMediaDevice::NoFileName);
    QTest::newRow("empty") << QByteArray("") << int(SdlMediaDevice::CannotOpenFile);
    QTest::newRow("text") << QByteArray("This is a note about the music, not the music.\n")
                          << int(SdlMediaDevice::CannotOpenFile);
    QTest::newRow("zeros") << QByteArray(4096, '\0') << int(SdlMediaDevice::CannotOpenFile);
}

void TestSdlMediaDevice::brokenMusicStaysSilent()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, error);

    WorkingFolder folder;
    QVERIFY(folder.isValid());
    if (!contents.isNull())
        QVERIFY(writeFile(folder.filePath(kMusicFile), contents));
    SdlMediaDevice device;
    MediaControl media(device);
    MusicPlayer music(media);
    QWidget owner;

    music.playMusic(&owner, true);
    QCOMPARE(media.position(kMusicAlias), -1);
    QCOMPARE(Mix_PlayingMusic(), 0);
    QCOMPARE(media.open(&owner, kMusicAlias, kMusicFile, kMusicDeviceType),
             device.errorString(error));

    // The watch ticks on and finds nothing; the program keeps handling its events.
    bool handled = false;
    QTimer::singleShot(300, &owner, [&handled] { handled = true; });
    QTRY_VERIFY_WITH_TIMEOUT(handled, 2000);
    QVERIFY(media.isTimerSet(&owner));
    QCOMPARE(Mix_PlayingMusic(), 0);
    music.stopMusic();
    music.quit();
}

QTEST_MAIN(TestSdlMediaDevice)
#include "tst_sdlmediadevice.moc"
