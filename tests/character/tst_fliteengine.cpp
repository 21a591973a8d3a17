#include "platform/character/characterdata.h"
#include "platform/character/charactervoice.h"
#include "platform/character/espeakengine.h"
#include "platform/character/fliteengine.h"
#include "platform/character/speechstream.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace sorel;

namespace {

const QString kVoice = QStringLiteral("cmu_us_slt");

std::unique_ptr<SpeechEngine> engineNamed(const QString &name)
{
    if (name == QStringLiteral("flite"))
        return std::make_unique<FliteEngine>(kVoice);
    return std::make_unique<EspeakEngine>();
}

// The words of `text` as a reader counts them: runs of letters and digits, with the apostrophes
// and hyphens inside them.
QStringList readerWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[\\w]+(?:['\\-][\\w]+)*"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words.append(it.next().captured());
    return words;
}

// The mean fundamental of the loud 40 ms frames of a voice, by the strongest autocorrelation
// between 60 and 400 Hz.
double meanPitchHz(const Speech &speech)
{
    const int rate = speech.sampleRate;
    const int frame = rate / 25;
    const auto &x = speech.samples;
    double sum = 0;
    int frames = 0;
    for (size_t start = 0; start + 2 * frame < x.size(); start += size_t(frame)) {
        double energy = 0;
        for (int i = 0; i < frame; ++i)
            energy += double(x[start + i]) * x[start + i];
        if (energy / frame < 1e6)
            continue;
        int bestLag = 0;
        double best = 0;
        for (int lag = rate / 400; lag < rate / 60; ++lag) {
            double c = 0;
            for (int i = 0; i < frame; ++i)
                c += double(x[start + i]) * x[start + i + size_t(lag)];
            if (c > best) {
                best = c;
                bestLag = lag;
            }
        }
        if (bestLag > 0) {
            sum += double(rate) / bestLag;
            ++frames;
        }
    }
    return frames ? sum / frames : 0.0;
}

} // namespace

class TestFliteEngine : public QObject {
    Q_OBJECT
  private slots:
    // Flite's voice makes sound, and a word event for every word of the text, in the text's order,
    // each later than the one before and within the sound.
    void wordsCoverEveryWordInOrder_data();
    void wordsCoverEveryWordInOrder();
    // Neither engine spells out a word written in capitals: capitals sound exactly as the same
    // words written with only their first capital, and the words still point at the text as
    // written.
    void readsCapitalsAsWords_data();
    void readsCapitalsAsWords();
    // Streamed, the sound comes in parts after the timings of all of it, and adds up to the same
    // speech as made in one go.
    void streamsSoundAfterItsTimings();
    // A cancelled stream makes Flite give up the rest of the clause.
    void cancelledStreamStopsSynthesis();
    // A slower rate makes longer speech; a lower pitch a lower voice.
    void rateAndPitchShapeTheVoice();
    // Text that is not English goes to espeak-ng, which speaks it; Flite alone makes nothing.
    void otherLanguagesFallBackToEspeak();
    // A voice Flite does not have cannot be loaded, and the character gets espeak-ng instead.
    void unknownVoiceFallsBackToEspeak_data();
    void unknownVoiceFallsBackToEspeak();
};

void TestFliteEngine::wordsCoverEveryWordInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Seven silver stars shine.";
    QTest::newRow("clauses") << "Slowly, the tower falls; the sky clears: a new day.";
    QTest::newRow("capitals") << "A SURE HAND AND A QUICK MIND MARK YOUR TEMPERAMENT NOW.";
    QTest::newRow("hyphen and apostrophe") << "Self-doubt doesn't last, and half-truths fade.";
    QTest::newRow("numbers") << "Card number 12 came up in 1990.";
    QTest::newRow("quotes and brackets") << "She said \"go\" (and went).";
    QTest::newRow("accents") << "Café au lait, naïve wizard.";
}

