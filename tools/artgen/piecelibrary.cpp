#include "piecelibrary.h"

#include "arterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace artgen {

namespace {

// Deepest piece nesting allowed; a piece that includes itself, directly or through others, is
// stopped by this limit instead of recursing until the stack runs out.
constexpr int kMaxDepth = 24;

// Attributes of <piece> that place it rather than being handed on as parameters.
bool isPlacementAttribute(QStringView name)
{
    // Only these attributes place a piece; every other attribute of <piece> is passed on as a
    // parameter to the piece's markup.
    return name == u"ref" || name == u"x" || name == u"y" || name == u"rotate" ||
           name == u"scale" || name == u"flip" || name == u"transform" || name == u"opacity";
}

// The elements the pictures are drawn with; anything else would be skipped
// silently by Qt Svg, so it is rejected here.
bool isKnownElement(QStringView name)
{
    static const QStringList known = {
        QStringLiteral("svg"),
        QStringLiteral("g"),
        QStringLiteral("defs"),
        QStringLiteral("path"),
        QStringLiteral("rect"),
        QStringLiteral("circle"),
        QStringLiteral("ellipse"),
        QStringLiteral("line"),
        QStringLiteral("polyline"),
        QStringLiteral("polygon"),
        QStringLiteral("linearGradient"),
        QStringLiteral("radialGradient"),
        QStringLiteral("stop"),
        QStringLiteral("title"),
        QStringLiteral("desc"),
        QStringLiteral("text"),
    };
    return known.contains(name);
}

// A line of 0 or less means no line is known, so only the origin is named.
QString where(const QString &origin, qint64 line)
{
    return line > 0 ? QStringLiteral("%1: line %2").arg(origin).arg(line) : origin;
}

double number(const QString &text, const QString &what, const QString &origin, qint64 line)
{
    bool ok = false;
    // Surrounding whitespace is trimmed, so " 12.5 " reads as 12.5.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ArtError(
            QStringLiteral("%1: %2 is not a number: '%3'").arg(where(origin, line), what, text));
    return value;
}

// Suit emblems and heads must show whole inside the scene window.
bool isMarkedPiece(const QString &name)
{
    return name.startsWith(QLatin1String("emblem-")) || name.startsWith(QLatin1String("head-"));
}

QString formatNumber(double value)
{
    // Eight significant digits without trailing zeros, e.g. 10 gives "10" and 0.5 gives "0.5",
    // keeping transforms short.
    return QString::number(value, 'g', 8);
}

} // namespace

QString substitute(const QString &text, const Params &params, const QString &origin, qint64 line)
{
    // A name starts with a letter, then letters, digits, '_' or '-'; spaces inside the braces are
    // allowed, so "{{ color }}" names "color".
    static const QRegularExpression placeholder(
        QStringLiteral(R"(\{\{\s*([A-Za-z][\w-]*)\s*\}\})"));
    // Text without "{{" is returned untouched, without running the expression.
    if (!text.contains(QLatin1String("{{")))
        return text;
    QString result;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(1);
        const auto found = params.constFind(name);
        if (found == params.cend())
            throw ArtError(
                QStringLiteral("%1: unknown parameter '%2'").arg(where(origin, line), name));
        // Copies the text between the previous match and this one, then the value; e.g.
        // "fill:{{c}};" with c = "red" gives "fill:red;".
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += *found;
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    // Braces left after substitution did not match the pattern, e.g. "{{1x}}" or an unclosed
    // "{{c", and are reported rather than written out.
    if (result.contains(QLatin1String("{{")))
        throw ArtError(
            QStringLiteral("%1: malformed parameter in '%2'").arg(where(origin, line), text));
    return result;
}

void Expansion::define(const QString &id, const QString &origin, qint64 line)
{
    // An id may be defined once per Expansion; the error names the file that defined it first.
    if (m_defined.contains(id))
        throw ArtError(QStringLiteral("%1: id '%2' is already defined in %3")
                           .arg(where(origin, line), id, m_defined.value(id)));
    m_defined.insert(id, origin);
}

