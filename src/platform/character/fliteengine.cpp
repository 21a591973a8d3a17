#include "fliteengine.h"

#include <flite/flite.h>

#include <QByteArray>
#include <QMutex>

#include <algorithm>
#include <cmath>

#include <dlfcn.h>

namespace sorel {

namespace {

struct BuiltInVoice {
    const char *name;
    const char *library;
    const char *registerFunction;
};

// Only the voices compiled into Debian's libflite1 can be named: a name is never looked up as a
// file or an address. Each voice is a library of several megabytes whose tables the loader must
// fix up before use; linked, all five cost every start-up that work and their memory, so only
// the one a character names is loaded, when she is given it.
constexpr BuiltInVoice kVoices[] = {
    {"cmu_us_slt", "libflite_cmu_us_slt.so.1", "register_cmu_us_slt"},
    {"cmu_us_awb", "libflite_cmu_us_awb.so.1", "register_cmu_us_awb"},
    {"cmu_us_rms", "libflite_cmu_us_rms.so.1", "register_cmu_us_rms"},
    {"cmu_us_kal16", "libflite_cmu_us_kal16.so.1", "register_cmu_us_kal16"},
    {"cmu_us_kal", "libflite_cmu_us_kal.so.1", "register_cmu_us_kal"},
};

// The voice of `builtIn`, registered with Flite; null when its library is missing. The library
// stays loaded: Flite keeps the voice's tables.
cst_voice *loadVoice(const BuiltInVoice &builtIn)
{
    void *library = dlopen(builtIn.library, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    using Register = cst_voice *(*)(const char *);
    const auto registerVoice = reinterpret_cast<Register>(dlsym(library, builtIn.registerFunction));
    return registerVoice ? registerVoice(nullptr) : nullptr;
}

// Flite's voices are shared objects with one set of features each, and registering one touches
// global lists: loading and every synthesis take turns through this lock.
QMutex &fliteLock()
{
    static QMutex mutex;
    return mutex;
}

// The silence Flite puts before and after every utterance (about 0.17 s each) is cut to these,
// so that pieces of one sentence follow each other like the pauses of one utterance and the first
// word comes soon after the sound starts.
constexpr double kLeadingPauseS = 0.04;
constexpr double kTrailingPauseS = 0.12;

double segmentStart(const cst_item *segment)
{
    const cst_item *previous = item_prev(segment);
    return previous ? item_feat_float(previous, "end") : 0.0;
}

// The start of a word's first segment, or a negative number for a word without any.
double wordStart(const cst_item *word)
{
    const cst_item *segment = path_to_item(word, "R:SylStructure.daughter1.daughter1");
    if (!segment)
        return -1.0;
    return segmentStart(item_as(segment, "Segment"));
}

} // namespace

FliteEngine::FliteEngine(const QString &voiceName, double rate, double pitch)
    : m_name(voiceName), m_durationStretch(1.0 / std::clamp(rate, 0.25, 4.0)),
      m_pitch(std::clamp(pitch, 0.25, 4.0))
{
    const QMutexLocker lock(&fliteLock());
    for (const BuiltInVoice &builtIn : kVoices) {
        if (voiceName == QLatin1String(builtIn.name)) {
            static const bool initialised = flite_init() == 0;
            if (initialised)
                m_voice = loadVoice(builtIn);
            break;
        }
    }
}

QStringList FliteEngine::voiceNames()
{
    QStringList names;
    for (const BuiltInVoice &builtIn : kVoices)
        names.append(QLatin1String(builtIn.name));
    return names;
}

QString FliteEngine::voiceName() const
{
    return QStringLiteral("flite ") + m_name;
}

Speech FliteEngine::synthesize(const QString &text, const QString &voice)
{
    Speech speech;
    if (!m_voice || !(voice == QStringLiteral("en") || voice.startsWith(QStringLiteral("en-"))))
        return speech;
    const QString spoken = normaliseCaseForSpeech(text);
    const QByteArray utf8 = spoken.toUtf8();

    const QMutexLocker lock(&fliteLock());
    feat_set_float(m_voice->features, "duration_stretch", float(m_durationStretch));
    feat_set_float(m_voice->features, "f0_shift", float(m_pitch));
    // Plain text: Flite reads SSML only when asked through its own entry point.
    cst_utterance *utterance = flite_synth_text(utf8.constData(), m_voice);
    if (!utterance)
        return speech;
    const cst_wave *wave = utt_wave(utterance);
    if (!wave || cst_wave_num_samples(wave) <= 0 || cst_wave_sample_rate(wave) <= 0 ||
        cst_wave_num_channels(wave) != 1) {
        delete_utterance(utterance);
        return speech;
    }
    const int rate = cst_wave_sample_rate(wave);
    const int total = cst_wave_num_samples(wave);

    // Silence cut from both ends, in samples.
    int lead = 0;
    int tail = 0;
    const cst_item *first = relation_head(utt_relation(utterance, "Segment"));
    const cst_item *last = relation_tail(utt_relation(utterance, "Segment"));
    if (first && first != last && cst_streq(item_name(first), "pau"))
        lead = int(std::max(0.0, item_feat_float(first, "end") - kLeadingPauseS) * rate);
    if (last && first != last && cst_streq(item_name(last), "pau"))
        tail =
            int(std::max(0.0, item_feat_float(last, "end") - segmentStart(last) - kTrailingPauseS) *
                rate);
    lead = std::clamp(lead, 0, total);
    tail = std::clamp(tail, 0, total - lead);
    speech.sampleRate = rate;
    speech.samples.assign(wave->samples + lead, wave->samples + total - tail);
    speech.durationMs = int(qint64(speech.samples.size()) * 1000 / rate);
    const double shiftS = double(lead) / rate;
    const auto ms = [&](double seconds) {
        return std::clamp(int(std::lround((seconds - shiftS) * 1000.0)), 0, speech.durationMs);
    };

    // Each token of the text gives one word event, at the start of the first word Flite made of
    // it ("12" becomes "twelve", "1990" two words). Tokens are found in the text in order, so
    // that the event points at the characters as written.
    int searchFrom = 0;
    for (const cst_item *token = relation_head(utt_relation(utterance, "Token")); token;
         token = item_next(token)) {
        double start = -1.0;
        for (const cst_item *word = item_daughter(token); word && start < 0;
             word = item_next(word)) {
            const cst_item *inWords = item_as(word, "Word");
            if (inWords)
                start = wordStart(inWords);
        }
        if (start < 0)
            continue;
        const QString name = QString::fromUtf8(item_name(token));
        if (name.isEmpty())
            continue;
        const int at = int(spoken.indexOf(name, searchFrom, Qt::CaseInsensitive));
        if (at < 0)
            continue;
        speech.words.push_back({at, int(name.size()), ms(start)});
        searchFrom = at + int(name.size());
    }
    for (const cst_item *segment = relation_head(utt_relation(utterance, "Segment")); segment;
         segment = item_next(segment)) {
        const auto name = QString::fromUtf8(item_name(segment));
        speech.mouths.push_back({ms(segmentStart(segment)), mouthForCmuPhone(name)});
    }
    delete_utterance(utterance);

    auto byTime = [](const auto &a, const auto &b) { return a.startMs < b.startMs; };
    std::stable_sort(speech.words.begin(), speech.words.end(), byTime);
    std::stable_sort(speech.mouths.begin(), speech.mouths.end(), byTime);
    return speech;
}

} // namespace sorel
