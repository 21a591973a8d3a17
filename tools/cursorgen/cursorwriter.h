#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <vector>

namespace cursorgen {

// A still cursor file (.cur): a one-entry directory and a 32-bit bitmap with its transparency
// mask, so that both alpha-aware and mask-only readers show it.
QByteArray curFile(const QImage &image, QPoint hotSpot);

struct AniStep {
    int frame = 0;
    int jiffies = 0;
};

// An animated cursor file (RIFF "ACON"). A "seq " chunk is written when the steps do not simply
// show the frames in order, and a "rate" chunk when they do not all last `defaultJiffies`.
QByteArray aniFile(const QString &title, const std::vector<QByteArray> &frames,
                   const std::vector<AniStep> &steps, int defaultJiffies);

} // namespace cursorgen
