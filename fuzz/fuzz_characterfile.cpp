// libFuzzer entry for the character file reader: every input must be read or refused without
// touching memory outside it, without allocating without bound, and whatever reads must hold
// together.

#include "platform/character/characterbundle.h"
#include "platform/character/characterdata.h"
#include "platform/character/speechtext.h"

#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The drawings need the image side of Qt (fonts for any text in them), never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Broken drawings are expected here; their warnings would only drown the fuzzer's output.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
    return 0;
}

// An input that is not a character file is taken as a manifest and a drawing separated by a
// line "--", packed into a file here: mutations of compressed parts rarely get past zlib's
// checksum, so this reaches the manifest and drawing checks far more often.
QByteArray characterFile(QByteArrayView input)
{
    if (input.startsWith("SORELCHR"))
        return input.toByteArray();
    const qsizetype cut = input.indexOf("\n--\n");
    const QByteArray manifest = input.first(cut < 0 ? input.size() : cut).toByteArray();
    const QByteArray drawing = cut < 0 ? QByteArray() : input.sliced(cut + 4).toByteArray();
    return sorel::characterbundle::wrap({{QStringLiteral("manifest.json"), manifest},
                                         {QStringLiteral("parts/a.svg"), drawing},
                                         {QStringLiteral("parts/b.svg"), drawing}})
        .value_or(QByteArray());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(sorel::CharacterData::kMaxFileBytes))
        return -1;
    const auto character = sorel::CharacterData::fromBytes(
        characterFile(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size))));
    if (!character)
        return 0;
    const QSize natural = character->naturalSize();
    if (natural.width() < 16 || natural.height() < 16 || natural.width() > 1024 ||
        natural.height() > 1024 || character->layerIndex(QStringLiteral("mouth")) < 0)
        std::abort();
    // Draw each layer once, small, as the figure would.
    QImage canvas(natural / 4, QImage::Format_ARGB32_Premultiplied);
    for (const sorel::CharacterLayer &layer : character->layers()) {
        if (!layer.parts.count(layer.initialPart))
            std::abort();
        for (const auto &[part, renderer] : layer.parts) {
            if (!renderer)
                continue;
            QPainter painter(&canvas);
            renderer->render(&painter, QRectF(canvas.rect()));
        }
    }
    for (const QString &name : {QStringLiteral("appear"), QStringLiteral("breathe"),
                                QStringLiteral("blink"), QStringLiteral("gesture")}) {
        const sorel::Animation *animation = character->animation(name);
        if (!animation)
            continue;
        if (animation->frames.empty() || animation->durationMs() < 0 ||
            (animation->loop && animation->durationMs() < 20))
            std::abort();
        for (const sorel::AnimationFrame &frame : animation->frames) {
            if (frame.ms != 0 && frame.ms < 20)
                std::abort();
        }
    }
    return 0;
}
