#include "platform/audio/sdlaudio.h"
#ifdef SOREL_WITH_SPEECH
#include "platform/character/sdlspeechoutput.h"
#endif

#include <QCoreApplication>
#include <QTest>

#include <SDL_mixer.h>

#include <cmath>
#include <vector>

using namespace sorel;

namespace {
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
#ifdef SOREL_WITH_SPEECH
    // The character's voice opens its output again when it closed during a silence.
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

#ifdef SOREL_WITH_SPEECH
void TestSdlAudio::speechPlaysAfterSilentClose()
{
    Speech speech;
    speech.sampleRate = 22050;
    speech.durationMs = 1000;
    for (int i = 0; i < speech.sampleRate; ++i)
        speech.samples.push_back(qint16(3000 * std::sin(i * 0.1)));

    SdlSpeechOutput output;
    QVERIFY(output.play(speech));
    QVERIFY(output.isPlaying());
    output.halt();
    QVERIFY(closeForSilence());

    QVERIFY(output.play(speech));
    QVERIFY(sdlaudio::isSpeechOpen());
    QVERIFY(output.isPlaying());
    output.halt();
}
#endif

QTEST_GUILESS_MAIN(TestSdlAudio)
#include "tst_sdlaudio.moc"
