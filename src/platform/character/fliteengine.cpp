#include "platform/character/fliteengine.h"

#include "core/systemlibrary.h"
#include "platform/character/speechstream.h"

#include <flite/flite.h>

#include <QByteArray>
#include <QMutex>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cmath>

#include <dlfcn.h>

namespace sorel {

namespace {

// The functions of Flite the engine calls. The library is loaded with her voice, when she first
// speaks, not linked: until then the program does without it.
#define SOREL_FLITE_FUNCTIONS(F)                                                                   \
    F(flite_init)                                                                                  \
    F(flite_synth_text)                                                                            \
    F(new_audio_streaming_info)                                                                    \
    F(audio_streaming_info_val)                                                                    \
    F(feat_set)                                                                                    \
    F(feat_set_float)                                                                              \
    F(feat_remove)                                                                                 \
    F(utt_relation)                                                                                \
    F(utt_wave)                                                                                    \
    F(delete_utterance)                                                                            \
    F(relation_head)                                                                               \
    F(relation_tail)                                                                               \
    F(item_next)                                                                                   \
    F(item_prev)                                                                                   \
    F(item_daughter)                                                                               \
    F(item_as)                                                                                     \
    F(item_feat_float)                                                                             \
    F(item_feat_string)                                                                            \
    F(path_to_item)

struct Flite {
#define SOREL_FLITE_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
    SOREL_FLITE_FUNCTIONS(SOREL_FLITE_FUNCTION_POINTER)
#undef SOREL_FLITE_FUNCTION_POINTER
};

// The library's functions, loaded on the first call; null when it or one of them is missing.
const Flite *loadFlite()
{
    static const Flite *const loaded = []() -> const Flite * {
        static SystemLibrary library("libflite.so.1");
        static Flite functions;
        bool all = library.isOpen();
#define SOREL_RESOLVE_FLITE(name) all = library.resolve(functions.name, #name) && all;
        SOREL_FLITE_FUNCTIONS(SOREL_RESOLVE_FLITE)
#undef SOREL_RESOLVE_FLITE
        return all ? &functions : nullptr;
    }();
    return loaded;
}

// For code that runs only once a voice is loaded, which needs the library.
const Flite &flite()
{
    return *loadFlite();
}

const char *itemName(const cst_item *item)
{
    return flite().item_feat_string(item, "name");
}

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

// Flite builds every utterance from many thousands of small allocations and frees them all at
// the end. By default glibc hands the freed top of the heap back to the system each time, and
// the next utterance faults every page of it in again: a fifth of the time to a clause's first
// sound went there. The heap keeps this much free memory instead.
void keepFreedMemory()
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

double segmentStart(const cst_item *segment)
{
    const cst_item *previous = flite().item_prev(segment);
    return previous ? flite().item_feat_float(previous, "end") : 0.0;
}

// The start of a word's first segment, or a negative number for a word without any.
double wordStart(const cst_item *word)
{
    const cst_item *segment = flite().path_to_item(word, "R:SylStructure.daughter1.daughter1");
    if (!segment)
        return -1.0;
    return segmentStart(flite().item_as(segment, "Segment"));
}

} // namespace

FliteEngine::FliteEngine(const QString &voiceName, double rate, double pitch)
    : m_name(voiceName), m_durationStretch(1.0 / std::clamp(rate, 0.25, 4.0)),
      m_pitch(std::clamp(pitch, 0.25, 4.0))
{
}

bool FliteEngine::isKnownVoice(const QString &voiceName)
{
    return std::any_of(std::begin(kVoices), std::end(kVoices), [&](const BuiltInVoice &builtIn) {
        return voiceName == QLatin1String(builtIn.name);
    });
}

cst_voice *FliteEngine::voice() const
{
    // Called with Flite's lock held. The voice is loaded once, when it is first wanted.
    if (m_voiceLoaded)
        return m_voice;
    m_voiceLoaded = true;
    for (const BuiltInVoice &builtIn : kVoices) {
        if (m_name == QLatin1String(builtIn.name)) {
            static const bool initialised = [] {
                if (!loadFlite())
                    return false;
                keepFreedMemory();
                return flite().flite_init() == 0;
            }();
            if (initialised)
                m_voice = loadVoice(builtIn);
            break;
        }
    }
    return m_voice;
}

bool FliteEngine::isAvailable() const
{
    const QMutexLocker lock(&fliteLock());
    return voice() != nullptr;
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

namespace {

// One synthesis handing its sound to a stream. Flite has worked out every segment's timing before
// it makes the first sample, so the words and mouth shapes go out with the first part of the
// sound.
struct Streaming {
    SpeechStream *stream = nullptr;
    const QString *spoken = nullptr;
    bool begun = false;
    // The samples of the wave that are kept: the silence around the speech is cut to a little.
    int keepFrom = 0;
    int keepTo = 0;

    void begin(const cst_utterance *utterance, const cst_wave *wave);
    // False when nobody wants the rest.
    bool deliver(const cst_wave *wave, int start, int size);
};

void Streaming::begin(const cst_utterance *utterance, const cst_wave *wave)
{
    begun = true;
    const int rate = cst_wave_sample_rate(wave);
    const int total = cst_wave_num_samples(wave);
    if (rate <= 0 || total <= 0 || cst_wave_num_channels(wave) != 1)
        return;

    int lead = 0;
    int tail = 0;
    const cst_item *first = flite().relation_head(flite().utt_relation(utterance, "Segment"));
    const cst_item *last = flite().relation_tail(flite().utt_relation(utterance, "Segment"));
    if (first && first != last && cst_streq(itemName(first), "pau"))
        lead = int(std::max(0.0, flite().item_feat_float(first, "end") - kLeadingPauseS) * rate);
    if (last && first != last && cst_streq(itemName(last), "pau")) {
        const double kept = segmentStart(last) + kTrailingPauseS;
        tail = int(std::max(0.0, flite().item_feat_float(last, "end") - kept) * rate);
    }
    keepFrom = std::clamp(lead, 0, total);
    keepTo = std::clamp(total - tail, keepFrom, total);
    const int durationMs = int(qint64(keepTo - keepFrom) * 1000 / rate);
    const double shiftS = double(keepFrom) / rate;
    const auto ms = [&](double seconds) {
        return std::clamp(int(std::lround((seconds - shiftS) * 1000.0)), 0, durationMs);
    };

    // Each token of the text gives one word event, at the start of the first word Flite made of
    // it ("12" becomes "twelve", "1990" two words). Tokens are found in the text in order, so
    // that the event points at the characters as written.
    std::vector<SpokenWord> words;
    int searchFrom = 0;
    for (const cst_item *token = flite().relation_head(flite().utt_relation(utterance, "Token"));
         token; token = flite().item_next(token)) {
        double start = -1.0;
        for (const cst_item *word = flite().item_daughter(token); word && start < 0;
             word = flite().item_next(word)) {
            const cst_item *inWords = flite().item_as(word, "Word");
            if (inWords)
                start = wordStart(inWords);
        }
        if (start < 0)
            continue;
        const QString name = QString::fromUtf8(itemName(token));
        if (name.isEmpty())
            continue;
        const int at = int(spoken->indexOf(name, searchFrom, Qt::CaseInsensitive));
        if (at < 0)
            continue;
        words.push_back({at, int(name.size()), ms(start)});
        searchFrom = at + int(name.size());
    }
    std::vector<MouthCue> mouths;
    for (const cst_item *segment = first; segment; segment = flite().item_next(segment)) {
        const auto name = QString::fromUtf8(itemName(segment));
        mouths.push_back({ms(segmentStart(segment)), mouthForCmuPhone(name)});
    }
    auto byTime = [](const auto &a, const auto &b) { return a.startMs < b.startMs; };
    std::stable_sort(words.begin(), words.end(), byTime);
    std::stable_sort(mouths.begin(), mouths.end(), byTime);
    stream->begin(rate, durationMs, std::move(words), std::move(mouths));
}

bool Streaming::deliver(const cst_wave *wave, int start, int size)
{
    if (!stream->hasBegun())
        return false;
    const int from = std::max(start, keepFrom);
    const int to = std::min({start + size, keepTo, cst_wave_num_samples(wave)});
    if (to <= from)
        return !stream->isCancelled();
    return stream->append(wave->samples + from, size_t(to - from));
}

int onStreamed(const cst_wave *wave, int start, int size, int, cst_audio_streaming_info *info)
{
    auto *streaming = static_cast<Streaming *>(info->userdata);
    if (!streaming->begun)
        streaming->begin(info->utt, wave);
    return streaming->deliver(wave, start, size) ? CST_AUDIO_STREAM_CONT : CST_AUDIO_STREAM_STOP;
}

// Parts of about 30 ms: small enough that the first comes almost as soon as Flite starts making
// sound, large enough that handing them over costs nothing.
constexpr int kStreamedPartSamples = 512;

} // namespace

Speech FliteEngine::synthesize(const QString &text, const QString &voice)
{
    SpeechStream stream;
    synthesizeInto(stream, text, voice);
    return stream.toSpeech();
}

void FliteEngine::synthesizeInto(SpeechStream &stream, const QString &text, const QString &voice)
{
    if (!(voice == QStringLiteral("en") || voice.startsWith(QStringLiteral("en-"))))
        return;
    const QString spoken = normaliseCaseForSpeech(text);
    const QByteArray utf8 = spoken.toUtf8();
    Streaming streaming{&stream, &spoken};

    const QMutexLocker lock(&fliteLock());
    cst_voice *fliteVoice = this->voice();
    if (!fliteVoice)
        return;
    flite().feat_set_float(fliteVoice->features, "duration_stretch", float(m_durationStretch));
    flite().feat_set_float(fliteVoice->features, "f0_shift", float(m_pitch));
    // The voice's features own the streaming information from here and free it when it is
    // removed below.
    cst_audio_streaming_info *info = flite().new_audio_streaming_info();
    info->asc = onStreamed;
    info->min_buffsize = kStreamedPartSamples;
    info->userdata = &streaming;
    flite().feat_set(fliteVoice->features, "streaming_info",
                     flite().audio_streaming_info_val(info));
    // Plain text: Flite reads SSML only when asked through its own entry point.
    cst_utterance *utterance = flite().flite_synth_text(utf8.constData(), fliteVoice);
    flite().feat_remove(fliteVoice->features, "streaming_info");
    if (!utterance)
        return;
    // A voice that does not stream (or an utterance too short to) hands over its wave at the end.
    const cst_wave *wave = flite().utt_wave(utterance);
    if (!streaming.begun && wave && cst_wave_num_samples(wave) > 0) {
        streaming.begin(utterance, wave);
        streaming.deliver(wave, 0, cst_wave_num_samples(wave));
    }
    flite().delete_utterance(utterance);
    if (stream.hasBegun())
        stream.finish();
}

} // namespace sorel
