// Turns composed SVG documents into the program's picture files.
#pragma once

#include "deckplan.h"

#include <QImage>
#include <QString>

class QSvgRenderer;

namespace artgen {

class ArtRenderer {
  public:
    explicit ArtRenderer(const DeckPlan &plan);

    // One face at `scale` device pixels per logical pixel, name plate included.
    QImage renderFace(const FaceEntry &face, double scale) const;

    // Any composed document at the given pixel size; `origin` names it in errors.
    static QImage renderDocument(const QByteArray &document, const QSize &pixels,
                                 const QString &origin, const QColor &background);

    // Throws unless every emblem and head of the face's scene lies inside the
    // scene window and a counted face shows its number of suit emblems, each
    // of them whole.
    void checkFace(const FaceEntry &face) const;

    // The faces in a grid with their numbers underneath.
    QImage contactSheet(const QList<FaceEntry> &faces, int columns, double scale) const;

  private:
    // Loads document into renderer, which stays usable for queries afterwards.
    static QImage render(QSvgRenderer &renderer, const QByteArray &document, const QSize &pixels,
                         const QString &origin, const QColor &background);

    const DeckPlan &m_plan;
};

} // namespace artgen
