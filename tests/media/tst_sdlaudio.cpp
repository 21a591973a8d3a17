#include "mediatesthelpers.h"
#include "platform/audio/sdlaudio.h"
#include "platform/media/mediacontrol.h"
#include "platform/media/musicplayer.h"
#include "platform/media/sdlmediadevice.h"
#ifdef SOREL_WITH_SPEECH
#include "platform/character/mixerspeechoutput.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <SDL_mixer.h>

#include <cmath>
#include <vector>

using namespace sorel;

namespace {
const QString kSiesta = QStringLiteral(SOREL_SIESTA_MP3);

QString reply(SdlMediaDevice &device, const QString &command)
{
    QString answer;
    const int code = device.sendString(command, answer);
    return code == 0 ? answer : QStringLiteral("error %1").arg(code);
}

// A second of quiet sound in the mixer's format, played on a channel of its own for as long as
// it is wanted, so that a check finds something playing.
class Sound {
  public:
    Sound() : m_samples(size_t(sdlaudio::sampleRate()) * size_t(sdlaudio::channels()), 0)
    {
        m_chunk.allocated = 0;
        m_chunk.abuf = reinterpret_cast<Uint8 *>(m_samples.data());
        m_chunk.alen = Uint32(m_samples.size() * sizeof(qint16));
        m_chunk.volume = MIX_MAX_VOLUME;
    }
    // The output's thread would go on reading the samples after they are gone.
    ~Sound() { stop(); }
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;
    bool start() { return Mix_PlayChannel(-1, &m_chunk, -1) >= 0; }
    void stop()
    {
        if (sdlaudio::isOpen()) // the mixer is gone with a closed output
            Mix_HaltChannel(-1);
    }

  private:
    std::vector<qint16> m_samples;
    Mix_Chunk m_chunk{};
};

// Closes the output the way its timer would after a silence.
bool closeForSilence()
{
    for (int i = 1; i < sdlaudio::kSilentChecksToClose; ++i) {
        if (sdlaudio::checkIdle())
            return false; // closed too soon
    }
    return sdlaudio::checkIdle() && !sdlaudio::isOpen();
}
} // namespace

class TestSdlAudio : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    // The output closes at the third check in a row that finds nothing playing; a check that
    // finds something playing starts the count again.
    void closesAfterThreeSilentChecks_data();
    void closesAfterThreeSilentChecks();
    // Music open before the output closed for silence keeps its length and position, and plays
    // again when asked, from where it was asked to.
    void musicPlaysAgainAfterSilentClose_data();
    void musicPlaysAgainAfterSilentClose();
    // The intro in the large layout: once the track has played to its end and the output has
    // closed, the music started again from the menu plays.
    void musicStartsAgainAfterIntroEnded();
#ifdef SOREL_WITH_SPEECH
    // The character's voice opens the output again when it closed during a silence.
    void speechPlaysAfterSilentClose();
#endif
};

void TestSdlAudio::init()
{
    QVERIFY2(sdlaudio::open(), "no audio output; the tests run with SDL_AUDIODRIVER=dummy");
}

void TestSdlAudio::cleanup()
{
    sdlaudio::close();
}

void TestSdlAudio::closesAfterThreeSilentChecks_data()
{
    // One letter a check: s finds silence, p finds a sound playing. The number is the check
    // that closes the output, counted from 1, or 0 when the output stays open.
    QTest::addColumn<QString>("checks");
    QTest::addColumn<int>("closingCheck");

    QTest::newRow("three silent checks") << QStringLiteral("sss") << 3;
    QTest::newRow("two silent checks") << QStringLiteral("ss") << 0;
    QTest::newRow("playing throughout") << QStringLiteral("pppppp") << 0;
    QTest::newRow("sound between silences") << QStringLiteral("sspss") << 0;
    QTest::newRow("silence after a sound") << QStringLiteral("sspsss") << 6;
    QTest::newRow("silence after the sound ends") << QStringLiteral("ppsss") << 5;
}

void TestSdlAudio::closesAfterThreeSilentChecks()
{
    QFETCH(QString, checks);
    QFETCH(int, closingCheck);

    Sound sound;
    int closedAt = 0;
    for (int i = 0; i < checks.size(); ++i) {
        if (checks.at(i) == QLatin1Char('p')) {
            if (!Mix_Playing(-1))
                QVERIFY(sound.start());
        } else {
            sound.stop();
        }
        const bool closed = sdlaudio::checkIdle();
        QCOMPARE(sdlaudio::isOpen(), !closed && closedAt == 0);
        if (closed)
            closedAt = i + 1;
        if (closedAt)
            break;
    }
    sound.stop();
    QCOMPARE(closedAt, closingCheck);
    // A closed output opens again for the next sound.
    QVERIFY(sdlaudio::open());
    QVERIFY(Sound().start());
}

