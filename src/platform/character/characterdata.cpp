/*
 * Reads a character file into CharacterData, checking every value before it is kept. open reads
 * the file with a size cap, and fromBytes unwraps the bundle and hands the manifest.json part,
 * together with all other parts, to readManifest. readManifest takes the size and mouth point,
 * then the layers and their SVG drawings, then the mouth shapes speech needs, and finally the
 * animations, whose frames refer to layers by index. Each drawing must pass isSelfContainedSvg
 * before a QSvgRenderer is made from it, and one renderer is shared by every part naming the same
 * file. Any failed check makes the whole load return null.
 */
#include "platform/character/characterdata.h"

#include "platform/character/characterbundle.h"
#include "platform/character/speechtext.h"

#include "core/regularfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorel {

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 1024;
constexpr int kMaxFrameMs = 60 * 1000;
// A frame that changes anything stays at least this long: a timer firing faster than this
// would keep a core busy for a blink nobody sees.
constexpr int kShortestFrameMs = 20;
// Generous bounds on what a figure needs, so that no count or sum read from a file can grow
// without end or overflow.
constexpr int kMaxLayers = 64;
constexpr int kMaxPartsPerLayer = 64;
constexpr int kMaxAnimations = 64;
constexpr int kMaxFrames = 1000;
constexpr int kShortestPauseMs = 100;
constexpr int kLongestPauseMs = 60 * 60 * 1000;

bool readPair(const QJsonValue &value, double &a, double &b)
{
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return false;
    a = pair.at(0).toDouble();
    b = pair.at(1).toDouble();
    return std::isfinite(a) && std::isfinite(b);
}

// A whole number of milliseconds in [lo, hi], or -1.
int wholeMs(const QJsonValue &value, int lo, int hi)
{
    if (!value.isDouble())
        return -1;
    const double ms = value.toDouble();
    // The negated comparison also turns away NaN; fractions are refused too, so with lo 0 and hi
    // 60000 a value of 20.5 gives -1 while 20 gives 20.
    if (!(ms >= lo && ms <= hi) || ms != std::floor(ms))
        return -1;
    return int(ms);
}

bool isInternalReference(QStringView value)
{
    return value.startsWith(u'#');
}

// The SVG renderer follows references to files (images, style sheets named in processing
// instructions) and expands entities from a document type declaration. A drawing in a character
// file must stand alone: it may refer only to its own elements ("#id").
bool isSelfContainedSvg(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        // A DTD, an entity reference or a processing instruction anywhere in the document refuses
        // it, as do elements that bring in outside content or code.
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
            return false;
        case QXmlStreamReader::StartElement: {
            const QStringView name = xml.name();
            if (name == u"image" || name == u"script" || name == u"foreignObject")
                return false;
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                const QStringView value = attribute.value();
                if (attribute.name() == u"href" && !isInternalReference(value))
                    return false;
                // Paint servers and the like: only url(#id).
                for (qsizetype at = value.indexOf(u"url("); at >= 0;
                     at = value.indexOf(u"url(", at + 4)) {
                    QStringView rest = value.sliced(at + 4).trimmed();
                    if (rest.startsWith(u'\'') || rest.startsWith(u'"'))
                        rest = rest.sliced(1);
                    if (!isInternalReference(rest))
                        return false;
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Style text could pull in another style sheet with @import.
            if (xml.text().contains(u"@import"))
                return false;
            break;
        default:
            break;
        }
    }
    // Malformed XML counts as not self-contained.
    return !xml.hasError();
}

// A voice name is a bare identifier ("cmu_us_slt", "en-us"): never a path or an address, since
// an engine may take a name with a slash for a file to open.
bool isVoiceName(const QString &name)
{
    if (name.isEmpty() || name.size() > CharacterVoice::kLongestName)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'-';
    });
}

