// artgen: renders the deck art of Sorel Tarot from the SVG sources in
// content/art into the picture files the program loads at run time.
//
//   artgen --art-dir content/art --out-dir build/runtime
//   artgen --art-dir content/art --contact-sheet docs/deck.png
//   artgen --art-dir content/art --contact-sheet courts.png --only 23-26,37-40 --columns 4

#include "arterror.h"
#include "artrenderer.h"
#include "deckplan.h"
#include "piecelibrary.h"

#include "core/geometry.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using namespace artgen;

namespace {

// One non-face picture: the source file under the art folder, the output file name, its size in
// logical pixels, and whether it is rendered on black rather than transparent.
struct Picture {
    const char *source;
    const char *output;
    QSizeF logicalSize;
    bool blackBackground;
};

// Pictures other than the faces.
const Picture kPictures[] = {
    {"backs/cardback.svg", "CardBack.png", {110, 167}, true},
    {"backs/deck.svg", "Deck.png", {143, 212}, false},
    {"backs/wagon.svg", "Wagon.png", {224, 242}, true},
};

// The full icon drawing; the small one replaces it for the pixel sizes up to 32.
const char *const kIconSource = "icon/sorel-tarot.svg";
const char *const kIconSmallSource = "icon/sorel-tarot-small.svg";
const QSizeF kIconSize(256, 256);
const int kIconPixels[] = {16, 32, 48, 64, 128, 256};
// Faces, backs and wagon are drawn larger than their logical size so they stay
// sharp when the program zooms its design and on double-density screens.
const double kPixelScale = sorel::kPicturePixelsPerDesignPixel;
// JPEG quality on the 0–100 scale that QImage::save takes.
const int kJpegQuality = 92;

// A quality of -1 leaves the choice to the image writer's default.
void save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    if (!image.save(path, format, quality))
        throw ArtError(QStringLiteral("cannot write %1").arg(path));
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // A short write counts as a failure just like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        throw ArtError(QStringLiteral("cannot write %1").arg(path));
}

// Parses a list of numbers and inclusive ranges, e.g. "1,5,23-25" gives {1, 5, 23, 24, 25}; a
// reversed range such as "9-3" or a non-number throws, while numbers matching no face simply
// select nothing.
QSet<int> parseOnly(const QString &text)
{
    QSet<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.split(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = false;
        const int from = range.value(0).toInt(&ok1);
        // A part without '-' is a single number: from and to are the same.
        const int to = range.size() > 1 ? range.value(1).toInt(&ok2) : from;
        if (!ok1 || (range.size() > 1 && !ok2) || from > to)
            throw ArtError(QStringLiteral("--only: bad card list '%1'").arg(text));
        for (int n = from; n <= to; ++n)
            numbers.insert(n);
    }
    return numbers;
}

int renderAll(const DeckPlan &plan, const ArtRenderer &renderer, const QString &outDir,
              const QString &dumpDir, const QSet<int> &only)
{
    // The output folder must exist before any save; the dump folder is created alongside it.
    if (!QDir().mkpath(outDir))
        throw ArtError(QStringLiteral("cannot create %1").arg(outDir));
    if (!dumpDir.isEmpty())
        QDir().mkpath(dumpDir);
    int written = 0;
    // A face that fails its checks does not stop the others, so one run
    // lists every picture that needs mending.
    QStringList failures;
    for (const FaceEntry &face : plan.faces()) {
        // An empty set means no --only filter was given, so every face is rendered.
        if (!only.isEmpty() && !only.contains(face.number))
            continue;
        // The composed document is dumped before the face is checked, so the SVG of a face that
        // then fails is still on disk to inspect.
        if (!dumpDir.isEmpty())
            writeFile(QStringLiteral("%1/Card%2.svg").arg(dumpDir).arg(face.number),
                      plan.faceDocument(face));
        try {
            renderer.checkFace(face);
            const QImage image =
                renderer.renderFace(face, kPixelScale).convertToFormat(QImage::Format_RGB32);
            save(image, QStringLiteral("%1/Card%2.JPG").arg(outDir).arg(face.number), "JPG",
                 kJpegQuality);
            ++written;
        } catch (const ArtError &error) {
            failures << QString::fromStdString(error.what());
        }
    }
    // All collected failures are reported together, one per line, after every selected face has
    // been tried.
    if (!failures.isEmpty())
        throw ArtError(failures.join(QLatin1Char('\n')));
    // With --only, just the chosen faces are written; backs, wagon and icons are skipped and the
    // count covers faces alone.
    if (!only.isEmpty())
        return written;

    for (const Picture &picture : kPictures) {
        const QString source = QString::fromLatin1(picture.source);
        const QByteArray document = plan.pictureDocument(source, picture.logicalSize);
        if (!dumpDir.isEmpty())
            writeFile(dumpDir + QLatin1Char('/') + QLatin1String(picture.output) +
                          QStringLiteral(".svg"),
                      document);
        // Rendered at the logical size times the pixel scale, rounded to whole pixels by toSize.
        const QImage image = ArtRenderer::renderDocument(
            document, (picture.logicalSize * kPixelScale).toSize(), source,
            picture.blackBackground ? QColor(Qt::black) : QColor(Qt::transparent));
        save(image, outDir + QLatin1Char('/') + QLatin1String(picture.output), "PNG");
        ++written;
    }

    // Small icons get their own simpler drawing so they stay legible.
    const QByteArray icon = plan.pictureDocument(QString::fromLatin1(kIconSource), kIconSize);
    const QByteArray smallIcon =
        plan.pictureDocument(QString::fromLatin1(kIconSmallSource), kIconSize);
    // The full icon is also written out as an SVG document and counted as one picture.
    writeFile(outDir + QStringLiteral("/sorel-tarot.svg"), icon);
    ++written;
    for (const int pixels : kIconPixels) {
        // Of the sizes 16 to 256, only 16 and 32 use the small drawing; the error origin names the
        // source actually rendered.
        const bool small = pixels <= 32;
        const QImage image = ArtRenderer::renderDocument(
            small ? smallIcon : icon, QSize(pixels, pixels),
            QString::fromLatin1(small ? kIconSmallSource : kIconSource), Qt::transparent);
        save(image, QStringLiteral("%1/sorel-tarot-%2.png").arg(outDir).arg(pixels), "PNG");
        ++written;
    }
    return written;
}

} // namespace

