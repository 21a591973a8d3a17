// Shared SVG pieces (frame parts, suit emblems, figures, animals ...) and the
// expansion of <piece> references inside card sources.
//
// Qt Svg cannot follow references to other files, so every picture is
// composed into one self-contained document before it is rendered. A source
// places a piece with
//     <piece ref="emblem-cup" x="40" y="60" scale="0.8" rotate="15" flip="x"
//            robe="#802020"/>
// which becomes a <g transform="..."> holding the piece's content. Attribute
// values may contain {{name}} parameters; a piece receives the parameters of
// its caller, its own <param name=".." value=".."/> defaults filling the gaps,
// and the extra attributes of the <piece> element on top.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace artgen {

using Params = QHash<QString, QString>;

// A piece placed in a picture that the finished picture is checked for: a
// suit emblem or a head. Its group carries `id`, so the renderer can find
// where it was drawn.
struct MarkedPiece {
    QString id;
    QString piece;
    qint64 line = 0; // the line of the picture's own source that placed it
};

// Collects what one composed document defines and refers to, so that a
// reference to a missing gradient is reported at the file that made it.
class Expansion {
  public:
    void define(const QString &id, const QString &origin, qint64 line);
    void refer(const QString &value, const QString &origin, qint64 line);
    // Throws when something was referred to but never defined.
    void checkReferences() const;

    // While marking is on, every emblem and head placed gets an id of its own.
    void setMarking(bool on) { m_marking = on; }
    bool marking() const { return m_marking; }
    QString mark(const QString &piece, qint64 line);
    const QList<MarkedPiece> &marks() const { return m_marks; }

  private:
    struct Reference {
        QString id;
        QString origin;
        qint64 line;
    };
    QHash<QString, QString> m_defined;
    QList<Reference> m_references;
    bool m_marking = false;
    QList<MarkedPiece> m_marks;
};

class PieceLibrary {
  public:
    // Reads and checks every pieces/*.svg below artDir.
    explicit PieceLibrary(const QString &artDir);

    // Expands the children of a source file's root element.
    QByteArray expandFile(const QString &relativePath, const Params &params,
                          Expansion &expansion) const;

    // Expands a fragment of markup (elements only, no root needed).
    QByteArray expandFragment(const QByteArray &markup, const QString &origin, const Params &params,
                              Expansion &expansion) const;

    // Reads a source file and fails loudly when it is missing. Every face
    // draws on defs.svg and frame.svg and many share a scene, so each file is
    // read from disk only once.
    QByteArray readSource(const QString &relativePath) const;

    bool hasPiece(const QString &name) const { return m_pieces.contains(name); }

  private:
    struct Piece {
        QString file;
        QByteArray markup;
        Params defaults;
    };

    struct Context {
        QXmlStreamWriter &writer;
        Expansion &expansion;
        qint64 sourceLine = 0; // line in the file being expanded at the top level
    };
    void expandChildren(QXmlStreamReader &reader, Context &context, const QString &origin,
                        const Params &params, int depth) const;
    void expandPiece(QXmlStreamReader &reader, Context &context, const QString &origin,
                     const Params &params, int depth) const;
    void expandDocument(const QByteArray &markup, const QString &origin, const Params &params,
                        Context &context, int depth) const;

    QString m_artDir;
    QHash<QString, Piece> m_pieces;
    mutable QHash<QString, QByteArray> m_sources;
};

// Replaces every {{name}} in text; an unknown name is an error naming origin.
QString substitute(const QString &text, const Params &params, const QString &origin, qint64 line);

} // namespace artgen
