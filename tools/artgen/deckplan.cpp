#include "deckplan.h"

#include "arterror.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

const QRectF kSceneViewBox(0, 0, 156, 192);

QRectF parseBox(const QString &text, const QString &origin, const QString &what)
{
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                         Qt::SkipEmptyParts);
    bool ok = parts.size() == 4;
    double v[4] = {};
    for (int i = 0; ok && i < 4; ++i)
        v[i] = parts[i].toDouble(&ok);
    if (!ok)
        throw ArtError(QStringLiteral("%1: %2 must hold four numbers, not '%3'").arg(origin, what, text));
    return QRectF(v[0], v[1], v[2], v[3]);
}

QString rootAttribute(const PieceLibrary &pieces, const QString &relativePath, QStringView name)
{
    QXmlStreamReader reader(pieces.readSource(relativePath));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            if (reader.name() != u"svg")
                throw ArtError(QStringLiteral("%1: root element must be <svg>").arg(relativePath));
            return reader.attributes().value(name.toString()).toString();
        }
    }
    throw ArtError(QStringLiteral("%1: %2").arg(relativePath, reader.hasError()
                                                                  ? reader.errorString()
                                                                  : QStringLiteral("empty file")));
}

// Reads a tab-separated file with a header row into one map per record.
QList<Params> readTable(const PieceLibrary &pieces, const QString &relativePath,
                        const QStringList &requiredColumns)
{
    const QString text = QString::fromUtf8(pieces.readSource(relativePath));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList header;
    QList<Params> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (header.isEmpty()) {
            header = fields;
            for (const QString &column : requiredColumns)
                if (!header.contains(column))
                    throw ArtError(QStringLiteral("%1: header lacks column '%2'").arg(relativePath, column));
            continue;
        }
        if (fields.size() != header.size())
            throw ArtError(QStringLiteral("%1: line %2: %3 fields, expected %4")
                               .arg(relativePath)
                               .arg(i + 1)
                               .arg(fields.size())
                               .arg(header.size()));
        Params row;
        for (qsizetype c = 0; c < header.size(); ++c)
            row.insert(header[c], fields[c]);
        row.insert(QStringLiteral("#line"), QString::number(i + 1));
        rows.append(row);
    }
    return rows;
}

// The viewBox of a source's root element.
QRectF sourceViewBox(const PieceLibrary &pieces, const QString &relativePath)
{
    return parseBox(rootAttribute(pieces, relativePath, u"viewBox"), relativePath,
                    QStringLiteral("viewBox"));
}

// Cups and pentacles stand in the rows and columns of the old pip cards.
QList<PipPlacement> gridLayout(int count, const QRectF &w)
{
    struct Spot { double x, y; };
    // Columns and rows as fractions of the scene window.
    constexpr double L = 0.29, C = 0.5, R = 0.71;
    QList<Spot> spots;
    double scale = 1.0;
    switch (count) {
    case 1: spots = {{C, 0.5}}; scale = 2.0; break;
    case 2: spots = {{C, 0.29}, {C, 0.71}}; scale = 1.75; break;
    case 3: spots = {{L, 0.3}, {R, 0.3}, {C, 0.7}}; scale = 1.6; break;
    case 4: spots = {{L, 0.3}, {R, 0.3}, {L, 0.7}, {R, 0.7}}; scale = 1.55; break;
    case 5: spots = {{L, 0.21}, {R, 0.21}, {C, 0.5}, {L, 0.79}, {R, 0.79}}; scale = 1.35; break;
    case 6: spots = {{L, 0.2}, {R, 0.2}, {L, 0.5}, {R, 0.5}, {L, 0.8}, {R, 0.8}}; scale = 1.2; break;
    case 7:
        spots = {{L, 0.2}, {R, 0.2}, {C, 0.35}, {L, 0.5}, {R, 0.5}, {L, 0.8}, {R, 0.8}};
        scale = 1.12;
        break;
    case 8:
        spots = {{L, 0.2}, {R, 0.2}, {C, 0.35}, {L, 0.5}, {R, 0.5}, {C, 0.65}, {L, 0.8}, {R, 0.8}};
        scale = 1.06;
        break;
    case 9:
        spots = {{L, 0.15}, {R, 0.15}, {L, 0.383}, {R, 0.383}, {C, 0.5},
                 {L, 0.617}, {R, 0.617}, {L, 0.85}, {R, 0.85}};
        scale = 0.96;
        break;
    default:
        spots = {{L, 0.15}, {R, 0.15}, {C, 0.268}, {L, 0.383}, {R, 0.383},
                 {L, 0.617}, {R, 0.617}, {C, 0.732}, {L, 0.85}, {R, 0.85}};
        scale = 0.92;
        break;
    }
    QList<PipPlacement> result;
    for (const Spot &s : spots)
        result.append({QPointF(w.left() + s.x * w.width(), w.top() + s.y * w.height()), 0, scale});
    return result;
}

