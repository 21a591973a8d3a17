#include "fakespeechengine.h"
#include "platform/audio/sdlaudio.h"
#include "platform/character/agent.h"
#include "platform/character/character.h"
#include "platform/character/characterdata.h"
#include "platform/character/characterserver.h"
#include "platform/character/charactervoice.h"
#include "platform/character/espeakengine.h"
#include "platform/character/figurewindow.h"
#include "platform/character/sdlspeechoutput.h"
#include "platform/character/speechplayer.h"
#include "platform/character/speechstream.h"
#include "platform/character/wordballoon.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <set>

using namespace sorel;

namespace {

QStringList wordsOf(const QStringList &texts)
{
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QStringList words;
    for (const QString &text : texts) {
        for (auto it = word.globalMatch(text); it.hasNext();)
            words.append(it.next().captured());
    }
    return words;
}

QStringList lettersOnly(const QList<QList<QVariant>> &spy)
{
    static const QRegularExpression notWord(QStringLiteral("\\W+"));
    QStringList words;
    for (const auto &call : spy)
        words.append(call.at(0).toString().remove(notWord));
    return words;
}

// The voice Corvina's file names, as the program builds it.
std::shared_ptr<SpeechEngine> corvinasVoice()
{
    const auto data = CharacterData::open(QStringLiteral(SOREL_CHARS_DIR "/Corvina.acs"));
    return data ? speechEngineFor(data->voice()) : nullptr;
}

QStringList firstArguments(const QList<QList<QVariant>> &spy)
{
    QStringList values;
    for (const auto &call : spy)
        values.append(call.at(0).toString());
    return values;
}

} // namespace

class TestCharacterSpeech : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();

    // espeak-ng's word events point at the words of the text, also after accented letters and
    // characters outside the basic plane; markup is read out as text, never obeyed.
    void wordsPointIntoTheText_data();
    void wordsPointIntoTheText();
    // Requests made in a row are spoken one after another in call order, and heard.
    void speaksQueuedRequestsInCallOrder();
    // Stop ends the request being spoken and drops the queued ones at once: sound, words,
    // mouth and balloon.
    void stopEndsEverythingAtOnce();
    // After a stop she speaks again when asked.
    void speaksAgainAfterStop();
    // The balloon shows each word as it is spoken and goes away when she is done.
    void balloonShowsWordsAsSpoken();
    // Her mouth takes the shapes of the sounds and rests when she is done.
    void mouthFollowsTheSounds();
    // A long paragraph is synthesised a sentence at a time, each before it is needed, not all
    // before the first word.
    void synthesisesOneSentenceAhead();
    // A sentence is synthesised clause by clause, cut only after its punctuation, yet the balloon
    // is given whole sentences and every word points into the sentence shown, in order.
    void synthesisesClauseByClause();
    // Sound still being made plays as it comes; while the output waits for it, it plays silence
    // and counts none of it, so the words stay in step with the sound.
    void outputWaitsForSoundBeingMade();
    // With sound, the words and the mouth follow how far the output has played, not the clock:
    // an output that falls behind holds them back.
    void wordsFollowTheOutput();
    // The voice is made on a thread of its own: while a sentence is synthesised the interface
    // thread goes on with its events.
    void synthesisRunsOffTheInterfaceThread();
    // The language identifier chooses the voice she is synthesised with.
    void languageChoosesVoice_data();
    void languageChoosesVoice();
    // The balloon stands beside her on the side of the screen with room, its tail at her mouth.
    void balloonStandsBesideHer_data();
    void balloonStandsBesideHer();
    // Without an audio output she still speaks her words at the pace of her voice, silently.
    // Runs last: it closes the audio output for good.
    void speaksSilentlyWithoutAudioOutput();

  private:
    qint64 audioBytes() const;
    int peakSince(qint64 from) const;
    std::shared_ptr<Character> fakeVoicedCharacter(const std::shared_ptr<FakeSpeechEngine> &engine);

    QTemporaryDir m_dir;
    QString m_audioFile;
    std::unique_ptr<CharacterServer> m_server;
    std::shared_ptr<Character> m_character;
    std::unique_ptr<CharacterServer> m_fakeServer;
};

