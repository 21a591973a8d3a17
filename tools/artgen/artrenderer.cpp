#include "artrenderer.h"

#include "arterror.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QtMath>

#include <utility>

namespace artgen {

namespace {

// Qt Svg reports what it cannot draw only as log messages; collect them so an
// unsupported element or a broken reference fails the build instead of quietly
// leaving a hole in a card.
QStringList g_svgMessages;
QtMessageHandler g_previousHandler = nullptr;

void collectSvgMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category).startsWith("qt.svg") &&
        type != QtDebugMsg && type != QtInfoMsg) {
        g_svgMessages.append(message);
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class SvgMessageGuard {
  public:
    SvgMessageGuard()
    {
        g_svgMessages.clear();
        g_previousHandler = qInstallMessageHandler(collectSvgMessages);
    }
    ~SvgMessageGuard() { qInstallMessageHandler(g_previousHandler); }
    QStringList take() { return std::exchange(g_svgMessages, {}); }
};

const QColor kInk(0x2b, 0x1d, 0x12);

QFont plateFont(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Writes text centred in box, shrinking it until it fits the width.
void drawPlateText(QPainter &painter, const QRectF &box, const QString &text, int startSize)
{
    QFont font = plateFont(startSize);
    for (int size = startSize - 1;
         size >= 7 && QFontMetricsF(font).horizontalAdvance(text) > box.width() * 0.94; --size)
        font = plateFont(size);
    painter.setFont(font);
    painter.setPen(kInk);
    const QFontMetricsF metrics(font);
    // Centre the capital height, not the full line box, so names sit level.
    const double baseline = box.center().y() + metrics.capHeight() / 2.0;
    const double x = box.center().x() - metrics.horizontalAdvance(text) / 2.0;
    painter.drawText(QPointF(x, baseline), text);
}

} // namespace

ArtRenderer::ArtRenderer(const DeckPlan &plan) : m_plan(plan)
{
    const QFontInfo info(plateFont(12));
    if (info.family() != QLatin1String("Liberation Serif"))
        throw ArtError(QStringLiteral("font 'Liberation Serif' not found (got '%1'); "
                                      "install fonts-liberation")
                           .arg(info.family()));
}

QImage ArtRenderer::renderDocument(const QByteArray &document, const QSize &pixels,
                                   const QString &origin, const QColor &background)
{
    QSvgRenderer renderer;
    return render(renderer, document, pixels, origin, background);
}

QImage ArtRenderer::render(QSvgRenderer &renderer, const QByteArray &document, const QSize &pixels,
                           const QString &origin, const QColor &background)
{
    SvgMessageGuard guard;
    const bool loaded = renderer.load(document);
    QStringList problems = guard.take();
    if (!loaded || !renderer.isValid())
        problems.prepend(QStringLiteral("the composed SVG does not parse"));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    if (problems.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        problems = guard.take();
    }
    if (!problems.isEmpty())
        throw ArtError(QStringLiteral("%1: %2").arg(origin, problems.join(QStringLiteral("; "))));
    return image;
}

QImage ArtRenderer::renderFace(const FaceEntry &face, double scale) const
{
    const QByteArray document = m_plan.faceDocument(face);
    const QSizeF logical = m_plan.faceSize();
    const QSize pixels = (logical * scale).toSize();
    QSvgRenderer renderer;
    QImage image = render(renderer, document, pixels, face.scene, Qt::black);

    const QRectF nameBox = renderer.boundsOnElement(QStringLiteral("name-box"));
    const QRectF numeralBox = renderer.boundsOnElement(QStringLiteral("numeral-box"));
    if (nameBox.isEmpty() || numeralBox.isEmpty())
        throw ArtError(
            QStringLiteral("frame.svg: needs rectangles with ids name-box and numeral-box"));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    drawPlateText(painter, nameBox, face.name, 13);
    if (!face.numeral.isEmpty())
        drawPlateText(painter, numeralBox, face.numeral, 11);
    return image;
}

QImage ArtRenderer::contactSheet(int columns, double scale) const
{
    const QSizeF logical = m_plan.faceSize() * scale;
    const int cellWidth = qCeil(logical.width()) + 12;
    const int labelHeight = 22;
    const int cellHeight = qCeil(logical.height()) + labelHeight + 8;
    const auto &faces = m_plan.faces();
    const int rows = (int(faces.size()) + columns - 1) / columns;
    QImage sheet(columns * cellWidth + 12, rows * cellHeight + 12, QImage::Format_RGB32);
    sheet.fill(QColor(24, 20, 28));

    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    for (int i = 0; i < faces.size(); ++i) {
        const int col = i % columns;
        const int row = i / columns;
        const QPoint origin(12 + col * cellWidth, 12 + row * cellHeight);
        painter.drawImage(origin, renderFace(faces[i], scale));
        painter.setPen(QColor(235, 220, 190));
        painter.drawText(QRect(origin.x(), origin.y() + qCeil(logical.height()) + 2,
                               qCeil(logical.width()), labelHeight),
                         Qt::AlignCenter, QString::number(faces[i].number));
    }
    return sheet;
}

} // namespace artgen
