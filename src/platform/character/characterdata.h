#pragma once

#include <QByteArrayView>
#include <QPointF>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSvgRenderer;

namespace sorel {

// One layer of the figure, drawn over the layers before it. It shows one of its parts at a time;
// a part without a drawing shows nothing.
struct CharacterLayer {
    QString name;
    // How far the layer rises at a full breath, in drawing units.
    double lift = 0.0;
    QString initialPart;
    std::map<QString, std::shared_ptr<QSvgRenderer>> parts;
};

// One step of an animation: the parts it changes and how long it stays before the next step.
struct AnimationFrame {
    int ms = 0;
    std::optional<double> breath;
    std::vector<std::pair<int, QString>> parts; // layer index, part name
};

// The voice she speaks with, as her file names it. `rate` and `pitch` scale the engine's own
// speaking rate and pitch for that voice (1 leaves them as they are). For espeak-ng, `name` is a
// variant of the language's voice ("f4"); for Flite it is one of its built-in voices.
// Default-constructed, it is the voice used when the file names none or one that cannot be read:
// espeak-ng's fourth female variant, a little slower than its default.
struct CharacterVoice {
    enum class Engine { Espeak, Flite };
    Engine engine = Engine::Espeak;
    QString name = QStringLiteral("f4");
    double rate = 0.9;
    double pitch = 1.0;

    // The bounds a file may ask for.
    static constexpr double kSlowest = 0.5;
    static constexpr double kFastest = 2.0;
    static constexpr double kLowest = 0.5;
    static constexpr double kHighest = 2.0;
    static constexpr int kLongestName = 64;

    bool operator==(const CharacterVoice &) const = default;
};

struct Animation {
    std::vector<AnimationFrame> frames;
    bool loop = false;
    // When set, the animation plays now and then while she is idle, after a pause drawn between
    // the two values.
    int everyMinMs = 0;
    int everyMaxMs = 0;

    int durationMs() const;
};

// The content of a character file: her drawings, their layers and her animations. Everything is
// read and checked when the file is opened; afterwards the file is no longer needed.
class CharacterData {
  public:
    // The largest character file that is read at all.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Null when the file is missing, damaged or not a character file.
    static std::unique_ptr<CharacterData> open(const QString &path);
    // The same for the bytes of a file.
    static std::unique_ptr<CharacterData> fromBytes(QByteArrayView file);

    const QString &name() const { return m_name; }
    // Her size in pixels when nobody resized her; also the size of the drawing units.
    QSize naturalSize() const { return m_size; }
    // Where her mouth is, in drawing units: the word balloon points there.
    QPointF mouthPoint() const { return m_mouth; }
    const std::vector<CharacterLayer> &layers() const { return m_layers; }
    int layerIndex(const QString &name) const;
    const Animation *animation(const QString &name) const;
    // Her voice; espeak-ng's default when the file names none, or names one it cannot describe.
    const CharacterVoice &voice() const { return m_voice; }

  private:
    CharacterData() = default;
    bool readManifest(const QByteArray &json, const std::map<QString, QByteArray> &files);

    QString m_name;
    QSize m_size;
    QPointF m_mouth;
    std::vector<CharacterLayer> m_layers;
    std::map<QString, Animation> m_animations;
    CharacterVoice m_voice;
};

} // namespace sorel
