// cursorsheet reads pointer files with the program's own reader and lays every step of each
// animation side by side, enlarged, on a light and a dark ground, with the hot spot marked:
// a way to look at the pointers without a desktop.

#include "platform/pointers/anireader.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Dropping the program's own name leaves the output picture first and the cursor files after
    // it, so at least two arguments are needed.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: cursorsheet OUT.png CURSORFILE...\n");
        return 2;
    }
    constexpr int kZoom = 3;
    // Each cell holds a 32-pixel picture enlarged three times (96 pixels) plus 12: a 6-pixel
    // margin before the picture and room below it for the step label, 108 in all.
    constexpr int kCell = 32 * kZoom + 12;
    constexpr int kLabel = 130;

    std::vector<std::pair<QString, sorel::CursorAnimation>> pointers;
    // Starting at 1 keeps the sheet at least one cell wide even when no pointer has a step.
    size_t widest = 1;
    for (const QString &file : args.mid(1)) {
        auto pointer = sorel::AniReader::readFile(file);
        if (!pointer) {
            std::fprintf(stderr, "cursorsheet: %s does not read\n", qPrintable(file));
            return 1;
        }
        widest = std::max(widest, pointer->steps.size());
        pointers.emplace_back(QFileInfo(file).fileName(), std::move(*pointer));
    }

    // Each pointer takes two rows, one on a light ground and one on a dark; three pointers whose
    // longest animation has 8 steps give 130 + 8 * 108 = 994 by 6 * 108 = 648 pixels.
    QImage sheet(kLabel + int(widest) * kCell, int(pointers.size()) * 2 * kCell,
                 QImage::Format_ARGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter p(&sheet);
    for (size_t row = 0; row < pointers.size(); ++row) {
        const auto &[name, pointer] = pointers[row];
        for (int ground = 0; ground < 2; ++ground) {
            const int top = int(row * 2 + ground) * kCell;
            p.fillRect(0, top, sheet.width(), kCell,
                       ground ? QColor(20, 20, 30) : QColor(235, 235, 228));
            p.setPen(ground ? Qt::white : Qt::black);
            p.drawText(QRect(6, top, kLabel - 12, kCell), Qt::AlignVCenter | Qt::TextWordWrap,
                       QStringLiteral("%1\n%2 frames, %3 steps")
                           .arg(name)
                           .arg(pointer.frames.size())
                           .arg(pointer.steps.size()));
            for (size_t i = 0; i < pointer.steps.size(); ++i) {
                const sorel::CursorStep &step = pointer.steps[i];
                // A step names the frame it shows, so a frame shown by several steps is drawn once
                // per step.
                const sorel::CursorFrame &frame = pointer.frames[size_t(step.frame)];
                const QPoint at(kLabel + int(i) * kCell + 6, top + 6);
                p.drawImage(QRect(at, frame.image.size() * kZoom), frame.image);
                p.setPen(QColor(255, 0, 80));
                // The hot spot is scaled with the picture; the pen draws one pixel past the
                // rectangle, so the mark covers the kZoom by kZoom block of the enlarged hot-spot
                // pixel.
                p.drawRect(QRect(at + frame.hotSpot * kZoom, QSize(kZoom - 1, kZoom - 1)));
                p.setPen(ground ? Qt::white : Qt::black);
                // Below the picture: the frame the step shows and how many jiffies it lasts.
                p.drawText(at + QPoint(0, 32 * kZoom + 4),
                           QStringLiteral("f%1 %2j").arg(step.frame).arg(step.jiffies));
            }
        }
    }
    p.end();
    // The exit status is 1 when the sheet cannot be saved; the picture format follows the output
    // name's suffix.
    return sheet.save(args.first()) ? 0 : 1;
}
