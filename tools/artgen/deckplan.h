// The deck as data: which source draws each face, which suit palette it uses,
// and how the pip cards lay out their emblems.
#pragma once

#include "piecelibrary.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace artgen {

struct FaceEntry
{
    int number = 0;
    QString name;    // shown on the name plate, letter for letter
    QString numeral; // Roman numeral of a Major Arcana card, else empty
    QString scene;   // a source file, or "pips:N" for a pip card
    QString suit;    // empty for the Major Arcana
    int pips = 0;    // N of a "pips:N" scene, 0 for a drawn scene
};

struct PipPlacement
{
    QPointF centre;
    double rotation = 0; // degrees, clockwise
    double scale = 1;
};

// Emblem positions of a pip card inside the scene window.
QList<PipPlacement> pipLayout(const QString &layout, int count, const QRectF &window);

class DeckPlan
{
public:
    // Reads deck.tsv, suits.tsv and frame.svg of the art folder.
    explicit DeckPlan(const PieceLibrary &pieces);

    const QList<FaceEntry> &faces() const { return m_faces; }

    // A self-contained SVG document of one face (without its texts).
    QByteArray faceDocument(const FaceEntry &face) const;

    // A self-contained SVG document of a single-picture source (backs, wagon, icon).
    QByteArray pictureDocument(const QString &relativePath, const QSizeF &logicalSize) const;

    QSizeF faceSize() const { return m_faceSize; }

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
