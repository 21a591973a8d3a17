#include "platform/character/espeakengine.h"

#include "core/systemlibrary.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace sorel {

namespace {

constexpr int kDefaultWordsPerMinute = 175;
constexpr int kDefaultPitch = 50;

struct Collector {
    Speech *speech = nullptr;
    const QString *text = nullptr;
};

// espeak-ng calls back synchronously from inside espeak_Synth on the calling thread.
Collector *g_collector = nullptr;
QByteArray g_voice;

int onSynthesised(short *wav, int count, espeak_EVENT *events)
{
    if (!g_collector)
        return 1;
    Speech &speech = *g_collector->speech;
    if (wav && count > 0)
        speech.samples.insert(speech.samples.end(), wav, wav + count);
    for (const espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD && e->length > 0) {
            const QString &text = *g_collector->text;
            const int first = std::max(0, e->text_position - 1);
            const int begin = utf16IndexOfCodePoint(text, first);
            const int end = utf16IndexOfCodePoint(text, first + e->length);
            if (end > begin)
                speech.words.push_back({begin, end - begin, e->audio_position});
        } else if (e->type == espeakEVENT_PHONEME) {
            const auto name = QString::fromUtf8(e->id.string, qstrnlen(e->id.string, 8));
            speech.mouths.push_back({e->audio_position, mouthForPhoneme(name)});
        }
    }
    return 0;
}

// The library is loaded when she first speaks with it, not linked: a program that has not spoken
// yet does without it and the libraries it brings.
struct Espeak {
    decltype(&::espeak_Initialize) initialize = nullptr;
    decltype(&::espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&::espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&::espeak_SetParameter) setParameter = nullptr;
    decltype(&::espeak_Synth) synth = nullptr;
};

// The library's functions; null when it cannot be loaded.
const Espeak *loadEspeak()
{
    static const Espeak *const loaded = []() -> const Espeak * {
        static SystemLibrary library("libespeak-ng.so.1");
        static Espeak functions;
        const bool all = library.resolve(functions.initialize, "espeak_Initialize") &&
                         library.resolve(functions.setSynthCallback, "espeak_SetSynthCallback") &&
                         library.resolve(functions.setVoiceByName, "espeak_SetVoiceByName") &&
                         library.resolve(functions.setParameter, "espeak_SetParameter") &&
                         library.resolve(functions.synth, "espeak_Synth");
        return all ? &functions : nullptr;
    }();
    return loaded;
}

int initialisedSampleRate()
{
    static const int rate = [] {
        const Espeak *espeak = loadEspeak();
        if (!espeak)
            return 0;
        // DONT_EXIT: without its data the library would otherwise end the whole program.
        const int r =
            espeak->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                               espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
        if (r > 0)
            espeak->setSynthCallback(onSynthesised);
        return r;
    }();
    return rate;
}

// Chooses the language's voice with the variant, or the plain voice, or US English with the
// variant, whichever espeak-ng has first.
bool selectVoice(const QString &voice, const QByteArray &variant)
{
    const QByteArray wanted = voice.toUtf8() + variant;
    if (wanted == g_voice)
        return true;
    for (const QByteArray &name : {wanted, voice.toUtf8(), QByteArrayLiteral("en-us") + variant}) {
        if (loadEspeak()->setVoiceByName(name.constData()) == EE_OK) {
            g_voice = wanted;
            return true;
        }
    }
    g_voice.clear();
    return false;
}

} // namespace

EspeakEngine::EspeakEngine(const QString &variant, double rate, double pitch)
    : m_variant(variant.isEmpty() ? QByteArray() : "+" + variant.toUtf8()),
      m_wordsPerMinute(int(std::lround(kDefaultWordsPerMinute * std::clamp(rate, 0.5, 2.0)))),
      m_pitch(std::clamp(int(std::lround(kDefaultPitch * pitch)), 0, 100))
{
}

QString EspeakEngine::voiceName() const
{
    return QStringLiteral("espeak-ng ") + QString::fromUtf8(m_variant);
}

bool EspeakEngine::isAvailable() const
{
    return initialisedSampleRate() > 0;
}

Speech EspeakEngine::synthesize(const QString &text, const QString &voice)
{
    // espeak-ng has one global state: one synthesis at a time in the whole program, whichever
    // thread asks.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    Speech speech;
    const int rate = initialisedSampleRate();
    if (rate <= 0 || !selectVoice(voice, m_variant))
        return speech;
    // Every engine shares the library's settings: set ours each time.
    const Espeak &espeak = *loadEspeak();
    espeak.setParameter(espeakRATE, m_wordsPerMinute, 0);
    espeak.setParameter(espeakPITCH, m_pitch, 0);
    speech.sampleRate = rate;

    // Word events point into the text read, which has the same characters in the same places.
    const QByteArray utf8 = normaliseCaseForSpeech(text).toUtf8();
    Collector collector{&speech, &text};
    g_collector = &collector;
    // Plain characters only: no SSML, no phoneme input, so text is never taken as markup.
    const espeak_ERROR result = espeak.synth(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    g_collector = nullptr;
    if (result != EE_OK)
        return Speech{};

    speech.durationMs = int(qint64(speech.samples.size()) * 1000 / rate);
    // Events come in time order within a call, but keep them sorted whatever the library does.
    auto byTime = [](const auto &a, const auto &b) { return a.startMs < b.startMs; };
    std::stable_sort(speech.words.begin(), speech.words.end(), byTime);
    std::stable_sort(speech.mouths.begin(), speech.mouths.end(), byTime);
    return speech;
}

} // namespace sorel
