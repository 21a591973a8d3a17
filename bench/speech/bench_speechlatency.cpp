// Measures, for espeak-ng and Flite side by side, how long a request waits for its first sound:
// from the call to speak() until the speech output starts playing it. The requests are the texts
// she reads: the card paragraphs (in capitals, as the program has them) and the short phrases
// around them. Runs on SDL's dummy audio driver, which plays in real time without a device.
//
// With --record DIR it instead speaks three sentences with each voice through SDL's disk driver,
// one file per voice, and compares the recordings: length, words a minute and loudness.

#include "platform/audio/sdlaudio.h"
#include "platform/character/characterdata.h"
#include "platform/character/charactervoice.h"
#include "platform/character/speechengine.h"
#include "platform/character/speechplayer.h"
#include "platform/character/speechstream.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace sorel;

namespace {

struct Voice {
    const char *label;
    std::shared_ptr<SpeechEngine> engine;
};

std::vector<Voice> bothVoices()
{
    CharacterVoice flite;
    flite.engine = CharacterVoice::Engine::Flite;
    flite.name = QStringLiteral("cmu_us_slt");
    flite.rate = 0.9;
    flite.pitch = 0.94;
    return {{"espeak-ng", speechEngineFor(CharacterVoice{})}, {"flite", speechEngineFor(flite)}};
}

QStringList requests(int paragraphs)
{
    QStringList texts{QStringLiteral("Card number 12"), QStringLiteral("This card has the"),
                      QStringLiteral("POSITIVE ATTRIBUTES OF THE MAGICIAN")};
    QFile file(QStringLiteral(SOREL_CONTENT_DIR "/major_texts.tsv"));
    if (file.open(QIODevice::ReadOnly)) {
        file.readLine(); // header
        while (!file.atEnd() && texts.size() < paragraphs + 3) {
            const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
            if (fields.size() == 4)
                texts.append(fields.at(3));
        }
    }
    return texts;
}

// Waits for the signal or the timeout; true when the signal came.
template <typename Signal> bool waitFor(SpeechPlayer &player, Signal signal, int timeoutMs)
{
    QEventLoop loop;
    bool came = false;
    const auto connection = QObject::connect(&player, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return came;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(std::ceil(p * values.size())) - 1);
    return values[at];
}

int latency(int rounds)
{
    const QStringList texts = requests(40);
    std::printf("first sound of %lld requests x %d rounds (ms from speak() to the speech output "
                "playing)\n",
                qsizetype(texts.size()), rounds);
    std::printf("%-10s %8s %8s %8s %8s   %s\n", "voice", "median", "p90", "max", "<=25ms",
                "engine alone: first clause begun, whole first sentence (median / p90)");
    for (const Voice &voice : bothVoices()) {
        SpeechPlayer player(voice.engine);
        player.setVoice(QStringLiteral("en-us"));
        std::vector<double> firstSound;
        std::vector<double> wholeSentence;
        std::vector<double> firstPart;
        // One request first so that both voices are loaded before anything is timed.
        player.speak(QStringLiteral("Ready."));
        waitFor(player, &SpeechPlayer::sentenceStarted, 5000);
        player.stop();
        for (int round = 0; round < rounds; ++round) {
            for (const QString &text : texts) {
                QElapsedTimer clock;
                clock.start();
                player.speak(text);
                if (!waitFor(player, &SpeechPlayer::sentenceStarted, 5000)) {
                    std::fprintf(stderr, "%s: no sound for \"%s\"\n", voice.label,
                                 qPrintable(text));
                    return 1;
                }
                firstSound.push_back(clock.nsecsElapsed() / 1e6);
                player.stop();
                // A moment between requests, as between a reader's clicks, so that a piece
                // being made when she was stopped is out of the way.
                QEventLoop pause;
                QTimer::singleShot(150, &pause, &QEventLoop::quit);
                pause.exec();
                // The engine alone, on this thread: how soon the first clause begins to stream,
                // and what the whole first sentence made at once would cost.
                if (round == 0) {
                    const auto sentence = splitIntoChunks(text).front();
                    const QString first = text.mid(sentence.begin, sentence.length);
                    const auto clause = splitIntoClauses(first).front();
                    QElapsedTimer synth;
                    double begunAt = -1;
                    SpeechStream stream([&] { begunAt = synth.nsecsElapsed() / 1e6; });
                    synth.start();
                    voice.engine->synthesizeInto(stream, first.mid(clause.begin, clause.length),
                                                 QStringLiteral("en-us"));
                    firstPart.push_back(begunAt);
                    synth.start();
                    voice.engine->synthesize(first, QStringLiteral("en-us"));
                    wholeSentence.push_back(synth.nsecsElapsed() / 1e6);
                }
            }
        }
        const auto within = std::count_if(firstSound.begin(), firstSound.end(),
                                          [](double ms) { return ms <= 25.0; });
        std::printf("%-10s %8.1f %8.1f %8.1f %7.0f%%   %.1f / %.1f, %.1f / %.1f\n", voice.label,
                    percentile(firstSound, 0.5), percentile(firstSound, 0.9),
                    percentile(firstSound, 1.0), 100.0 * within / firstSound.size(),
                    percentile(firstPart, 0.5), percentile(firstPart, 0.9),
                    percentile(wholeSentence, 0.5), percentile(wholeSentence, 0.9));
        // For scripts (bench/run-all.sh).
        std::printf("= speech_first_sound_ms_%s %.2f\n", voice.label, percentile(firstSound, 0.5));
    }
    return 0;
}

struct Recording {
    double seconds = 0;
    double rmsDb = 0;
    // Loudness of the voice alone: the 20 ms frames louder than -45 dBFS, so that the pauses
    // between words, which differ between the voices, do not count.
    double voicedRmsDb = 0;
    double voicedShare = 0;
    double peakDb = 0;
};

// The span from the first to the last sample above the noise floor, and its loudness.
Recording analyse(const QString &path, int rate, int channels)
{
    QFile file(path);
    Recording r;
    if (!file.open(QIODevice::ReadOnly))
        return r;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (std::abs(int(samples[i])) > 64) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return r;
    double sum = 0;
    int peak = 0;
    for (qsizetype i = first; i <= last; ++i) {
        sum += double(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    r.seconds = double(last - first + 1) / channels / rate;
    r.rmsDb = 20 * std::log10(std::sqrt(sum / double(last - first + 1)) / 32768.0);
    r.peakDb = 20 * std::log10(peak / 32768.0);
    const qsizetype frame = qsizetype(rate) * channels / 50;
    const double floor = std::pow(10.0, -45.0 / 10.0) * 32768.0 * 32768.0;
    double voicedSum = 0;
    qsizetype voiced = 0;
    qsizetype frames = 0;
    for (qsizetype at = first; at + frame <= last + 1; at += frame, ++frames) {
        double energy = 0;
        for (qsizetype i = at; i < at + frame; ++i)
            energy += double(samples[i]) * samples[i];
        if (energy / double(frame) > floor) {
            voicedSum += energy;
            voiced += frame;
        }
    }
    if (voiced > 0) {
        r.voicedRmsDb = 20 * std::log10(std::sqrt(voicedSum / double(voiced)) / 32768.0);
        r.voicedShare = double(voiced / frame) / double(frames);
    }
    return r;
}

int record(const QString &folder)
{
    const QStringList sentences{
        QStringLiteral("THE FOLLOWING DESCRIBES YOUR PAST, THE ROOTS OF THIS READING."),
        QStringLiteral("A sure hand and a quick mind mark your temperament now; like the "
                       "conjurer, you can turn an idea into something real."),
        QStringLiteral("Card number 12. Be careful of offers that promise wealth by sleight of "
                       "hand.")};
    static const QRegularExpression word(QStringLiteral("\\b[\\w']+\\b"));
    int words = 0;
    for (const QString &s : sentences) {
        for (auto it = word.globalMatch(s); it.hasNext(); it.next())
            ++words;
    }
    QDir().mkpath(folder);
    std::printf("%d words in three sentences\n%-10s %9s %9s %10s %12s %8s %10s\n", words, "voice",
                "seconds", "words/min", "RMS dBFS", "voiced dBFS", "voiced", "peak dBFS");
    for (const Voice &voice : bothVoices()) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(voice.label) + ".raw");
        QFile::remove(path);
        sdlaudio::close();
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path));
        // Her voice plays on the speech output, which alone writes to the file.
        if (!sdlaudio::openSpeech()) {
            std::fprintf(stderr, "SDL's disk driver does not open\n");
            return 1;
        }
        const int rate = sdlaudio::speechSampleRate();
        const int channels = sdlaudio::speechChannels();
        {
            SpeechPlayer player(voice.engine);
            player.setVoice(QStringLiteral("en-us"));
            for (const QString &s : sentences)
                player.speak(s);
            waitFor(player, &SpeechPlayer::finished, 60000);
        }
        sdlaudio::close();
        const Recording r = analyse(path, rate, channels);
        std::printf(
            "%-10s %9.2f %9.0f %10.1f %12.1f %7.0f%% %10.1f   %s (S16, %d Hz, %d channels)\n",
            voice.label, r.seconds, words / (r.seconds / 60.0), r.rmsDb, r.voicedRmsDb,
            100.0 * r.voicedShare, r.peakDb, qPrintable(path), rate, channels);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("Rounds over the texts."), QStringLiteral("N"),
                                    QStringLiteral("3"));
    const QCommandLineOption recordTo(QStringLiteral("record"),
                                      QStringLiteral("Record three sentences by both voices."),
                                      QStringLiteral("DIR"));
    parser.addOptions({rounds, recordTo});
    parser.process(app);
    if (parser.isSet(recordTo))
        return record(parser.value(recordTo));
    return latency(std::max(1, parser.value(rounds).toInt()));
}