void TestCharacterSpeech::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // SDL's disk driver writes everything the mixer plays to a file, at the pace of a real
    // device, so the test can hear what she said.
    m_audioFile = m_dir.filePath(QStringLiteral("mixed.raw"));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_audioFile));

    m_server = std::make_unique<CharacterServer>(QStringLiteral(SOREL_CHARS_DIR));
    m_character =
        std::dynamic_pointer_cast<Character>(m_server->load(kCharacterId, kCharacterFile));
    QVERIFY(m_character);
    // The tests that follow hear her own voice, Flite's.
    QCOMPARE(m_character->speech()->voiceName(), QStringLiteral("flite cmu_us_slt"));
    m_character->setLanguageID(kUsEnglish);
    m_character->moveTo(0, 40);
    m_character->show();
    QTRY_VERIFY(!m_character->figure()->isAppearing());

    // Loaded and on screen, she has not spoken: neither the sound nor a voice is loaded yet, and
    // no output is open. Her first words bring the sound and her own voice.
    const auto isLoaded = [](const char *library) {
        void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    for (const char *library : {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0", "libflite.so.1",
                                "libflite_cmu_us_slt.so.1", "libespeak-ng.so.1"})
        QVERIFY2(!isLoaded(library), library);
    QVERIFY(!sdlaudio::isSpeechOpen());
    QSignalSpy words(m_character->speech(), &SpeechPlayer::wordStarted);
    m_character->speak(QStringLiteral("Welcome."));
    QTRY_VERIFY_WITH_TIMEOUT(!words.isEmpty(), 5000);
    QVERIFY(sdlaudio::isSpeechOpen());
    for (const char *library : {"libSDL2-2.0.so.0", "libflite.so.1", "libflite_cmu_us_slt.so.1"})
        QVERIFY2(isLoaded(library), library);
    m_character->stop();
}

void TestCharacterSpeech::cleanup()
{
    m_character->stop();
}

qint64 TestCharacterSpeech::audioBytes() const
{
    return QFileInfo(m_audioFile).size();
}

int TestCharacterSpeech::peakSince(qint64 from) const
{
    QFile file(m_audioFile);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from & ~qint64(3)))
        return -1;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    int peak = 0;
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

std::shared_ptr<Character>
TestCharacterSpeech::fakeVoicedCharacter(const std::shared_ptr<FakeSpeechEngine> &engine)
{
    m_fakeServer = std::make_unique<CharacterServer>(QStringLiteral(SOREL_CHARS_DIR), engine);
    return std::dynamic_pointer_cast<Character>(
        m_fakeServer->load(QStringLiteral("Stand-in"), kCharacterFile));
}

void TestCharacterSpeech::wordsPointIntoTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("mustHear");
    QTest::newRow("plain") << "Seven silver stars shine."
                           << QStringList{"Seven", "silver", "stars", "shine"};
    QTest::newRow("accents") << "Café au lait, naïve wizard."
                             << QStringList{"Café", "au", "lait", "naïve", "wizard"};
    QTest::newRow("outside the basic plane")
        << QString::fromUtf8("Under the \xF0\x9F\x8C\x99 moon tonight.")
        << QStringList{"Under", "moon", "tonight"};
    QTest::newRow("markup is text")
        << "Say <break time='3s'/> now." << QStringList{"Say", "break", "time", "now"};
}

void TestCharacterSpeech::wordsPointIntoTheText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, mustHear);
    EspeakEngine engine;
    QVERIFY(engine.isAvailable());
    const Speech speech = engine.synthesize(text, QStringLiteral("en-us"));
    QVERIFY(speech.sampleRate > 0);
    QVERIFY(!speech.samples.empty());
    QCOMPARE(speech.durationMs, int(qint64(speech.samples.size()) * 1000 / speech.sampleRate));

    QStringList heard;
    int previousBegin = -1;
    int previousStart = -1;
    for (const SpokenWord &word : speech.words) {
        QVERIFY(word.begin > previousBegin);
        QVERIFY(word.startMs >= previousStart);
        QVERIFY(word.begin + word.length <= text.size());
        QVERIFY(word.startMs <= speech.durationMs);
        previousBegin = word.begin;
        previousStart = word.startMs;
        heard.append(text.mid(word.begin, word.length));
    }
    int from = 0;
    for (const QString &word : mustHear) {
        const auto at = std::find(heard.begin() + from, heard.end(), word);
        QVERIFY2(at != heard.end(), qPrintable(word + QStringLiteral(" in ") + heard.join(u'|')));
        from = int(at - heard.begin()) + 1;
    }
    // Markup obeyed would have made three seconds of silence.
    QVERIFY(speech.durationMs < 2000 + 400 * int(heard.size()));
    QVERIFY(!speech.mouths.empty());
}