void TestFliteEngine::wordsCoverEveryWordInOrder()
{
    QFETCH(QString, text);
    FliteEngine engine(kVoice, 0.9, 0.94);
    QVERIFY(engine.isAvailable());
    const Speech speech = engine.synthesize(text, QStringLiteral("en-us"));
    QCOMPARE(speech.sampleRate, 16000);
    QVERIFY(!speech.samples.empty());
    QCOMPARE(speech.durationMs, int(qint64(speech.samples.size()) * 1000 / speech.sampleRate));

    QStringList heard;
    int previousEnd = 0;
    int previousStart = -1;
    for (const SpokenWord &word : speech.words) {
        QVERIFY(word.begin >= previousEnd);
        QVERIFY(word.length > 0);
        QVERIFY(word.begin + word.length <= text.size());
        QVERIFY2(word.startMs > previousStart, qPrintable(text.mid(word.begin, word.length)));
        QVERIFY(word.startMs < speech.durationMs);
        previousEnd = word.begin + word.length;
        previousStart = word.startMs;
        heard.append(text.mid(word.begin, word.length));
    }
    // Every word of the text, and nothing else, in order (a word's marks around it aside).
    QCOMPARE(readerWords(heard.join(u' ')), readerWords(text));

    QVERIFY(!speech.mouths.empty());
    for (size_t i = 1; i < speech.mouths.size(); ++i)
        QVERIFY(speech.mouths[i].startMs >= speech.mouths[i - 1].startMs);
    // The long silence Flite puts before every utterance is cut: the first word comes at once.
    QVERIFY2(speech.words.front().startMs <= 60,
             qPrintable(QString::number(speech.words.front().startMs)));
}

void TestFliteEngine::readsCapitalsAsWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("capitals");
    QTest::addColumn<QString>("titled");
    for (const QString &engine : {QStringLiteral("flite"), QStringLiteral("espeak-ng")}) {
        QTest::addRow("%s, heading", qPrintable(engine))
            << engine << "THE FOLLOWING DESCRIBES YOUR PAST."
            << "The Following Describes Your Past.";
        // Read as capitals, Flite spells out "HI" and says "AM" as a time of day, and espeak-ng
        // spells "US".
        QTest::addRow("%s, short words", qPrintable(engine)) << engine << "HI, I AM HERE WITH US."
                                                             << "Hi, I Am Here With Us.";
    }
}

void TestFliteEngine::readsCapitalsAsWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, capitals);
    QFETCH(QString, titled);
    const auto voice = engineNamed(engine);
    const Speech shouted = voice->synthesize(capitals, QStringLiteral("en-us"));
    const Speech spoken = voice->synthesize(titled, QStringLiteral("en-us"));
    QVERIFY(!spoken.samples.empty());
    QCOMPARE(shouted.durationMs, spoken.durationMs);
    // The voices breathe a little noise that differs from one run to the next; the timing of
    // the words does not.
    QCOMPARE(shouted.words.size(), spoken.words.size());
    for (size_t i = 0; i < spoken.words.size(); ++i)
        QCOMPARE(shouted.words[i].startMs, spoken.words[i].startMs);
    for (const SpokenWord &word : shouted.words) {
        const QString written = capitals.mid(word.begin, word.length);
        QVERIFY2(!written.isEmpty() && written == written.toUpper(), qPrintable(written));
    }
}

void TestFliteEngine::streamsSoundAfterItsTimings()
{
    const QString text =
        QStringLiteral("A SURE HAND AND A QUICK MIND MARK YOUR TEMPERAMENT NOW, SO ACT.");
    FliteEngine engine(kVoice, 0.9, 0.94);
    const Speech whole = engine.synthesize(text, QStringLiteral("en-us"));

    size_t samplesAtBegin = 0;
    bool finishedAtBegin = true;
    SpeechStream *streamed = nullptr;
    SpeechStream stream([&] { samplesAtBegin = streamed->available(&finishedAtBegin); });
    streamed = &stream;
    engine.synthesizeInto(stream, text, QStringLiteral("en-us"));
    QVERIFY(stream.hasBegun());
    QVERIFY(!finishedAtBegin);
    QCOMPARE(samplesAtBegin, size_t(0));
    QVERIFY(stream.isFinished());

    // The timings given at the start hold for the sound that followed.
    const Speech made = stream.toSpeech();
    QCOMPARE(stream.durationMs(), made.durationMs);
    QCOMPARE(made.samples.size(), whole.samples.size());
    QCOMPARE(made.words.size(), whole.words.size());
    for (size_t i = 0; i < whole.words.size(); ++i) {
        QCOMPARE(made.words[i].begin, whole.words[i].begin);
        QCOMPARE(made.words[i].startMs, whole.words[i].startMs);
    }
    QCOMPARE(made.mouths.size(), whole.mouths.size());
}