int main(int argc, char *argv[])
{
    // The tool runs during the build, where there is usually no display and
    // often no session runtime folder; provide both so the log stays quiet.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime =
            QDir::tempPath().toLocal8Bit() + "/artgen-runtime-" + QByteArray::number(getuid());
        // Creates a per-user folder readable only by its owner (mode 0700) in the temp folder; an
        // existing one from an earlier run is reused, and any other failure just leaves the
        // variable unset.
        if (::mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
    // The environment variables above must be set before the application object is created, since
    // it reads them while starting up.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("artgen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the Sorel Tarot deck art."));
    parser.addHelpOption();
    const QCommandLineOption artDir(QStringLiteral("art-dir"),
                                    QStringLiteral("Folder of the SVG sources."),
                                    QStringLiteral("dir"));
    const QCommandLineOption outDir(QStringLiteral("out-dir"),
                                    QStringLiteral("Folder to write the pictures to."),
                                    QStringLiteral("dir"));
    const QCommandLineOption sheet(QStringLiteral("contact-sheet"),
                                   QStringLiteral("Write all faces in one grid picture instead."),
                                   QStringLiteral("file"));
    const QCommandLineOption columns(QStringLiteral("columns"),
                                     QStringLiteral("Columns of the contact sheet."),
                                     QStringLiteral("n"), QStringLiteral("13"));
    const QCommandLineOption sheetScale(QStringLiteral("sheet-scale"),
                                        QStringLiteral("Pixels per design pixel of the contact "
                                                       "sheet."),
                                        QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Render only these faces, e.g. 1,5,23-36."),
                                  QStringLiteral("list"));
    const QCommandLineOption dump(QStringLiteral("dump-svg"),
                                  QStringLiteral("Also write the composed SVG documents here."),
                                  QStringLiteral("dir"));
    parser.addOptions({artDir, outDir, sheet, columns, sheetScale, only, dump});
    parser.process(app);

    // Exactly one output mode is required: having both --out-dir and --contact-sheet, or neither,
    // is a usage error with exit code 2.
    if (!parser.isSet(artDir) || (parser.isSet(outDir) == parser.isSet(sheet))) {
        std::fprintf(stderr, "artgen: give --art-dir and either --out-dir or --contact-sheet\n");
        return 2;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        // The renderer holds a reference to the plan, and the plan one to the library, so all
        // three live in this block together and are built in this order.
        const PieceLibrary pieces(QDir(parser.value(artDir)).absolutePath());
        const DeckPlan plan(pieces);
        const ArtRenderer renderer(plan);
        if (parser.isSet(sheet)) {
            // A value that is not a number reads as 0 and is rejected by the check below, as is
            // the default of 13 only if overridden badly.
            const int n = parser.value(columns).toInt();
            if (n < 1)
                throw ArtError(QStringLiteral("--columns must be a positive number"));
            const double scale = parser.value(sheetScale).toDouble();
            // Written as a negated range check so a scale that failed to parse (0) is rejected
            // along with anything above 4.
            if (!(scale > 0 && scale <= 4))
                throw ArtError(QStringLiteral("--sheet-scale must be a number above 0, at most 4"));
            QList<FaceEntry> faces;
            const QSet<int> numbers =
                parser.isSet(only) ? parseOnly(parser.value(only)) : QSet<int>();
            for (const FaceEntry &face : plan.faces())
                if (numbers.isEmpty() || numbers.contains(face.number))
                    faces.append(face);
            // For PNG a quality of 0 asks for the most compressed, smallest file.
            save(renderer.contactSheet(faces, n, scale), parser.value(sheet), "PNG", 0);
            std::printf("artgen: wrote %s in %.1f s\n", qPrintable(parser.value(sheet)),
                        timer.elapsed() / 1000.0);
        } else {
            const int written =
                renderAll(plan, renderer, parser.value(outDir), parser.value(dump),
                          parser.isSet(only) ? parseOnly(parser.value(only)) : QSet<int>());
            std::printf("artgen: wrote %d pictures to %s in %.1f s\n", written,
                        qPrintable(parser.value(outDir)), timer.elapsed() / 1000.0);
        }
    } catch (const ArtError &error) {
        // Every ArtError, from loading, checks or writing, ends here with exit code 1.
        std::fprintf(stderr, "artgen: error: %s\n", error.what());
        return 1;
    }
    return 0;
}
