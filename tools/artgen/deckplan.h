// The deck as data: which source draws each face and which suit palette it uses.
#pragma once

#include "piecelibrary.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

namespace artgen {

struct FaceEntry {
    int number = 0;
    QString name;     // shown on the name plate, letter for letter
    QString numeral;  // Roman numeral of a Major Arcana card, else empty
    QString scene;    // the source file of the drawing
    QString suit;     // empty for the Major Arcana
    int emblems = -1; // how many of the suit's emblems the scene shows; -1: not counted
};

class DeckPlan {
  public:
    // Reads deck.tsv, suits.tsv and frame.svg of the art folder.
    explicit DeckPlan(const PieceLibrary &pieces);

    const QList<FaceEntry> &faces() const { return m_faces; }

    // A self-contained SVG document of one face (without its texts). With
    // `marks`, the scene's emblems and heads carry ids and are listed there.
    QByteArray faceDocument(const FaceEntry &face, QList<MarkedPiece> *marks = nullptr) const;

    // A self-contained SVG document of a single-picture source (backs, wagon, icon).
    QByteArray pictureDocument(const QString &relativePath, const QSizeF &logicalSize) const;

    QSizeF faceSize() const { return m_faceSize; }
    // Where the scene shows through the frame, in the face's coordinates.
    QRectF sceneBox() const { return m_sceneBox; }
    // The piece that is the emblem of a face's suit; empty for the Major Arcana.
    QString suitEmblem(const FaceEntry &face) const;

  private:
    Params paramsFor(const FaceEntry &face) const;
    QByteArray sceneMarkup(const FaceEntry &face, const Params &params, Expansion &expansion) const;
    QByteArray document(const QSizeF &size, const QByteArray &body, const Params &params,
                        Expansion &expansion) const;

    const PieceLibrary &m_pieces;
    QList<FaceEntry> m_faces;
    QHash<QString, Params> m_suits;
    QSizeF m_faceSize;
    QRectF m_sceneBox;
};

} // namespace artgen