void TestFliteEngine::cancelledStreamStopsSynthesis()
{
    const QString text = QStringLiteral("The hanged man waits patiently between two worlds, and "
                                        "the star pours water into the pool.");
    FliteEngine engine(kVoice);
    const Speech whole = engine.synthesize(text, QStringLiteral("en-us"));
    SpeechStream *streamed = nullptr;
    SpeechStream stream([&] { streamed->cancel(); });
    streamed = &stream;
    engine.synthesizeInto(stream, text, QStringLiteral("en-us"));
    QVERIFY(stream.hasBegun());
    QVERIFY(stream.isFinished());
    QVERIFY2(
        stream.available() < whole.samples.size() / 4,
        qPrintable(QStringLiteral("%1 of %2").arg(stream.available()).arg(whole.samples.size())));
}

void TestFliteEngine::rateAndPitchShapeTheVoice()
{
    const QString text = QStringLiteral("The wheel of fortune turns slowly for you.");
    const Speech normal = FliteEngine(kVoice).synthesize(text, QStringLiteral("en-us"));
    const Speech slow = FliteEngine(kVoice, 0.8).synthesize(text, QStringLiteral("en-us"));
    QVERIFY2(slow.durationMs > normal.durationMs * 115 / 100,
             qPrintable(QStringLiteral("%1 / %2").arg(slow.durationMs).arg(normal.durationMs)));

    const Speech low = FliteEngine(kVoice, 1.0, 0.7).synthesize(text, QStringLiteral("en-us"));
    QVERIFY(!low.samples.empty());
    const double lowHz = meanPitchHz(low);
    const double normalHz = meanPitchHz(normal);
    QVERIFY(normalHz > 0);
    QVERIFY2(lowHz < normalHz * 0.95,
             qPrintable(QStringLiteral("%1 / %2").arg(lowHz).arg(normalHz)));
}

void TestFliteEngine::otherLanguagesFallBackToEspeak()
{
    const QString text = QStringLiteral("Bonjour, la lune se lève.");
    FliteEngine flite(kVoice);
    QVERIFY(flite.synthesize(text, QStringLiteral("fr")).samples.empty());
    QVERIFY(!flite.synthesize(text, QStringLiteral("en-us")).samples.empty());

    CharacterVoice voice;
    voice.engine = CharacterVoice::Engine::Flite;
    voice.name = kVoice;
    const auto engine = speechEngineFor(voice);
    QCOMPARE(engine->voiceName(), QStringLiteral("flite cmu_us_slt"));
    const Speech french = engine->synthesize(text, QStringLiteral("fr"));
    const Speech espeak = EspeakEngine().synthesize(text, QStringLiteral("fr"));
    QVERIFY(!french.samples.empty());
    QCOMPARE(french.sampleRate, espeak.sampleRate);
    QCOMPARE(french.words.size(), espeak.words.size());
}

void TestFliteEngine::unknownVoiceFallsBackToEspeak_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "cmu_us_nobody";
    QTest::newRow("espeak-ng's name") << "en-us";
    QTest::newRow("a file name") << "cmu_us_slt.flitevox";
}

void TestFliteEngine::unknownVoiceFallsBackToEspeak()
{
    QFETCH(QString, name);
    FliteEngine flite(name);
    QVERIFY(!flite.isAvailable());
    QVERIFY(flite.synthesize(QStringLiteral("Hello."), QStringLiteral("en-us")).samples.empty());

    CharacterVoice voice;
    voice.engine = CharacterVoice::Engine::Flite;
    voice.name = name;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not one Flite has")));
    const auto engine = speechEngineFor(voice);
    QVERIFY(engine->voiceName().startsWith(QStringLiteral("espeak-ng")));
    const Speech speech =
        engine->synthesize(QStringLiteral("Hello there."), QStringLiteral("en-us"));
    QVERIFY(!speech.samples.empty());
    QCOMPARE(speech.sampleRate,
             EspeakEngine().synthesize(QStringLiteral("Hi."), QStringLiteral("en-us")).sampleRate);
}

QTEST_GUILESS_MAIN(TestFliteEngine)
#include "tst_fliteengine.moc"
