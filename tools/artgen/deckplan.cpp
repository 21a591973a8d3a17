/*
 * Builds the deck's face list and suit table from tab-separated tables and frame.svg, then
 * composes self-contained SVG documents from them. The constructor reads and checks everything up
 * front, so every later call can rely on known suits, numbered faces and fixed scene geometry.
 * faceDocument wraps a face's scene in a translate to the scene window, appends the expanded
 * frame, and hands the body to document, which prepends the expanded defs.svg. One Expansion is
 * shared across scene, frame and defs, so ids must be unique across all three, and references are
 * checked only once everything is expanded.
 */
#include "deckplan.h"

#include "arterror.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace artgen {

namespace {

// Every scene source must declare exactly this viewBox; the constructor also requires the frame's
// scene window to have this size, so a scene is placed with a translate alone and never scaled.
const QRectF kSceneViewBox(0, 0, 156, 192);

QRectF parseBox(const QString &text, const QString &origin, const QString &what)
{
    // Commas and runs of whitespace both separate, so "0 0 10 20" and "0,0,10,20" parse alike;
    // SkipEmptyParts drops the empty piece that leading or trailing separators would leave.
    const QStringList parts =
        text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    // Exactly four fields are required; the loop stops at the first field that fails to parse, and
    // an empty text also lands in the throw below.
    bool ok = parts.size() == 4;
    double v[4] = {};
    for (int i = 0; ok && i < 4; ++i)
        v[i] = parts[i].toDouble(&ok);
    if (!ok)
        throw ArtError(
            QStringLiteral("%1: %2 must hold four numbers, not '%3'").arg(origin, what, text));
    return QRectF(v[0], v[1], v[2], v[3]);
}

// Only the first start element is inspected; an attribute it lacks comes back as an empty string,
// which parseBox then rejects.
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
    // Reached only when no start element was found, either from a parse error or from a file with
    // no elements.
    throw ArtError(QStringLiteral("%1: %2").arg(
        relativePath, reader.hasError() ? reader.errorString() : QStringLiteral("empty file")));
}

// Reads a tab-separated file with a header row into one map per record.
QList<Params> readTable(const PieceLibrary &pieces, const QString &relativePath,
                        const QStringList &requiredColumns)
{
    const QString text = QString::fromUtf8(pieces.readSource(relativePath));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList header;
    QList<Params> rows;
    // Blank lines and lines starting with '#' are skipped everywhere, so the header is the first
    // other line, and i + 1 stays the line's 1-based number in the file.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Strips the carriage return of CRLF line endings so the last column's value does not keep
        // it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (header.isEmpty()) {
            header = fields;
            for (const QString &column : requiredColumns)
                if (!header.contains(column))
                    throw ArtError(
                        QStringLiteral("%1: header lacks column '%2'").arg(relativePath, column));
            continue;
        }
        // Every data row must have as many tab-separated fields as the header; an empty last field
        // still counts, since split keeps empty parts.
        if (fields.size() != header.size())
            throw ArtError(QStringLiteral("%1: line %2: %3 fields, expected %4")
                               .arg(relativePath)
                               .arg(i + 1)
                               .arg(fields.size())
                               .arg(header.size()));
        Params row;
        for (qsizetype c = 0; c < header.size(); ++c)
            row.insert(header[c], fields[c]);
        // The source line number is kept under "#line" for later error messages; the suit loop
        // strips it again so it never becomes a parameter.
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

} // namespace

