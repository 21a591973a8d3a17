#include "platform/audio/sdlaudio.h"

#include <QTest>

#include <SDL_mixer.h>

#include <vector>

using namespace sorel;

// The output left at the program's end: in a process of its own, as it cannot be opened again.
class TestAudioExit : public QObject {
    Q_OBJECT
  private slots:
    // Leaving silences every sound at once and frees what the releasers free, and refuses to
    // open the output again.
    void leavingSilencesAtOnce();
};

void TestAudioExit::leavingSilencesAtOnce()
{
    QVERIFY2(sdlaudio::open(), "no audio output; the tests run with SDL_AUDIODRIVER=dummy");
    // Kept to the end of the process, as a failed check leaves the output playing them.
    static std::vector<qint16> samples(
        size_t(sdlaudio::sampleRate()) * size_t(sdlaudio::channels()), 1);
    static Mix_Chunk chunk{};
    chunk.abuf = reinterpret_cast<Uint8 *>(samples.data());
    chunk.alen = Uint32(samples.size() * sizeof(qint16));
    chunk.volume = MIX_MAX_VOLUME;
    QVERIFY(Mix_PlayChannel(-1, &chunk, -1) >= 0);
    static bool released = false;
    sdlaudio::addReleaser([] { released = true; });
    QVERIFY(Mix_Playing(-1) > 0);

    sdlaudio::leaveAtExit();
    QVERIFY(released);
    QCOMPARE(Mix_Playing(-1), 0);
    QVERIFY(!sdlaudio::isOpen());
    QVERIFY(!sdlaudio::open());
    sdlaudio::close(); // the usual last call stays harmless
    QVERIFY(!sdlaudio::isOpen());
}

QTEST_GUILESS_MAIN(TestAudioExit)
#include "tst_audioexit.moc"