void TestSdlAudio::musicPlaysAgainAfterSilentClose_data()
{
    // Where the track stands when the output closes, and the play command given afterwards.
    QTest::addColumn<bool>("toItsEnd");
    QTest::addColumn<QString>("play");

    QTest::newRow("stopped midway, played on") << false << QStringLiteral("play Movie0");
    QTest::newRow("stopped midway, played from the start")
        << false << QStringLiteral("play Movie0 from 0");
    QTest::newRow("played to its end, played from the start")
        << true << QStringLiteral("play Movie0 from 0");
}

void TestSdlAudio::musicPlaysAgainAfterSilentClose()
{
    QFETCH(bool, toItsEnd);
    QFETCH(QString, play);

    SdlMediaDevice device;
    QCOMPARE(reply(device, QStringLiteral("open %1 alias Movie0").arg(kSiesta)), QString());
    const qint32 length = reply(device, QStringLiteral("status Movie0 length")).toInt();
    QVERIFY(length > 100);
    qint32 standsAt = 0;
    if (toItsEnd) {
        // The last few frames, left to the decoder to end.
        QCOMPARE(reply(device, QStringLiteral("play Movie0 from %1").arg(length - 3)), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!Mix_PlayingMusic(), 3000);
        standsAt = length;
    } else {
        QCOMPARE(reply(device, QStringLiteral("play Movie0 from 300")), QString());
        QCOMPARE(reply(device, QStringLiteral("stop Movie0")), QString());
        standsAt = reply(device, QStringLiteral("status Movie0 position")).toInt();
        QVERIFY(standsAt >= 300 && standsAt < length);
    }

    QVERIFY(closeForSilence());
    QCOMPARE(reply(device, QStringLiteral("status Movie0 length")).toInt(), length);
    QCOMPARE(reply(device, QStringLiteral("status Movie0 position")).toInt(), standsAt);
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("stopped"));

    QCOMPARE(reply(device, play), QString());
    QVERIFY(sdlaudio::isOpen());
    QVERIFY(Mix_PlayingMusic());
    QCOMPARE(reply(device, QStringLiteral("status Movie0 mode")), QStringLiteral("playing"));
    const qint32 from = play.contains(QLatin1String("from")) ? 0 : standsAt;
    const qint32 position = reply(device, QStringLiteral("status Movie0 position")).toInt();
    QVERIFY2(position >= from && position < from + 30, qPrintable(QString::number(position)));
    QCOMPARE(reply(device, QStringLiteral("close Movie0")), QString());
}

void TestSdlAudio::musicStartsAgainAfterIntroEnded()
{
    sorel::testing::WorkingFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(kSiesta, folder.filePath(kMusicFile)));
    SdlMediaDevice device;
    MediaControl media(device);
    MusicPlayer music(media);

    music.intro(nullptr);
    QVERIFY(Mix_PlayingMusic());
    // Skip to the end of the track, as if it had played through.
    const qint32 length = media.lengthInFrames(kMusicAlias);
    QCOMPARE(media.play(kMusicAlias, QString::number(length - 3), QString::number(length)),
             QStringLiteral("Success"));
    QTRY_VERIFY_WITH_TIMEOUT(!Mix_PlayingMusic(), 3000);
    QVERIFY(closeForSilence());

    music.playMusic(nullptr, false);
    QVERIFY(sdlaudio::isOpen());
    QVERIFY(Mix_PlayingMusic());
    QVERIFY(media.position(kMusicAlias) < 30);
    music.quit();
    QVERIFY(!Mix_PlayingMusic());
}

#ifdef SOREL_WITH_SPEECH
void TestSdlAudio::speechPlaysAfterSilentClose()
{
    Speech speech;
    speech.sampleRate = 22050;
    speech.durationMs = 1000;
    for (int i = 0; i < speech.sampleRate; ++i)
        speech.samples.push_back(qint16(3000 * std::sin(i * 0.1)));

    MixerSpeechOutput output;
    QVERIFY(output.play(speech));
    QVERIFY(output.isPlaying());
    output.halt();
    QVERIFY(closeForSilence());

    QVERIFY(output.play(speech));
    QVERIFY(sdlaudio::isOpen());
    QVERIFY(output.isPlaying());
    output.halt();
}
#endif

QTEST_GUILESS_MAIN(TestSdlAudio)
#include "tst_sdlaudio.moc"