void Expansion::refer(const QString &value, const QString &origin, qint64 line)
{
    // Collects every url(#id) in an attribute value, several per value if present; whether the id
    // exists is decided later by checkReferences.
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*#([^)\s]+)\s*\))"));
    auto it = url.globalMatch(value);
    while (it.hasNext())
        m_references.append({it.next().captured(1), origin, line});
}

void Expansion::checkReferences() const
{
    for (const Reference &reference : m_references)
        if (!m_defined.contains(reference.id))
            throw ArtError(QStringLiteral("%1: refers to '#%2', which nothing defines")
                               .arg(where(reference.origin, reference.line), reference.id));
}

QString Expansion::mark(const QString &piece, qint64 line)
{
    // Ids run "marked-1", "marked-2", … in the order pieces are met, so they are unique within one
    // Expansion.
    const QString id = QStringLiteral("marked-%1").arg(m_marks.size() + 1);
    m_marks.append({id, piece, line});
    return id;
}

PieceLibrary::PieceLibrary(const QString &artDir) : m_artDir(artDir)
{
    const QDir dir(artDir + QStringLiteral("/pieces"));
    if (!dir.exists())
        throw ArtError(QStringLiteral("pieces: folder not found in %1").arg(artDir));
    // Files are taken in name order and only those ending in .svg, from the pieces folder itself.
    const QStringList files = dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        const QString relative = QStringLiteral("pieces/") + fileName;
        Piece piece;
        piece.file = relative;
        // Reading through readSource also fills the cache, so expanding a piece later does not
        // read its file again.
        piece.markup = readSource(relative);

        QXmlStreamReader reader(piece.markup);
        int level = 0;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++level;
                // level tracks element depth: 1 is the root, which must be <svg>, and 2 its direct
                // children, where <param> declares a default.
                if (level == 1 && reader.name() != u"svg")
                    throw ArtError(QStringLiteral("%1: root element must be <svg>").arg(relative));
                if (level == 2 && reader.name() == u"param") {
                    const auto attrs = reader.attributes();
                    const QString name = attrs.value(QLatin1String("name")).toString();
                    if (name.isEmpty())
                        throw ArtError(QStringLiteral("%1: <param> without a name")
                                           .arg(where(relative, reader.lineNumber())));
                    // A <param> without a value attribute gives an empty default.
                    piece.defaults.insert(name, attrs.value(QLatin1String("value")).toString());
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --level;
            }
        }
        if (reader.hasError())
            throw ArtError(QStringLiteral("%1: %2").arg(where(relative, reader.lineNumber()),
                                                        reader.errorString()));
        // completeBaseName drops only the last suffix, so a file "a.b.svg" is known as the piece
        // "a.b".
        m_pieces.insert(QFileInfo(fileName).completeBaseName(), piece);
    }
}

QByteArray PieceLibrary::readSource(const QString &relativePath) const
{
    const auto cached = m_sources.constFind(relativePath);
    if (cached != m_sources.cend())
        return *cached;
    QFile file(m_artDir + QLatin1Char('/') + relativePath);
    if (!file.exists())
        throw ArtError(QStringLiteral("%1: source file is missing").arg(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        throw ArtError(QStringLiteral("%1: cannot read: %2").arg(relativePath, file.errorString()));
    // The file contents are stored under the relative path and that stored copy is returned, so
    // each file is read from disk at most once.
    return *m_sources.insert(relativePath, file.readAll());
}

QByteArray PieceLibrary::expandFile(const QString &relativePath, const Params &params,
                                    Expansion &expansion) const
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    // The Context bundles the writer and the shared Expansion so both pass down through every
    // recursion level.
    Context context{writer, expansion};
    expandDocument(readSource(relativePath), relativePath, params, context, 0);
    return out;
}

QByteArray PieceLibrary::expandFragment(const QByteArray &markup, const QString &origin,
                                        const Params &params, Expansion &expansion) const
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    Context context{writer, expansion};
    // Wrapping the markup in one root lets a fragment with several top-level elements parse; the
    // wrapper is dropped like any source's root, and the namespace keeps the children in the SVG
    // namespace.
    expandDocument("<fragment xmlns=\"http://www.w3.org/2000/svg\">" + markup + "</fragment>",
                   origin, params, context, 0);
    return out;
}