// Batons cross each other in two sheaves; an odd count adds one upright in
// the middle. From six on they form two such groups, one above the other.
void addLattice(QList<PipPlacement> &result, int count, const QPointF &centre, double scale,
                double tilt, double spacing)
{
    const int perFamily = count / 2;
    for (int family = 0; family < 2; ++family) {
        const double angle = family == 0 ? tilt : -tilt;
        for (int i = 0; i < perFamily; ++i) {
            const double offset = (i - (perFamily - 1) / 2.0) * spacing;
            result.append({centre + QPointF(offset, 0), angle, scale});
        }
    }
    if (count % 2 == 1)
        result.append({centre, 0, scale});
}

QList<PipPlacement> latticeLayout(int count, const QRectF &w)
{
    QList<PipPlacement> result;
    if (count <= 5) {
        addLattice(result, count, w.center(), count <= 3 ? 1.75 : 1.6, count <= 3 ? 30 : 34, 34);
    } else {
        const int upper = count / 2;
        const double spacing = 38;
        addLattice(result, upper, QPointF(w.center().x(), w.top() + w.height() * 0.25), 1.0, 30, spacing);
        addLattice(result, count - upper, QPointF(w.center().x(), w.top() + w.height() * 0.75), 1.0, 30,
                   spacing);
    }
    return result;
}

// Swords stand point up in one row, fanning out a little; from five on they
// stand in two rows, the upper row never the longer.
QList<PipPlacement> rowsLayout(int count, const QRectF &w)
{
    QList<PipPlacement> result;
    auto row = [&](int n, double pommelY, double scale, double spacing, double fan) {
        for (int i = 0; i < n; ++i) {
            const double k = i - (n - 1) / 2.0;
            const double angle = k * fan;
            const double rad = angle * std::numbers::pi / 180;
            // Turn each sword about its pommel (38.8 below the middle of
            // emblem-sword) so the pommels stay on one line.
            const double reach = 38.8 * scale;
            const QPointF pommel(w.center().x() + k * spacing, pommelY);
            result.append({pommel + QPointF(reach * std::sin(rad), -reach * std::cos(rad)), angle, scale});
        }
    };
    if (count <= 4) {
        row(count, w.bottom() - 10, 1.5, count <= 2 ? 36 : count == 3 ? 32 : 28, count <= 2 ? 12 : 9);
    } else {
        const int upper = count / 2;
        const int lower = count - upper;
        const double spacing = lower >= 5 ? 26 : 29;
        const double fan = lower >= 5 ? 4 : 6;
        row(upper, w.top() + 92, 1.02, spacing, fan);
        row(lower, w.bottom() - 5, 1.02, spacing, fan);
    }
    return result;
}

} // namespace

QList<PipPlacement> pipLayout(const QString &layout, int count, const QRectF &window)
{
    if (count < 1 || count > 10)
        throw ArtError(QStringLiteral("pip count %1 out of range 1..10").arg(count));
    if (layout == u"grid")
        return gridLayout(count, window);
    if (layout == u"lattice")
        return latticeLayout(count, window);
    if (layout == u"rows")
        return rowsLayout(count, window);
    throw ArtError(QStringLiteral("suits.tsv: unknown pip layout '%1'").arg(layout));
}

