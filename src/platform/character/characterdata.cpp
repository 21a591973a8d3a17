#include "characterdata.h"

#include "characterbundle.h"
#include "speechtext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QResource>
#include <QSvgRenderer>

#include <atomic>

namespace sorel {

namespace {

constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
constexpr int kMinSide = 16;
constexpr int kMaxSide = 1024;
constexpr int kMaxFrameMs = 60 * 1000;

// Keeps a bundle registered only while it is read.
class Registration {
  public:
    Registration(const QByteArray &bundle, const QString &root) : m_bundle(bundle), m_root(root)
    {
        m_ok = QResource::registerResource(data(), m_root);
    }
    ~Registration()
    {
        if (m_ok)
            QResource::unregisterResource(data(), m_root);
    }
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;
    bool ok() const { return m_ok; }

  private:
    const uchar *data() const { return reinterpret_cast<const uchar *>(m_bundle.constData()); }
    const QByteArray &m_bundle;
    QString m_root;
    bool m_ok = false;
};

std::optional<QByteArray> readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool readPair(const QJsonValue &value, double &a, double &b)
{
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return false;
    a = pair.at(0).toDouble();
    b = pair.at(1).toDouble();
    return true;
}

} // namespace

int Animation::durationMs() const
{
    int total = 0;
    for (const auto &frame : frames)
        total += frame.ms;
    return total;
}

std::unique_ptr<CharacterData> CharacterData::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return nullptr;
    const auto bundle = characterbundle::unwrap(file.readAll());
    if (!bundle)
        return nullptr;

    // Each file gets a root of its own, so two loads never see each other's parts.
    static std::atomic<int> counter{0};
    const QString root = QStringLiteral("/sorel-character-%1").arg(++counter);
    const Registration registration(*bundle, root);
    if (!registration.ok())
        return nullptr;
    const auto manifest = readResource(QLatin1Char(':') + root + QStringLiteral("/manifest.json"));
    if (!manifest)
        return nullptr;

    std::unique_ptr<CharacterData> data(new CharacterData);
    if (!data->readManifest(*manifest, root))
        return nullptr;
    return data;
}

bool CharacterData::readManifest(const QByteArray &json, const QString &root)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject top = document.object();
    if (top.value(QStringLiteral("format")).toString() != QStringLiteral("sorel-character") ||
        top.value(QStringLiteral("version")).toInt() != 1)
        return false;

    m_name = top.value(QStringLiteral("name")).toString();
    double w = 0, h = 0, mx = 0, my = 0;
    if (!readPair(top.value(QStringLiteral("size")), w, h) ||
        !readPair(top.value(QStringLiteral("mouth")), mx, my))
        return false;
    if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide || w != int(w) || h != int(h))
        return false;
    m_size = QSize(int(w), int(h));
    m_mouth = QPointF(mx, my);
    if (!QRectF(QPointF(0, 0), QSizeF(m_size)).contains(m_mouth))
        return false;

    // Layers, back to front. Every drawing shares the figure's drawing units as its view box, so
    // the layers line up at any size.
    const QJsonArray layers = top.value(QStringLiteral("layers")).toArray();
    if (layers.isEmpty())
        return false;
    const QRectF units(QPointF(0, 0), QSizeF(m_size));
    std::map<QString, std::shared_ptr<QSvgRenderer>> loaded;
    for (const QJsonValue &value : layers) {
        const QJsonObject object = value.toObject();
        CharacterLayer layer;
        layer.name = object.value(QStringLiteral("name")).toString();
        layer.lift = object.value(QStringLiteral("lift")).toDouble(0.0);
        if (layer.name.isEmpty() || layerIndex(layer.name) >= 0 || layer.lift < 0 ||
            layer.lift > m_size.height() / 10.0)
            return false;
        const QJsonObject parts = object.value(QStringLiteral("parts")).toObject();
        if (parts.isEmpty())
            return false;
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (it.value().isNull()) {
                layer.parts[it.key()] = nullptr;
                continue;
            }
            const QString file = it.value().toString();
            if (file.isEmpty())
                return false;
            auto &renderer = loaded[file];
            if (!renderer) {
                const auto svg = readResource(QLatin1Char(':') + root + QLatin1Char('/') + file);
                if (!svg)
                    return false;
                renderer = std::make_shared<QSvgRenderer>(*svg);
                if (!renderer->isValid() || renderer->viewBoxF() != units)
                    return false;
            }
            layer.parts[it.key()] = renderer;
        }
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
    for (Mouth shape : kAllMouths) {
        if (!m_layers[size_t(mouth)].parts.count(mouthName(shape)))
            return false;
    }

    const QJsonObject animations = top.value(QStringLiteral("animations")).toObject();
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        Animation animation;
        animation.loop = object.value(QStringLiteral("loop")).toBool(false);
        if (object.contains(QStringLiteral("every"))) {
            double lo = 0, hi = 0;
            if (!readPair(object.value(QStringLiteral("every")), lo, hi) || lo < 100 || hi < lo)
                return false;
            animation.everyMinMs = int(lo);
            animation.everyMaxMs = int(hi);
        }
        for (const QJsonValue &frameValue : object.value(QStringLiteral("frames")).toArray()) {
            const QJsonObject frameObject = frameValue.toObject();
            AnimationFrame frame;
            for (auto f = frameObject.begin(); f != frameObject.end(); ++f) {
                if (f.key() == QStringLiteral("ms")) {
                    frame.ms = f.value().toInt(-1);
                    if (frame.ms < 0 || frame.ms > kMaxFrameMs)
                        return false;
                } else if (f.key() == QStringLiteral("breath")) {
                    const double breath = f.value().toDouble(-1.0);
                    if (breath < 0.0 || breath > 1.0)
                        return false;
                    frame.breath = breath;
                } else {
                    const int layer = layerIndex(f.key());
                    const QString part = f.value().toString();
                    if (layer < 0 || !m_layers[size_t(layer)].parts.count(part))
                        return false;
                    frame.parts.emplace_back(layer, part);
                }
            }
            animation.frames.push_back(std::move(frame));
        }
        if (animation.frames.empty() || (animation.loop && animation.durationMs() <= 0))
            return false;
        m_animations[it.key()] = std::move(animation);
    }
    return true;
}

int CharacterData::layerIndex(const QString &name) const
{
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name)
            return int(i);
    }
    return -1;
}

const Animation *CharacterData::animation(const QString &name) const
{
    const auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : &it->second;
}

} // namespace sorel