// Expands the children of the document's root element; the root itself
// (the source's own <svg>) is left out.
void PieceLibrary::expandDocument(const QByteArray &markup, const QString &origin,
                                  const Params &params, Context &context, int depth) const
{
    // Checked on entry, so with a limit of 24 the top-level source plus 24 nested pieces still
    // expand.
    if (depth > kMaxDepth)
        throw ArtError(
            QStringLiteral("%1: pieces nested too deeply (a piece refers to itself?)").arg(origin));
    QXmlStreamReader reader(markup);
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // Each start element met here is the root; expandChildren writes its content and consumes
        // up to its end tag, so the root itself never appears in the output.
        if (token == QXmlStreamReader::StartElement)
            expandChildren(reader, context, origin, params, depth);
    }
    if (reader.hasError())
        throw ArtError(
            QStringLiteral("%1: %2").arg(where(origin, reader.lineNumber()), reader.errorString()));
}

void PieceLibrary::expandChildren(QXmlStreamReader &reader, Context &context, const QString &origin,
                                  const Params &params, int depth) const
{
    QXmlStreamWriter &writer = context.writer;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // An end tag closes the element whose children this call is writing, so the caller can
        // write the matching end.
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"param") {
                // Parameter declarations were read by the constructor and produce no output.
                reader.skipCurrentElement();
                continue;
            }
            if (reader.name() == u"piece") {
                expandPiece(reader, context, origin, params, depth);
                continue;
            }
            const qint64 line = reader.lineNumber();
            if (!isKnownElement(reader.name()))
                throw ArtError(QStringLiteral("%1: unknown element <%2>")
                                   .arg(where(origin, line), reader.name().toString()));
            // The known-element check above runs first, so no unsupported element reaches the
            // writer.
            writer.writeStartElement(reader.qualifiedName().toString());
            const auto attributes = reader.attributes();
            for (const auto &attribute : attributes) {
                const QString value =
                    substitute(attribute.value().toString(), params, origin, line);
                // Values are substituted before use, so an id or url(#…) can be built from
                // parameters; an id attribute defines, any other attribute is scanned for
                // references.
                if (attribute.qualifiedName() == u"id")
                    context.expansion.define(value, origin, line);
                else
                    context.expansion.refer(value, origin, line);
                writer.writeAttribute(attribute.qualifiedName().toString(), value);
            }
            // Recursion writes this element's children until its own end tag is read.
            expandChildren(reader, context, origin, params, depth);
            writer.writeEndElement();
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            writer.writeCharacters(
                substitute(reader.text().toString(), params, origin, reader.lineNumber()));
        }
    }
    // A reader error ends every level at once; expandDocument reports it.
}

