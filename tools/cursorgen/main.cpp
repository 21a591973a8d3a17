// cursorgen draws the program's three pointers from content/cursors and writes them as the
// cursor files the program reads from its working folder.

#include "cursorart.h"
#include "cursorwriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

using namespace cursorgen;

namespace {

// Every error ends the program with status 1 here, so callers go on as if each check had passed
// and need no error handling of their own.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "cursorgen: %s\n", qPrintable(message));
    std::exit(1);
}

// Blank lines and lines whose first character is '#' are dropped; a '#' after leading spaces still
// counts as content.
QStringList contentLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(path));
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines;
}

// The `where` text names the file in the message, so a bad value can be traced to its source.
double number(const QString &text, const QString &where)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("%1: not a number: '%2'").arg(where, text));
    return value;
}

// One corner per line as "x y" separated by spaces; at least three corners, the first at 0 0,
// because the drawing places the outline by moving that tip to the pointer's tip.
QPolygonF readArrow(const QString &path)
{
    QPolygonF arrow;
    for (const QString &line : contentLines(path)) {
        const QStringList xy = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (xy.size() != 2)
            fail(QStringLiteral("%1: expected 'x y': '%2'").arg(path, line));
        arrow << QPointF(number(xy[0], path), number(xy[1], path));
    }
    if (arrow.size() < 3 || arrow.first() != QPointF(0, 0))
        fail(QStringLiteral("%1: the outline must start at the tip, 0 0").arg(path));
    return arrow;
}

// A "-" gives an invalid colour, leaving that column unset for the pointer.
QColor colour(const QString &text, const QString &where)
{
    if (text == QLatin1String("-"))
        return {};
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        fail(QStringLiteral("%1: not a colour: '%2'").arg(where, text));
    return c;
}

// A comma-separated list such as "2,1,0"; "-" gives an empty list, which later means the default,
// and fractions are cut off by the int conversion.
QList<int> numbers(const QString &text, const QString &where)
{
    QList<int> values;
    if (text == QLatin1String("-"))
        return values;
    for (const QString &part : text.split(QLatin1Char(',')))
        values << int(number(part, where));
    return values;
}

// QSaveFile replaces the file only on commit, so a failed write leaves any earlier file as it was.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
}

// A row holds ten tab-separated fields: file, style, frames, jiffies, sequence, rates, tip, fill,
// edge and accent.
void makePointer(const QString &line, const QPolygonF &arrow, const QString &outDir)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() != 10)
        fail(QStringLiteral("pointers.tsv: expected 10 fields: '%1'").arg(line));
    const QString &fileName = f[0];
    PointerStyle style;
    style.style = f[1];
    style.arrow = arrow;
    const int frames = int(number(f[2], fileName));
    const int jiffies = int(number(f[3], fileName));
    const QList<int> sequence = numbers(f[4], fileName);
    const QList<int> rates = numbers(f[5], fileName);
    const QList<int> tip = numbers(f[6], fileName);
    if (tip.size() != 2)
        fail(QStringLiteral("%1: tip must be 'x,y'").arg(fileName));
    style.tip = QPointF(tip[0], tip[1]);
    style.fill = colour(f[7], fileName);
    style.edge = colour(f[8], fileName);
    style.accent = colour(f[9], fileName);
    if (frames < 1)
        fail(QStringLiteral("%1: needs at least one frame").arg(fileName));
    // Qt's X11 platform keeps the last 8 pointer pictures it sent; a loop through more would
    // send a picture to the display at every step.
    if (frames > 8)
        fail(QStringLiteral("%1: at most 8 frames").arg(fileName));

    // The hot spot is the tip rounded to whole pixels; a tip of "1,1" gives a hot spot at (1, 1).
    const QPoint hotSpot = style.tip.toPoint();
    std::vector<QByteArray> pictures;
    for (int i = 0; i < frames; ++i) {
        const QImage image = drawPointer(style, i, frames);
        if (image.isNull())
            fail(QStringLiteral("%1: unknown style '%2'").arg(fileName, style.style));
        pictures.push_back(curFile(image, hotSpot));
    }

    // Any name not ending in .ani is written as a still cursor file, which holds exactly one
    // frame.
    if (!fileName.endsWith(QLatin1String(".ani"), Qt::CaseInsensitive)) {
        if (frames != 1)
            fail(QStringLiteral("%1: a still cursor has one frame").arg(fileName));
        writeFile(QDir(outDir).filePath(fileName), pictures.front());
        return;
    }

    std::vector<AniStep> steps;
    // Without a sequence every frame is shown once in order; with sequence "0,1,2,1" and 3 frames
    // there are 4 steps, and rates must then be "-" or give 4 values.
    const int stepCount = sequence.isEmpty() ? frames : int(sequence.size());
    if (!rates.isEmpty() && rates.size() != stepCount)
        fail(QStringLiteral("%1: one rate per step").arg(fileName));
    for (int i = 0; i < stepCount; ++i) {
        const int frame = sequence.isEmpty() ? i : sequence[i];
        if (frame < 0 || frame >= frames)
            fail(QStringLiteral("%1: step %2 shows no frame").arg(fileName).arg(i));
        steps.push_back({frame, rates.isEmpty() ? jiffies : rates[i]});
    }
    // The title is the file name without its suffix, so "busy.ani" becomes "busy".
    const QString title = QFileInfo(fileName).completeBaseName();
    writeFile(QDir(outDir).filePath(fileName), aniFile(title, pictures, steps, jiffies));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the program's pointer files."));
    parser.addHelpOption();
    QCommandLineOption sourceDir(QStringLiteral("source-dir"),
                                 QStringLiteral("Folder with arrow.txt and pointers.tsv."),
                                 QStringLiteral("dir"));
    QCommandLineOption outDir(QStringLiteral("out-dir"),
                              QStringLiteral("Folder the cursor files are written to."),
                              QStringLiteral("dir"));
    parser.addOption(sourceDir);
    parser.addOption(outDir);
    parser.process(app);
    // showHelp prints the options and ends the program with status 1.
    if (!parser.isSet(sourceDir) || !parser.isSet(outDir))
        parser.showHelp(1);

    const QDir sources(parser.value(sourceDir));
    const QPolygonF arrow = readArrow(sources.filePath(QStringLiteral("arrow.txt")));
    const QStringList rows = contentLines(sources.filePath(QStringLiteral("pointers.tsv")));
    // The first row is a header starting with "file" and a tab; the loop below starts at row 1 to
    // skip it.
    if (rows.size() < 2 || !rows.first().startsWith(QLatin1String("file\t")))
        fail(QStringLiteral("pointers.tsv: header row and at least one pointer expected"));
    QDir().mkpath(parser.value(outDir));
    for (qsizetype i = 1; i < rows.size(); ++i)
        makePointer(rows[i], arrow, parser.value(outDir));
    return 0;
}