void TestCharacterSpeech::speaksQueuedRequestsInCallOrder()
{
    SpeechPlayer *speech = m_character->speech();
    QSignalSpy started(speech, &SpeechPlayer::requestStarted);
    QSignalSpy finishedOne(speech, &SpeechPlayer::requestFinished);
    QSignalSpy words(speech, &SpeechPlayer::wordStarted);
    QSignalSpy finished(speech, &SpeechPlayer::finished);
    const QStringList texts{QStringLiteral("Seven silver stars."),
                            QStringLiteral("A tower stands tall."),
                            QStringLiteral("Wheel of fortune turns.")};
    const qint64 audioFrom = audioBytes();
    QElapsedTimer clock;
    clock.start();
    for (const QString &text : texts)
        m_character->speak(text);
    // The caller is never kept waiting.
    QVERIFY(started.isEmpty());
    QVERIFY(speech->isBusy());

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(firstArguments(started), texts);
    QCOMPARE(firstArguments(finishedOne), texts);
    QCOMPARE(lettersOnly(words), wordsOf(texts));

    // Spoken in real time, one after another, and heard.
    const auto engine = corvinasVoice();
    QVERIFY(engine);
    int totalMs = 0;
    for (const QString &text : texts)
        totalMs += engine->synthesize(text, QStringLiteral("en-us")).durationMs;
    QVERIFY2(
        clock.elapsed() >= totalMs * 8 / 10,
        qPrintable(QStringLiteral("%1 ms for %2 ms of speech").arg(clock.elapsed()).arg(totalMs)));
    const qint64 bytesPerSecond =
        qint64(sdlaudio::speechSampleRate()) * sdlaudio::speechChannels() * 2;
    QVERIFY(audioBytes() - audioFrom >= bytesPerSecond * totalMs / 1000 * 8 / 10);
    QVERIFY2(peakSince(audioFrom) > 2000, qPrintable(QString::number(peakSince(audioFrom))));
}

void TestCharacterSpeech::stopEndsEverythingAtOnce()
{
    SpeechPlayer *speech = m_character->speech();
    QSignalSpy started(speech, &SpeechPlayer::requestStarted);
    QSignalSpy words(speech, &SpeechPlayer::wordStarted);
    QSignalSpy finished(speech, &SpeechPlayer::finished);
    m_character->speak(QStringLiteral("The hanged man waits patiently between two worlds."));
    m_character->speak(QStringLiteral("The star pours water into the pool."));
    m_character->speak(QStringLiteral("The world dances in her wreath."));
    QTRY_VERIFY_WITH_TIMEOUT(words.count() >= 2, 5000);
    QVERIFY(speech->isAudible());
    QVERIFY(m_character->balloon()->isVisible());

    m_character->stop();
    const qint64 stoppedAt = audioBytes();
    QVERIFY(!speech->isBusy());
    QVERIFY(!speech->isAudible());
    QVERIFY(!m_character->balloon()->isVisible());
    QCOMPARE(m_character->figure()->currentPart(QStringLiteral("mouth")), mouthName(Mouth::Rest));
    const int wordsAtStop = int(words.count());

    // Nothing more comes: no word, no request, no sound once the mixer's buffer has played.
    QTest::qWait(1500);
    QCOMPARE(words.count(), wordsAtStop);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 0);
    const qint64 bytesPerSecond =
        qint64(sdlaudio::speechSampleRate()) * sdlaudio::speechChannels() * 2;
    QVERIFY(audioBytes() > stoppedAt + bytesPerSecond / 2);
    QCOMPARE(peakSince(stoppedAt + bytesPerSecond / 4), 0);
}

void TestCharacterSpeech::speaksAgainAfterStop()
{
    SpeechPlayer *speech = m_character->speech();
    m_character->speak(QStringLiteral("This will be cut short before long."));
    QSignalSpy words(speech, &SpeechPlayer::wordStarted);
    QTRY_VERIFY_WITH_TIMEOUT(!words.isEmpty(), 5000);
    m_character->stop();
    words.clear();

    QSignalSpy finished(speech, &SpeechPlayer::finished);
    const qint64 audioFrom = audioBytes();
    m_character->speak(QStringLiteral("Again she speaks."));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(lettersOnly(words), wordsOf({QStringLiteral("Again she speaks.")}));
    QVERIFY(peakSince(audioFrom) > 2000);
}