DeckPlan::DeckPlan(const PieceLibrary &pieces)
    : m_pieces(pieces)
{
    const QString frame = QStringLiteral("frame.svg");
    m_faceSize = sourceViewBox(pieces, frame).size();
    m_sceneBox = parseBox(rootAttribute(pieces, frame, u"data-scene-box"), frame,
                          QStringLiteral("data-scene-box"));

    const QStringList suitColumns = {QStringLiteral("suit"), QStringLiteral("emblem"), QStringLiteral("pip"),
                                     QStringLiteral("badge"), QStringLiteral("layout")};
    for (Params row : readTable(pieces, QStringLiteral("suits.tsv"), suitColumns)) {
        for (const QString &piece : {row.value(QStringLiteral("emblem")), row.value(QStringLiteral("pip")),
                                     row.value(QStringLiteral("badge"))})
            if (!pieces.hasPiece(piece))
                throw ArtError(QStringLiteral("suits.tsv: line %1: unknown piece '%2'")
                                   .arg(row.value(QStringLiteral("#line")), piece));
        row.remove(QStringLiteral("#line"));
        m_suits.insert(row.value(QStringLiteral("suit")), row);
    }

    const QString deck = QStringLiteral("deck.tsv");
    const QStringList deckColumns = {QStringLiteral("number"), QStringLiteral("name"),
                                     QStringLiteral("numeral"), QStringLiteral("scene"),
                                     QStringLiteral("suit")};
    for (const Params &row : readTable(pieces, deck, deckColumns)) {
        const QString line = row.value(QStringLiteral("#line"));
        FaceEntry face;
        bool ok = false;
        face.number = row.value(QStringLiteral("number")).toInt(&ok);
        if (!ok || face.number != m_faces.size() + 1)
            throw ArtError(QStringLiteral("%1: line %2: expected card number %3")
                               .arg(deck, line)
                               .arg(m_faces.size() + 1));
        face.name = row.value(QStringLiteral("name"));
        face.numeral = row.value(QStringLiteral("numeral"));
        face.scene = row.value(QStringLiteral("scene"));
        face.suit = row.value(QStringLiteral("suit"));
        if (face.name.isEmpty() || face.scene.isEmpty())
            throw ArtError(QStringLiteral("%1: line %2: empty name or scene").arg(deck, line));
        if (!face.suit.isEmpty() && !m_suits.contains(face.suit))
            throw ArtError(QStringLiteral("%1: line %2: unknown suit '%3'").arg(deck, line, face.suit));
        if (face.scene.startsWith(QLatin1String("pips:"))) {
            face.pips = face.scene.mid(5).toInt(&ok);
            if (!ok || face.pips < 1 || face.pips > 10)
                throw ArtError(QStringLiteral("%1: line %2: bad pip scene '%3' (pips:1 .. pips:10)")
                                   .arg(deck, line, face.scene));
            if (face.suit.isEmpty())
                throw ArtError(QStringLiteral("%1: line %2: a pip card needs a suit").arg(deck, line));
        } else {
            const QRectF box = sourceViewBox(pieces, face.scene);
            if (box != kSceneViewBox)
                throw ArtError(QStringLiteral("%1: viewBox must be \"0 0 %2 %3\"")
                                   .arg(face.scene)
                                   .arg(kSceneViewBox.width())
                                   .arg(kSceneViewBox.height()));
        }
        m_faces.append(face);
    }
    if (m_faces.size() != 78)
        throw ArtError(QStringLiteral("%1: %2 cards listed, expected 78").arg(deck).arg(m_faces.size()));
    if (m_sceneBox.size() != kSceneViewBox.size())
        throw ArtError(QStringLiteral("%1: data-scene-box must be %2 x %3")
                           .arg(frame)
                           .arg(kSceneViewBox.width())
                           .arg(kSceneViewBox.height()));
}

Params DeckPlan::paramsFor(const FaceEntry &face) const
{
    Params params;
    if (face.suit.isEmpty())
        params.insert(QStringLiteral("badge"), QString()); // the Major Arcana carry no suit badge
    else
        params = m_suits.value(face.suit);
    params.insert(QStringLiteral("card"), QString::number(face.number));
    return params;
}

QByteArray DeckPlan::sceneMarkup(const FaceEntry &face, const Params &params, Expansion &expansion) const
{
    if (face.pips == 0)
        return m_pieces.expandFile(face.scene, params, expansion);

    QByteArray markup = m_pieces.expandFile(QStringLiteral("minor/pips.svg"), params, expansion);
    QByteArray placed;
    for (const PipPlacement &pip : pipLayout(params.value(QStringLiteral("layout")), face.pips, kSceneViewBox))
        placed += QStringLiteral("<piece ref=\"{{pip}}\" x=\"%1\" y=\"%2\" rotate=\"%3\" scale=\"%4\"/>\n")
                      .arg(pip.centre.x())
                      .arg(pip.centre.y())
                      .arg(pip.rotation)
                      .arg(pip.scale)
                      .toUtf8();
    markup += m_pieces.expandFragment(placed, QStringLiteral("pip layout of card %1").arg(face.number), params,
                                      expansion);
    return markup;
}

QByteArray DeckPlan::document(const QSizeF &size, const QByteArray &body, const Params &params,
                              Expansion &expansion) const
{
    QByteArray doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" "
                                    "baseProfile=\"tiny\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
                         .arg(size.width())
                         .arg(size.height())
                         .toUtf8();
    doc += "<defs>" + m_pieces.expandFile(QStringLiteral("defs.svg"), params, expansion) + "</defs>\n";
    doc += body;
    doc += "\n</svg>\n";
    expansion.checkReferences();
    return doc;
}

QByteArray DeckPlan::faceDocument(const FaceEntry &face) const
{
    const Params params = paramsFor(face);
    Expansion expansion;
    QByteArray body = QStringLiteral("<g transform=\"translate(%1,%2)\">")
                          .arg(m_sceneBox.x())
                          .arg(m_sceneBox.y())
                          .toUtf8();
    body += sceneMarkup(face, params, expansion);
    body += "</g>\n";
    body += m_pieces.expandFile(QStringLiteral("frame.svg"), params, expansion);
    return document(m_faceSize, body, params, expansion);
}

QByteArray DeckPlan::pictureDocument(const QString &relativePath, const QSizeF &logicalSize) const
{
    const QRectF box = sourceViewBox(m_pieces, relativePath);
    if (box != QRectF(QPointF(0, 0), logicalSize))
        throw ArtError(QStringLiteral("%1: viewBox must be \"0 0 %2 %3\"")
                           .arg(relativePath)
                           .arg(logicalSize.width())
                           .arg(logicalSize.height()));
    Expansion expansion;
    const QByteArray body = m_pieces.expandFile(relativePath, Params(), expansion);
    return document(logicalSize, body, Params(), expansion);
}

} // namespace artgen
