#include "mediatesthelpers.h"
#include "platform/audio/sdlaudio.h"
#include "platform/media/musicplayer.h"

#include <QElapsedTimer>
#include <QTest>

#include <SDL_mixer.h>

#include <sys/stat.h>

using namespace sorel;
using namespace sorel::testing;

namespace {
const QString kSiesta = QStringLiteral(SOREL_SIESTA_MP3);
// A short tone made at build time; empty when the tools to make it were missing.
const QString kTone = QStringLiteral(SOREL_TONE_MP3);
constexpr double kToneSeconds = SOREL_TONE_SECONDS;

// Closes the output the way its timer would after a silence.
bool closeForSilence()
{
    for (int i = 1; i < sdlaudio::kSilentChecksToClose; ++i)
        if (sdlaudio::checkIdle())
            return false; // closed too soon
    return sdlaudio::checkIdle() && !sdlaudio::isOpen();
}
} // namespace

// The background music as the user hears it, through the real mixer into SDL's dummy output.
class TestMusicPlayer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    // Played once, the track ends by itself; repeated, it starts over at its end and plays on
    // until it is stopped, which silences it at once.
    void playsOnceOrOverAndOver_data();
    void playsOnceOrOverAndOver();
    // Playing again starts the track over from its beginning.
    void playingAgainStartsOver();
    // A missing, empty, damaged or unusual music file leaves the program silent and running,
    // and the check says why.
    void unplayableFileStaysSilent_data();
    void unplayableFileStaysSilent();
    // The check tells how long a good file lasts.
    void checkTellsLength();
    // Once the track has played out and the output has closed after the silence, the music
    // plays again when asked.
    void playsAgainAfterOutputClosed();
};

void TestMusicPlayer::initTestCase()
{
    if (kTone.isEmpty())
        QSKIP("sox and lame are needed to make the test tone");
    QVERIFY2(sdlaudio::open(), "no audio output; the tests run with SDL_AUDIODRIVER=dummy");
}

void TestMusicPlayer::cleanup()
{
    sdlaudio::close();
}

void TestMusicPlayer::playsOnceOrOverAndOver_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::newRow("once") << false;
    QTest::newRow("over and over") << true;
}

void TestMusicPlayer::playsOnceOrOverAndOver()
{
    QFETCH(bool, repeat);
    MusicPlayer music(kTone);
    music.play(repeat);
    QVERIFY(music.isPlaying());
    const int toneMs = int(kToneSeconds * 1000);
    if (!repeat) {
        QTRY_VERIFY_WITH_TIMEOUT(!music.isPlaying(), 3 * toneMs + 1000);
        return;
    }
    // The position falls back to the start at least twice: the mixer starts it over itself.
    int rounds = 0;
    double last = 0;
    QElapsedTimer clock;
    clock.start();
    while (rounds < 2 && clock.elapsed() < 4 * toneMs + 2000) {
        QTest::qWait(20);
        const double at = Mix_GetMusicPosition(nullptr);
        if (at + 0.05 < last)
            ++rounds;
        last = at;
        QVERIFY(music.isPlaying());
    }
    QCOMPARE(rounds, 2);
    music.stop();
    QVERIFY(!music.isPlaying());
    QVERIFY(!Mix_PlayingMusic());
}

void TestMusicPlayer::playingAgainStartsOver()
{
    MusicPlayer music(kSiesta);
    music.play(false);
    QTRY_VERIFY_WITH_TIMEOUT(Mix_GetMusicPosition(nullptr) > 0.3, 3000);
    music.play(false);
    QVERIFY(music.isPlaying());
    QVERIFY(Mix_GetMusicPosition(nullptr) < 0.3);
    music.stop();
}

void TestMusicPlayer::unplayableFileStaysSilent_data()
{
    // What lies where the music should be: a file with these bytes, or something else.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("missing") << "missing" << QByteArray();
    QTest::newRow("empty") << "file" << QByteArray();
    QTest::newRow("not music") << "file" << QByteArray(5000, 'x');
    QTest::newRow("cut short") << "file" << QByteArray("ID3\x04\x00\x00\x00\x00\x00\x10", 10);
    QTest::newRow("a folder") << "folder" << QByteArray();
    // Nobody writes to the pipe: reading it would hold the program for ever.
    QTest::newRow("a pipe") << "pipe" << QByteArray();
}

void TestMusicPlayer::unplayableFileStaysSilent()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    WorkingFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("music.mp3"));
    if (kind == u"file")
        QVERIFY(writeFile(path, contents));
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    MusicPlayer music(QStringLiteral("music.mp3"));
    music.play(true);
    QVERIFY(!music.isPlaying());
    QVERIFY(!Mix_PlayingMusic());
    music.stop();
    const MusicPlayer::Check check = MusicPlayer::check(QStringLiteral("music.mp3"));
    QCOMPARE(check.result, MusicPlayer::Check::Result::Unplayable);
    QVERIFY(!check.problem.isEmpty());
}

void TestMusicPlayer::checkTellsLength()
{
    const MusicPlayer::Check tone = MusicPlayer::check(kTone);
    QCOMPARE(tone.result, MusicPlayer::Check::Result::Playable);
    // Encoders pad the last block, so the decoded length may run a little over.
    QVERIFY2(tone.seconds >= kToneSeconds - 0.01 && tone.seconds < kToneSeconds + 0.2,
             qPrintable(QString::number(tone.seconds)));
    const MusicPlayer::Check siesta = MusicPlayer::check(kSiesta);
    QCOMPARE(siesta.result, MusicPlayer::Check::Result::Playable);
    QVERIFY(siesta.seconds > 60);
}

void TestMusicPlayer::playsAgainAfterOutputClosed()
{
    MusicPlayer music(kTone);
    music.play(false);
    QTRY_VERIFY_WITH_TIMEOUT(!music.isPlaying(), int(kToneSeconds * 3000) + 1000);
    QVERIFY(closeForSilence());
    music.play(false);
    QVERIFY(sdlaudio::isOpen());
    QVERIFY(music.isPlaying());
    music.stop();
}

QTEST_GUILESS_MAIN(TestMusicPlayer)
#include "tst_musicplayer.moc"