DeckPlan::DeckPlan(const PieceLibrary &pieces) : m_pieces(pieces)
{
    const QString frame = QStringLiteral("frame.svg");
    // The face size comes from frame.svg's viewBox, and the frame's data-scene-box gives the
    // window in face coordinates where the scene shows.
    m_faceSize = sourceViewBox(pieces, frame).size();
    m_sceneBox = parseBox(rootAttribute(pieces, frame, u"data-scene-box"), frame,
                          QStringLiteral("data-scene-box"));

    const QStringList suitColumns = {QStringLiteral("suit"), QStringLiteral("emblem"),
                                     QStringLiteral("badge")};
    // Taken by value so "#line" can be removed from this copy before the row is stored as the
    // suit's parameters.
    for (Params row : readTable(pieces, QStringLiteral("suits.tsv"), suitColumns)) {
        // Both the emblem and the badge named by a suit must be existing pieces, so a misspelling
        // fails here instead of at first render.
        for (const QString &piece :
             {row.value(QStringLiteral("emblem")), row.value(QStringLiteral("badge"))})
            if (!pieces.hasPiece(piece))
                throw ArtError(QStringLiteral("suits.tsv: line %1: unknown piece '%2'")
                                   .arg(row.value(QStringLiteral("#line")), piece));
        row.remove(QStringLiteral("#line"));
        // The whole row becomes the suit's parameter set: every column, including suit, emblem and
        // badge, is later available to templates as a parameter.
        m_suits.insert(row.value(QStringLiteral("suit")), row);
    }

    const QString deck = QStringLiteral("deck.tsv");
    const QStringList deckColumns = {QStringLiteral("number"),  QStringLiteral("name"),
                                     QStringLiteral("numeral"), QStringLiteral("scene"),
                                     QStringLiteral("suit"),    QStringLiteral("emblems")};
    for (const Params &row : readTable(pieces, deck, deckColumns)) {
        const QString line = row.value(QStringLiteral("#line"));
        FaceEntry face;
        bool ok = false;
        face.number = row.value(QStringLiteral("number")).toInt(&ok);
        // Numbers must run 1, 2, 3, … in file order with no gaps; for example, a second row
        // numbered 3 fails with "expected card number 2".
        if (!ok || face.number != m_faces.size() + 1)
            throw ArtError(QStringLiteral("%1: line %2: expected card number %3")
                               .arg(deck, line)
                               .arg(m_faces.size() + 1));
        face.name = row.value(QStringLiteral("name"));
        face.numeral = row.value(QStringLiteral("numeral"));
        face.scene = row.value(QStringLiteral("scene"));
        face.suit = row.value(QStringLiteral("suit"));
        const QString emblems = row.value(QStringLiteral("emblems"));
        // An empty emblems cell leaves the count at -1, so checks skip that face; a filled one
        // needs a non-negative integer and a suit to count against.
        if (!emblems.isEmpty()) {
            face.emblems = emblems.toInt(&ok);
            if (!ok || face.emblems < 0 || face.suit.isEmpty())
                throw ArtError(QStringLiteral("%1: line %2: emblems must be a count of the "
                                              "suit's emblems, not '%3'")
                                   .arg(deck, line, emblems));
        }
        if (face.name.isEmpty() || face.scene.isEmpty())
            throw ArtError(QStringLiteral("%1: line %2: empty name or scene").arg(deck, line));
        if (!face.suit.isEmpty() && !m_suits.contains(face.suit))
            throw ArtError(
                QStringLiteral("%1: line %2: unknown suit '%3'").arg(deck, line, face.suit));
        // Each scene's own viewBox must equal kSceneViewBox exactly, origin included.
        if (sourceViewBox(pieces, face.scene) != kSceneViewBox)
            throw ArtError(QStringLiteral("%1: viewBox must be \"0 0 %2 %3\"")
                               .arg(face.scene)
                               .arg(kSceneViewBox.width())
                               .arg(kSceneViewBox.height()));
        m_faces.append(face);
    }
    // The count is checked after the loop, so a short or long table reports the total it actually
    // found.
    if (m_faces.size() != 78)
        throw ArtError(
            QStringLiteral("%1: %2 cards listed, expected 78").arg(deck).arg(m_faces.size()));
    if (m_sceneBox.size() != kSceneViewBox.size())
        throw ArtError(QStringLiteral("%1: data-scene-box must be %2 x %3")
                           .arg(frame)
                           .arg(kSceneViewBox.width())
                           .arg(kSceneViewBox.height()));
}

