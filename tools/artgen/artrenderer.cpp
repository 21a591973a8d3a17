#include "artrenderer.h"

#include "arterror.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>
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

// Emblems and heads keep this many design units clear of the frame, so none
// looks cut or pressed against the border.
constexpr double kWindowMargin = 2;

// Pixels per design unit of the pictures the checks draw: enough for a
// sword's blade to be several pixels wide.
constexpr double kCheckScale = 2;

// Share of an emblem that must show for it to count as whole: the hand that
// holds it may cover its grip, nothing may hide the rest.
constexpr double kLeastVisibleShare = 0.75;

// The element with the given id, as it stands in the document's text.
QByteArray elementMarkup(const QByteArray &document, const QString &id)
{
    const qsizetype at = document.indexOf("id=\"" + id.toUtf8() + '"');
    const qsizetype start = at < 0 ? -1 : document.lastIndexOf('<', at);
    if (start < 0)
        return {};
    QXmlStreamReader reader(document.mid(start));
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement && --depth == 0)
            return document.mid(start, reader.characterOffset());
    }
    return {};
}

// How many pixels inside `area` differ between two pictures of one size.
int changedPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const int difference = qAbs(qRed(pa[x]) - qRed(pb[x])) +
                                   qAbs(qGreen(pa[x]) - qGreen(pb[x])) +
                                   qAbs(qBlue(pa[x]) - qBlue(pb[x]));
            changed += difference > 48 ? 1 : 0;
        }
    }
    return changed;
}

bool isOpaque(QRgb pixel)
{
    return qAlpha(pixel) > 128;
}

// The smallest rectangle holding every opaque pixel; empty when there is none.
QRect opaqueBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (isOpaque(line[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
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

void ArtRenderer::checkFace(const FaceEntry &face) const
{
    QList<MarkedPiece> marks;
    const QByteArray document = m_plan.faceDocument(face, &marks);
    QSvgRenderer renderer;
    render(renderer, document, m_plan.faceSize().toSize(), face.scene, Qt::black);

    // Each marked piece is drawn alone to see where it lies, and each counted
    // emblem also with the face without it, to see how much of it the rest of
    // the scene leaves showing.
    const QSize pixels = (m_plan.faceSize() * kCheckScale).toSize();
    const QRect window = QTransform::fromScale(kCheckScale, kCheckScale)
                             .mapRect(m_plan.sceneBox().adjusted(kWindowMargin, kWindowMargin,
                                                                 -kWindowMargin, -kWindowMargin))
                             .toRect();
    const QString suitEmblem = m_plan.suitEmblem(face);
    const QByteArray head = document.left(document.indexOf("</defs>") + qsizetype(7));
    QImage whole;
    int emblems = 0;
    QStringList problems;
    for (const MarkedPiece &mark : marks) {
        const bool counted = face.emblems >= 0 && mark.piece == suitEmblem;
        emblems += counted ? 1 : 0;
        const QByteArray markup = elementMarkup(document, mark.id);
        const QTransform t = renderer.transformForElement(mark.id);
        const QByteArray placed = QStringLiteral("<g transform=\"matrix(%1,%2,%3,%4,%5,%6)\">")
                                      .arg(t.m11())
                                      .arg(t.m12())
                                      .arg(t.m21())
                                      .arg(t.m22())
                                      .arg(t.dx())
                                      .arg(t.dy())
                                      .toUtf8() +
                                  markup + "</g>";
        const QByteArray alone = head + placed + "</svg>\n";
        const QImage drawnAlone = renderDocument(alone, pixels, face.scene, Qt::transparent);
        const QRect drawn = opaqueBounds(drawnAlone);
        if (drawn.isEmpty() || !window.contains(drawn)) {
            problems << QStringLiteral("%1: line %2: %3 of %4 reaches the edge of the scene window")
                            .arg(face.scene)
                            .arg(mark.line)
                            .arg(mark.piece, face.name);
            continue;
        }
        if (!counted)
            continue;
        // The emblem's own pixels are those it changes when drawn over
        // everything else; its visible ones those it changes where it is.
        if (whole.isNull())
            whole = renderDocument(document, pixels, face.scene, Qt::black);
        QByteArray without = document;
        without.remove(document.indexOf(markup), markup.size());
        QByteArray onTop = without;
        onTop.insert(onTop.lastIndexOf("</svg>"), placed);
        const QImage drawnWithout = renderDocument(without, pixels, face.scene, Qt::black);
        const int own = changedPixels(renderDocument(onTop, pixels, face.scene, Qt::black),
                                      drawnWithout, drawn);
        const int shown = changedPixels(whole, drawnWithout, drawn);
        const double share = own > 0 ? double(shown) / own : 0.0;
        if (share < kLeastVisibleShare)
            problems << QStringLiteral("%1: line %2: only %3% of this %4 of %5 shows")
                            .arg(face.scene)
                            .arg(mark.line)
                            .arg(qRound(share * 100))
                            .arg(mark.piece, face.name);
    }
    if (face.emblems >= 0 && emblems != face.emblems)
        problems << QStringLiteral("%1: %2 shows %3 of its suit's emblems, not %4")
                        .arg(face.scene, face.name)
                        .arg(emblems)
                        .arg(face.emblems);
    if (!problems.isEmpty())
        throw ArtError(problems.join(QLatin1Char('\n')));
}

QImage ArtRenderer::contactSheet(const QList<FaceEntry> &faces, int columns, double scale) const
{
    const QSizeF logical = m_plan.faceSize() * scale;
    const int cellWidth = qCeil(logical.width()) + 12;
    const int labelHeight = 22;
    const int cellHeight = qCeil(logical.height()) + labelHeight + 8;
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