void PieceLibrary::expandPiece(QXmlStreamReader &reader, Context &context, const QString &origin,
                               const Params &params, int depth) const
{
    QXmlStreamWriter &writer = context.writer;
    const qint64 line = reader.lineNumber();
    // sourceLine keeps the line of the outermost <piece> in the file being expanded, so marks made
    // in nested pieces point to a line in the scene source.
    if (depth == 0)
        context.sourceLine = line;
    const auto attributes = reader.attributes();
    auto value = [&](const char *name) {
        return substitute(attributes.value(QLatin1String(name)).toString(), params, origin, line);
    };

    const QString ref = value("ref").trimmed();
    // For example, a ref of "{{badge}}" for a face with no suit becomes empty and the <piece> is
    // skipped whole.
    if (ref.isEmpty()) { // an empty reference draws nothing, e.g. an empty hand
        reader.skipCurrentElement();
        return;
    }
    const auto found = m_pieces.constFind(ref);
    if (found == m_pieces.cend())
        throw ArtError(QStringLiteral("%1: unknown piece '%2' (no pieces/%2.svg)")
                           .arg(where(origin, line), ref));

    QStringList transform;
    const QString x = value("x");
    const QString y = value("y");
    // A translate is emitted when either coordinate is given; the missing one counts as 0.
    if (!x.isEmpty() || !y.isEmpty())
        transform << QStringLiteral("translate(%1,%2)")
                         .arg(formatNumber(
                                  x.isEmpty() ? 0 : number(x, QStringLiteral("x"), origin, line)),
                              formatNumber(
                                  y.isEmpty() ? 0 : number(y, QStringLiteral("y"), origin, line)));
    const QString rotate = value("rotate");
    if (!rotate.isEmpty())
        transform << QStringLiteral("rotate(%1)")
                         .arg(formatNumber(number(rotate, QStringLiteral("rotate"), origin, line)));
    double sx = 1;
    double sy = 1;
    const QString scale = value("scale");
    if (!scale.isEmpty()) {
        // One value scales both axes; "2,3" scales x by 2 and y by 3.
        const QStringList parts = scale.split(QLatin1Char(','));
        sx = number(parts.value(0), QStringLiteral("scale"), origin, line);
        sy = parts.size() > 1 ? number(parts.value(1), QStringLiteral("scale"), origin, line) : sx;
    }
    const QString flip = value("flip");
    // Flipping negates the scale, so scale="2" with flip="x" gives scale(-2,2).
    if (flip.contains(QLatin1Char('x')))
        sx = -sx;
    if (flip.contains(QLatin1Char('y')))
        sy = -sy;
    // The transform list is ordered translate, rotate, scale, extra; SVG applies it right to left,
    // so the extra transform acts on the piece first and the translate last. For example x=10,
    // y=5, rotate=90, scale=2 gives "translate(10,5) rotate(90) scale(2,2)".
    if (sx != 1 || sy != 1)
        transform << QStringLiteral("scale(%1,%2)").arg(formatNumber(sx), formatNumber(sy));
    const QString extra = value("transform");
    if (!extra.isEmpty())
        transform << extra;

    // Parameters layer up: the piece's defaults, replaced by the caller's parameters, replaced in
    // turn by the <piece>'s own non-placement attributes.
    Params inner = found->defaults;
    inner.insert(params);
    for (const auto &attribute : attributes) {
        if (!isPlacementAttribute(attribute.name()))
            inner.insert(attribute.name().toString(),
                         substitute(attribute.value().toString(), params, origin, line));
    }

    writer.writeStartElement(QStringLiteral("g"));
    // Only pieces whose name starts with emblem- or head- are marked, and only while marking is
    // on; the id is also defined so it cannot clash.
    if (context.expansion.marking() && isMarkedPiece(ref)) {
        const QString id = context.expansion.mark(ref, context.sourceLine);
        context.expansion.define(id, origin, line);
        writer.writeAttribute(QStringLiteral("id"), id);
    }
    if (!transform.isEmpty())
        writer.writeAttribute(QStringLiteral("transform"), transform.join(QLatin1Char(' ')));
    const QString opacity = value("opacity");
    if (!opacity.isEmpty())
        writer.writeAttribute(QStringLiteral("opacity"), opacity);
    // The referenced piece expands inside this <g> with its own file as origin, one level deeper.
    expandDocument(found->markup, found->file, inner, context, depth + 1);
    writer.writeEndElement();
    // Any content written inside the <piece> element is skipped, not expanded.
    reader.skipCurrentElement();
}

} // namespace artgen