Params DeckPlan::paramsFor(const FaceEntry &face) const
{
    Params params;
    // A face without a suit still defines "badge" as empty, so a {{badge}} placeholder resolves
    // and, used as a piece ref, draws nothing.
    if (face.suit.isEmpty())
        params.insert(QStringLiteral("badge"), QString()); // the Major Arcana carry no suit badge
    else
        params = m_suits.value(face.suit);
    // "card" is added for every face and replaces any suit column of that name.
    params.insert(QStringLiteral("card"), QString::number(face.number));
    return params;
}

QByteArray DeckPlan::sceneMarkup(const FaceEntry &face, const Params &params,
                                 Expansion &expansion) const
{
    return m_pieces.expandFile(face.scene, params, expansion);
}

QByteArray DeckPlan::document(const QSizeF &size, const QByteArray &body, const Params &params,
                              Expansion &expansion) const
{
    // Width, height and viewBox share one size, so one user unit equals one logical pixel of the
    // result.
    QByteArray doc =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" "
                       "baseProfile=\"tiny\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
            .arg(size.width())
            .arg(size.height())
            .toUtf8();
    // defs.svg is expanded after the body, into the same Expansion, so ids it defines clash with
    // any duplicate in the scene or frame.
    doc +=
        "<defs>" + m_pieces.expandFile(QStringLiteral("defs.svg"), params, expansion) + "</defs>\n";
    doc += body;
    doc += "\n</svg>\n";
    // Checked only here, after defs and body are both expanded, because a reference may point to
    // an id defined later in expansion order.
    expansion.checkReferences();
    return doc;
}

QString DeckPlan::suitEmblem(const FaceEntry &face) const
{
    return face.suit.isEmpty() ? QString()
                               : m_suits.value(face.suit).value(QStringLiteral("emblem"));
}

QByteArray DeckPlan::faceDocument(const FaceEntry &face, QList<MarkedPiece> *marks) const
{
    // Scene, frame and defs all see the same parameters, so a suit's values can recolour any of
    // them.
    const Params params = paramsFor(face);
    Expansion expansion;
    QByteArray body = QStringLiteral("<g transform=\"translate(%1,%2)\">")
                          .arg(m_sceneBox.x())
                          .arg(m_sceneBox.y())
                          .toUtf8();
    // Marking is on only while the scene expands, so emblems and heads drawn by the frame get no
    // ids and are not listed.
    expansion.setMarking(marks != nullptr);
    body += sceneMarkup(face, params, expansion);
    expansion.setMarking(false);
    // The marks are copied before the frame is expanded; marking is already off by then, so the
    // list holds only the scene's pieces.
    if (marks)
        *marks = expansion.marks();
    body += "</g>\n";
    body += m_pieces.expandFile(QStringLiteral("frame.svg"), params, expansion);
    return document(m_faceSize, body, params, expansion);
}

QByteArray DeckPlan::pictureDocument(const QString &relativePath, const QSizeF &logicalSize) const
{
    const QRectF box = sourceViewBox(m_pieces, relativePath);
    // A single-picture source must start at the origin and match the requested logical size
    // exactly, e.g. "0 0 110 167" for a 110 × 167 picture.
    if (box != QRectF(QPointF(0, 0), logicalSize))
        throw ArtError(QStringLiteral("%1: viewBox must be \"0 0 %2 %3\"")
                           .arg(relativePath)
                           .arg(logicalSize.width())
                           .arg(logicalSize.height()));
    Expansion expansion;
    // Empty parameters mean any {{…}} placeholder in such a source fails as an unknown parameter.
    const QByteArray body = m_pieces.expandFile(relativePath, Params(), expansion);
    return document(logicalSize, body, Params(), expansion);
}

} // namespace artgen