bool inRange(const QJsonValue &value, double lo, double hi, double &out)
{
    // A missing key is accepted and leaves out unchanged, keeping the default; a present key must
    // be a number within [lo, hi].
    if (value.isUndefined())
        return true;
    if (!value.isDouble())
        return false;
    const double v = value.toDouble();
    if (!(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

// The voice the manifest names. A voice that cannot be read is no reason to turn her away: she
// then speaks with espeak-ng's default voice, as she did before files named voices.
CharacterVoice readVoice(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    CharacterVoice voice;
    // Once the file names a voice, name and rate start from the engine's own settings instead of
    // the default struct's f4 at 0.9.
    voice.name.clear();
    voice.rate = 1.0;
    const QString engine = object.value(QStringLiteral("engine")).toString();
    // A missing engine key reads as an empty string, so it falls back to the default voice like
    // any engine other than flite or espeak-ng.
    if (engine == QStringLiteral("flite"))
        voice.engine = CharacterVoice::Engine::Flite;
    else if (engine != QStringLiteral("espeak-ng"))
        return {};
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isUndefined()) {
        if (!isVoiceName(name.toString()))
            return {};
        voice.name = name.toString();
    }
    // A Flite voice without a name falls back to the default voice.
    if (voice.engine == CharacterVoice::Engine::Flite && voice.name.isEmpty())
        return {};
    if (!inRange(object.value(QStringLiteral("rate")), CharacterVoice::kSlowest,
                 CharacterVoice::kFastest, voice.rate) ||
        !inRange(object.value(QStringLiteral("pitch")), CharacterVoice::kLowest,
                 CharacterVoice::kHighest, voice.pitch))
        return {};
    return voice;
}

} // namespace

int Animation::durationMs() const
{
    // Bounded by kMaxFrames * kMaxFrameMs, far below the range of an int.
    qint64 total = 0;
    for (const auto &frame : frames)
        total += frame.ms;
    // The clamp keeps the conversion to int defined whatever the frames hold.
    return int(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

std::unique_ptr<CharacterData> CharacterData::open(const QString &path)
{
    const auto file = readRegularFile(path, kMaxFileBytes);
    if (!file)
        return nullptr;
    return fromBytes(*file);
}

std::unique_ptr<CharacterData> CharacterData::fromBytes(QByteArrayView file)
{
    // Checked here as well because bytes can arrive without passing through open.
    if (file.size() > kMaxFileBytes)
        return nullptr;
    const auto files = characterbundle::unwrap(file);
    if (!files)
        return nullptr;
    // Only the manifest is looked up by a fixed name; drawings are found through the file names it
    // gives.
    const auto manifest = files->find(QStringLiteral("manifest.json"));
    if (manifest == files->end())
        return nullptr;
    std::unique_ptr<CharacterData> data(new CharacterData);
    if (!data->readManifest(manifest->second, *files))
        return nullptr;
    return data;
}

bool CharacterData::readManifest(const QByteArray &json, const std::map<QString, QByteArray> &files)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject top = document.object();
    // toInt gives 0 for a missing or non-number value, so the version key has to be present and
    // equal to 1.
    if (top.value(QStringLiteral("format")).toString() != QStringLiteral("sorel-character") ||
        top.value(QStringLiteral("version")).toInt() != 1)
        return false;

    // The name is taken as it stands and may be empty.
    m_name = top.value(QStringLiteral("name")).toString();
    m_voice = readVoice(top.value(QStringLiteral("voice")));
    double w = 0, h = 0, mx = 0, my = 0;
    if (!readPair(top.value(QStringLiteral("size")), w, h) ||
        !readPair(top.value(QStringLiteral("mouth")), mx, my))
        return false;
    // Each side must be a whole number from 16 to 1024; a fraction such as 120.5 fails the int
    // comparison.
    if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide || w != int(w) || h != int(h))
        return false;
    m_size = QSize(int(w), int(h));
    m_mouth = QPointF(mx, my);
    // The mouth point is in drawing units and must lie in the figure's rectangle, for a size of
    // [200, 300] within 0..200 across and 0..300 down.
    if (!QRectF(QPointF(0, 0), QSizeF(m_size)).contains(m_mouth))
        return false;

    // Layers, back to front. Every drawing shares the figure's drawing units as its view box, so
    // the layers line up at any size.
    const QJsonArray layers = top.value(QStringLiteral("layers")).toArray();
    if (layers.isEmpty() || layers.size() > kMaxLayers)
        return false;
    const QRectF units(QPointF(0, 0), QSizeF(m_size));
    std::map<QString, std::shared_ptr<QSvgRenderer>> loaded;
    for (const QJsonValue &value : layers) {
        const QJsonObject object = value.toObject();
        CharacterLayer layer;
        layer.name = object.value(QStringLiteral("name")).toString();
        layer.lift = object.value(QStringLiteral("lift")).toDouble(0.0);
        // layerIndex searches only the layers accepted so far, so this refuses a repeated name.
        // Lift must lie between 0 and a tenth of the height, 0 to 30 for a height of 300.
        if (layer.name.isEmpty() || layerIndex(layer.name) >= 0 || !(layer.lift >= 0) ||
            layer.lift > m_size.height() / 10.0)
            return false;
        const QJsonObject parts = object.value(QStringLiteral("parts")).toObject();
        if (parts.isEmpty() || parts.size() > kMaxPartsPerLayer)
            return false;
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            // A null value gives a part with no drawing; it is kept so that frames and the initial
            // part can select it.
            if (it.value().isNull()) {
                layer.parts[it.key()] = nullptr;
                continue;
            }
            const QString file = it.value().toString();
            if (file.isEmpty())
                return false;
            // loaded caches renderers by file name, so a file used by several parts or layers is
            // checked and parsed once and its renderer is shared.
            auto &renderer = loaded[file];
            if (!renderer) {
                const auto svg = files.find(file);
                if (svg == files.end() || !isSelfContainedSvg(svg->second))
                    return false;
                renderer = std::make_shared<QSvgRenderer>(svg->second);
                // Each drawing's view box must be exactly 0, 0, width, height of the figure, which
                // is what lets the layers line up when scaled.
                if (!renderer->isValid() || renderer->viewBoxF() != units)
                    return false;
            }
            layer.parts[it.key()] = renderer;
        }
        // Without an initial key the layer starts on its part named rest, which must then exist.
        layer.initialPart =
            object.value(QStringLiteral("initial")).toString(QStringLiteral("rest"));
        if (!layer.parts.count(layer.initialPart))
            return false;
        m_layers.push_back(std::move(layer));
    }

    // Speech needs a drawing for every mouth shape.
    const int mouth = layerIndex(QStringLiteral("mouth"));
    if (mouth < 0)
        return false;
    // The layer named mouth needs a part for every shape in kAllMouths, named as mouthName gives
    // it.
    for (Mouth shape : kAllMouths) {
        if (!m_layers[size_t(mouth)].parts.count(mouthName(shape)))
            return false;
    }

    const QJsonObject animations = top.value(QStringLiteral("animations")).toObject();
    if (animations.size() > kMaxAnimations)
        return false;
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        Animation animation;
        animation.loop = object.value(QStringLiteral("loop")).toBool(false);
        // every is optional; when present it must hold two whole millisecond counts from 100 to
        // one hour, the first not above the second, e.g. [3000, 8000].
        if (object.contains(QStringLiteral("every"))) {
            const QJsonArray every = object.value(QStringLiteral("every")).toArray();
            if (every.size() != 2)
                return false;
            animation.everyMinMs = wholeMs(every.at(0), kShortestPauseMs, kLongestPauseMs);
            animation.everyMaxMs = wholeMs(every.at(1), kShortestPauseMs, kLongestPauseMs);
            if (animation.everyMinMs < 0 || animation.everyMaxMs < animation.everyMinMs)
                return false;
        }
        const QJsonArray frames = object.value(QStringLiteral("frames")).toArray();
        if (frames.size() > kMaxFrames)
            return false;
        for (const QJsonValue &frameValue : frames) {
            const QJsonObject frameObject = frameValue.toObject();
            AnimationFrame frame;
            // Every key of a frame other than ms and breath names a layer, and its value must be
            // one of that layer's parts.
            for (auto f = frameObject.begin(); f != frameObject.end(); ++f) {
                if (f.key() == QStringLiteral("ms")) {
                    frame.ms = wholeMs(f.value(), 0, kMaxFrameMs);
                    if (frame.ms < 0)
                        return false;
                    // 0 means "at once, together with the next frame".
                    if (frame.ms > 0)
                        frame.ms = std::max(frame.ms, kShortestFrameMs);
                } else if (f.key() == QStringLiteral("breath")) {
                    // A missing or non-number breath reads as -1 and is refused.
                    const double breath = f.value().toDouble(-1.0);
                    if (!(breath >= 0.0 && breath <= 1.0))
                        return false;
                    frame.breath = breath;
                } else {
                    const int layer = layerIndex(f.key());
                    const QString part = f.value().toString();
                    if (layer < 0 || !m_layers[size_t(layer)].parts.count(part))
                        return false;
                    // The layer is stored by index, which holds because m_layers no longer changes
                    // once the layers are read.
                    frame.parts.emplace_back(layer, part);
                }
            }
            animation.frames.push_back(std::move(frame));
        }
        // Every animation needs at least one frame, and a looping one needs a total duration above
        // 0 ms; a one-shot may consist of zero-length frames only.
        if (animation.frames.empty() || (animation.loop && animation.durationMs() <= 0))
            return false;
        m_animations[it.key()] = std::move(animation);
    }
    return true;
}

int CharacterData::layerIndex(const QString &name) const
{
    // A linear search over at most kMaxLayers layers.
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name)
            return int(i);
    }
    return -1;
}

const Animation *CharacterData::animation(const QString &name) const
{
    const auto it = m_animations.find(name);
    // Null for an unknown name; the pointer stays valid as long as this CharacterData does.
    return it == m_animations.end() ? nullptr : &it->second;
}

} // namespace sorel