void TestCharacterSpeech::balloonShowsWordsAsSpoken()
{
    SpeechPlayer *speech = m_character->speech();
    WordBalloon *balloon = m_character->balloon();
    struct Seen {
        QString word;
        bool visible;
        QString shown;
        QString sentence;
    };
    QList<Seen> seen;
    const auto connection =
        connect(speech, &SpeechPlayer::wordStarted, this, [&](const QString &word) {
            seen.append({word, balloon->isVisible(), balloon->shownText(), balloon->sentence()});
        });
    QSignalSpy finished(speech, &SpeechPlayer::finished);
    const QString first = QStringLiteral("The cards are laid.");
    const QString second = QStringLiteral("Now listen closely.");
    m_character->speak(first + u' ' + second);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    disconnect(connection);

    QCOMPARE(seen.size(), wordsOf({first, second}).size());
    QString previous;
    for (const Seen &s : seen) {
        QVERIFY(s.visible);
        QVERIFY2(s.shown.endsWith(s.word), qPrintable(s.shown + u'|' + s.word));
        QVERIFY(s.sentence == first || s.sentence == second);
        QVERIFY(s.sentence.startsWith(s.shown));
    }
    QCOMPARE(seen.first().sentence, first);
    QCOMPARE(seen.last().sentence, second);
    // It lingers a moment for the last words to be read, then goes.
    QVERIFY(balloon->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!balloon->isVisible(), 3000);
}

void TestCharacterSpeech::mouthFollowsTheSounds()
{
    SpeechPlayer *speech = m_character->speech();
    FigureWindow *figure = m_character->figure();
    std::set<QString> shapes;
    bool figureFollowed = true;
    const auto connection = connect(speech, &SpeechPlayer::mouthChanged, this, [&](Mouth mouth) {
        shapes.insert(mouthName(mouth));
        figureFollowed &= figure->currentPart(QStringLiteral("mouth")) == mouthName(mouth);
    });
    QSignalSpy finished(speech, &SpeechPlayer::finished);
    m_character->speak(QStringLiteral("Open wide, my bubble of fortune, for you will see."));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    disconnect(connection);
    QVERIFY(figureFollowed);
    QVERIFY2(shapes.size() >= 5, qPrintable(QString::number(shapes.size())));
    QCOMPARE(figure->currentPart(QStringLiteral("mouth")), mouthName(Mouth::Rest));
}

void TestCharacterSpeech::synthesisesOneSentenceAhead()
{
    auto engine = std::make_shared<FakeSpeechEngine>(50);
    const auto character = fakeVoicedCharacter(engine);
    QVERIFY(character);
    SpeechPlayer *speech = character->speech();
    QList<int> synthesisedAtSentenceStart;
    connect(speech, &SpeechPlayer::sentenceStarted, this,
            [&] { synthesisedAtSentenceStart.append(int(engine->requests().size())); });
    int synthesisedAtFirstWord = -1;
    connect(speech, &SpeechPlayer::wordStarted, this, [&] {
        if (synthesisedAtFirstWord < 0)
            synthesisedAtFirstWord = int(engine->requests().size());
    });
    QSignalSpy finished(speech, &SpeechPlayer::finished);
    const QStringList sentences{QStringLiteral("One two three four."),
                                QStringLiteral("Five six seven eight?"),
                                QStringLiteral("Nine ten eleven twelve!")};
    character->speak(sentences.join(u' '));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);

    QCOMPARE(engine->requests(), sentences);
    QCOMPARE(synthesisedAtFirstWord, 1);
    // Sentence n starts with sentence n ready and at most the one after it.
    QCOMPARE(synthesisedAtSentenceStart.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(synthesisedAtSentenceStart[i] >= i + 1);
        QVERIFY(synthesisedAtSentenceStart[i] <= i + 2);
    }
}

void TestCharacterSpeech::synthesisesClauseByClause()
{
    auto engine = std::make_shared<FakeSpeechEngine>(20);
    const auto character = fakeVoicedCharacter(engine);
    QVERIFY(character);
    SpeechPlayer *speech = character->speech();
    QStringList sentences;
    connect(speech, &SpeechPlayer::sentenceStarted, this,
            [&](const QString &sentence) { sentences.append(sentence); });
    QStringList words;
    bool pointsIntoSentence = true;
    connect(speech, &SpeechPlayer::wordStarted, this,
            [&](const QString &word, int begin, int length) {
                words.append(word);
                pointsIntoSentence &=
                    !sentences.isEmpty() && sentences.last().mid(begin, length) == word;
            });
    QSignalSpy finished(speech, &SpeechPlayer::finished);
    const QString first =
        QStringLiteral("A SURE HAND AND A QUICK MIND MARK YOUR TEMPERAMENT NOW, SO ACT.");
    const QString second = QStringLiteral("Then rest; then rise.");
    character->speak(first + u' ' + second);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);

    QCOMPARE(engine->requests(),
             (QStringList{"A SURE HAND AND A QUICK MIND MARK YOUR TEMPERAMENT NOW,", "SO ACT.",
                          "Then rest;", "then rise."}));
    QCOMPARE(sentences, (QStringList{first, second}));
    QCOMPARE(words, wordsOf({first, second}));
    QVERIFY(pointsIntoSentence);
}

