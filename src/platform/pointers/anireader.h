#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace sorel {

// One picture of a pointer and the pixel that points.
struct CursorFrame {
    QImage image;
    QPoint hotSpot;
};

// One step of an animation: the frame on show and how long it stays, in jiffies (1/60 s).
struct CursorStep {
    int frame = 0;
    int jiffies = 0;
};

// A pointer as read from its file: a still cursor has one frame and one step.
struct CursorAnimation {
    std::vector<CursorFrame> frames;
    std::vector<CursorStep> steps;

    bool isAnimated() const { return steps.size() > 1; }
};

// Reads the pointer files the program ships: animated cursors (a RIFF "ACON" container of
// cursor frames) and still cursors or icons. Pointer files come from the runtime folder, so
// any of them may be cut short or be something else entirely: every offset, count and size is
// checked against the bytes at hand before it is used, and anything that does not add up
// rejects the whole file rather than showing half a pointer.
class AniReader {
  public:
    // Ceilings well above anything a real pointer needs; they bound the work a hostile file
    // can cause.
    static constexpr qsizetype kMaxFileBytes = 1 << 20;
    static constexpr int kMaxFrames = 256;
    static constexpr int kMaxSteps = 1024;
    static constexpr int kMaxChunks = 4096;
    static constexpr int kMaxImagesPerFrame = 32;
    // A step never lasts longer than a minute, however slow the file asks for.
    static constexpr int kMaxJiffies = 3600;

    // An animated cursor when the data starts with "RIFF", otherwise a still cursor or icon.
    static std::optional<CursorAnimation> read(QByteArrayView data);
    // The same from a file; a missing, unreadable or oversized file gives nothing.
    static std::optional<CursorAnimation> readFile(const QString &fileName);

    // The RIFF "ACON" container alone.
    static std::optional<CursorAnimation> readAnimated(QByteArrayView data);
    // One cursor (.cur) or icon (.ico) file: its first image, with the hot spot of its
    // directory entry (an icon points with its centre).
    static std::optional<CursorFrame> readFrame(QByteArrayView data);
};

} // namespace sorel