void TestCharacterSpeech::outputWaitsForSoundBeingMade()
{
    const auto stream = std::make_shared<SpeechStream>();
    stream->begin(16000, 500, {}, {});
    SdlSpeechOutput output;
    const qint64 from = audioBytes();
    QVERIFY(output.play(stream));
    // A mixer buffer or two of waiting, written out as silence.
    const qint64 bytesPerSecond =
        qint64(sdlaudio::speechSampleRate()) * sdlaudio::speechChannels() * 2;
    QTRY_VERIFY(audioBytes() > from + bytesPerSecond / 5);
    QVERIFY(output.isPlaying());
    QCOMPARE(output.positionMs(), 0);
    QCOMPARE(peakSince(from), 0);

    std::vector<std::int16_t> tone(8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int16_t(8000 * std::sin(double(i) * 0.2));
    const qint64 toneFrom = audioBytes();
    QVERIFY(stream->append(tone.data(), tone.size()));
    stream->finish();
    QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 3000);
    // Half a second of sound, all of it played and counted, and none of the wait (the output
    // may add a few milliseconds of silence to carry the end out).
    QVERIFY2(output.positionMs() >= 500 && output.positionMs() <= 560,
             qPrintable(QString::number(output.positionMs())));
    QVERIFY(peakSince(toneFrom) > 4000);
    output.halt();
}

namespace {

// Holds every synthesis until the test lets it go, or five seconds pass.
class HeldSpeechEngine : public FakeSpeechEngine {
  public:
    QSemaphore entered;
    QSemaphore release;
    std::atomic<bool> heldTooLong{false};

  protected:
    void synthesizing(const QString &) override
    {
        entered.release();
        if (!release.tryAcquire(1, 5000))
            heldTooLong = true;
    }
};

} // namespace

namespace {

// An output whose progress the test sets by hand.
class SteppedOutput : public SpeechOutput {
  public:
    int plays = 0;
    int position = 0;
    bool playing = false;

    bool play(std::shared_ptr<const SpeechStream>) override
    {
        ++plays;
        position = 0;
        playing = true;
        return true;
    }
    bool play(const Speech &) override { return false; }
    void halt() override { playing = false; }
    bool isPlaying() const override { return playing; }
    int positionMs() const override { return position; }
};

} // namespace

void TestCharacterSpeech::wordsFollowTheOutput()
{
    auto output = std::make_unique<SteppedOutput>();
    SteppedOutput &stepped = *output;
    SpeechPlayer speech(std::make_shared<FakeSpeechEngine>(100, true), std::move(output));
    QSignalSpy words(&speech, &SpeechPlayer::wordStarted);
    QSignalSpy finished(&speech, &SpeechPlayer::finished);

    speech.speak(QStringLiteral("one two three four"));
    QTRY_COMPARE(stepped.plays, 1);
    QTRY_COMPARE(words.count(), 1);
    // Far longer than the first three words last: the output has not moved, so neither do they.
    QTest::qWait(500);
    QCOMPARE(words.count(), 1);
    QCOMPARE(finished.count(), 0);

    stepped.position = 250;
    QTRY_COMPARE(words.count(), 3);
    QCOMPARE(words.at(2).at(0).toString(), QStringLiteral("three"));

    // Played to its end: the last word is not lost, and the request is done.
    stepped.playing = false;
    stepped.position = 400;
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(words.count(), 4);
}

void TestCharacterSpeech::synthesisRunsOffTheInterfaceThread()
{
    auto engine = std::make_shared<HeldSpeechEngine>();
    const auto character = fakeVoicedCharacter(engine);
    QVERIFY(character);
    QSignalSpy finished(character->speech(), &SpeechPlayer::finished);
    character->speak(QStringLiteral("Will it rain?"));
    // Had the synthesis run here, this thread would sit in it until the engine gave up.
    QTRY_VERIFY_WITH_TIMEOUT(engine->entered.available() > 0, 2000);
    engine->release.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QVERIFY(!engine->heldTooLong);
    QCOMPARE(engine->threads().size(), 1);
    QVERIFY(engine->threads().front() != QThread::currentThread());
}

void TestCharacterSpeech::languageChoosesVoice_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("voice");
    QTest::newRow("US English") << kUsEnglish << "en-us";
    QTest::newRow("French") << 1036 << "fr";
    QTest::newRow("unknown") << 4242 << "en-us";
}

void TestCharacterSpeech::languageChoosesVoice()
{
    QFETCH(int, languageId);
    QFETCH(QString, voice);
    auto engine = std::make_shared<FakeSpeechEngine>(30);
    const auto character = fakeVoicedCharacter(engine);
    QVERIFY(character);
    character->setLanguageID(1049); // something else first, so the change is seen
    character->setLanguageID(languageId);
    QSignalSpy finished(character->speech(), &SpeechPlayer::finished);
    character->speak(QStringLiteral("Bonjour."));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QCOMPARE(engine->voices(), QStringList{voice});
}

void TestCharacterSpeech::balloonStandsBesideHer_data()
{
    QTest::addColumn<bool>("atRightEdge");
    QTest::addColumn<double>("size");
    QTest::newRow("left edge, full size") << false << 1.0;
    QTest::newRow("left edge, half size") << false << 0.5;
    QTest::newRow("right edge") << true << 1.0;
}

void TestCharacterSpeech::balloonStandsBesideHer()
{
    QFETCH(bool, atRightEdge);
    QFETCH(double, size);
    auto engine = std::make_shared<FakeSpeechEngine>(200);
    const auto character = fakeVoicedCharacter(engine);
    QVERIFY(character);
    character->setWidth(int(character->width() * size));
    character->setHeight(int(character->height() * size));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    character->moveTo(atRightEdge ? screen.right() + 1 - character->width() : 0, 40);
    character->show();

    QSignalSpy words(character->speech(), &SpeechPlayer::wordStarted);
    character->speak(QStringLiteral("The balloon stands beside me while I speak these words."));
    QTRY_VERIFY_WITH_TIMEOUT(!words.isEmpty(), 3000);
    WordBalloon *balloon = character->balloon();
    QVERIFY(balloon->isVisible());
    const QRect figure = character->figure()->geometry();
    const QRect placed = balloon->geometry();
    const QPoint mouth = character->figure()->mouthOnScreen();
    QVERIFY(screen.contains(placed));
    QCOMPARE(balloon->isRightOfFigure(), !atRightEdge);
    if (atRightEdge)
        QVERIFY(placed.right() < figure.center().x());
    else
        QVERIFY(placed.left() > figure.center().x());
    QVERIFY(placed.top() < mouth.y() && placed.bottom() > mouth.y());
    // Drawn: the balloon is opaque where its words are.
    const QImage image = balloon->grab().toImage();
    QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) == 255);
    character->stop();
}

void TestCharacterSpeech::speaksSilentlyWithoutAudioOutput()
{
    sdlaudio::close();
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    QVERIFY(!sdlaudio::open());

    const QString text = QStringLiteral("Quiet words still come.");
    const auto engine = corvinasVoice();
    QVERIFY(engine);
    const int durationMs = engine->synthesize(text, QStringLiteral("en-us")).durationMs;
    QVERIFY(durationMs > 0);

    SpeechPlayer *speech = m_character->speech();
    QSignalSpy words(speech, &SpeechPlayer::wordStarted);
    QSignalSpy finished(speech, &SpeechPlayer::finished);
    bool balloonShown = true;
    const auto connection = connect(speech, &SpeechPlayer::wordStarted, this,
                                    [&] { balloonShown &= m_character->balloon()->isVisible(); });
    const qint64 audioBefore = audioBytes();
    QElapsedTimer clock;
    clock.start();
    m_character->speak(text);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    disconnect(connection);

    QVERIFY2(clock.elapsed() >= durationMs * 8 / 10,
             qPrintable(QStringLiteral("%1 ms for %2 ms").arg(clock.elapsed()).arg(durationMs)));
    QCOMPARE(lettersOnly(words), wordsOf({text}));
    QVERIFY(balloonShown);
    QCOMPARE(audioBytes(), audioBefore);
}

QTEST_MAIN(TestCharacterSpeech)
#include "tst_characterspeech.moc"
