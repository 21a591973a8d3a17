/*
 * Tests the path from a reading to paper and to exported files. `fixedReading` supplies a reading
 * state and `printReading` drives a `PrintSink` with it. A `RecordingSink` passes each call on to
 * a `PrinterSink` and records it, so the pages the sink was told to print can be compared with
 * what `pdftotext` reads back from the PDF. Both sides are first reduced to simplified, non-blank
 * lines per page. The PDF and text exports are checked for their header, page numbers, margins,
 * closing note, shown control characters, keeping the old file when a write fails, and the PDF
 * completeness test. `main` points CUPS at a missing socket before anything else runs, so the
 * machine has no default printer.
 */
#include "filesizelimit.h"
#include "fixedreading.h"
#include "printing/printersink.h"
#include "printing/readingexport.h"
#include "printing/readingprinter.h"
#include "recordingsink.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;
using sorel::testing::fixedReading;
using sorel::testing::RecordingSink;

namespace {

// Returns the printer as a `unique_ptr` so that it can be handed straight to a `PrinterSink`. High
// resolution keeps the font metrics used by the point-size test comparable with the reference
// printer built there.
std::unique_ptr<QPrinter> pdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

// Runs the `pdftotext` binary whose path comes from the build macro, waiting at most 30 seconds. A
// timeout or a non-zero exit gives an empty string, so the callers then find no pages or words and
// their comparisons fail instead of hanging.
QString pdftotext(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(SOREL_PDFTOTEXT), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What can be read back from paper: per page the lines that carry text, blanks evened out.
QList<QStringList> readablePages(const QList<QStringList> &pages)
{
    // Each page keeps its place even when none of its lines carry text, so page counts still
    // compare. `simplified` trims the line and collapses inner whitespace, turning "  a   b " into
    // "a b", which matches how `pdftotext` spaces words.
    QList<QStringList> result;
    for (const QStringList &page : pages) {
        QStringList lines;
        for (const QString &line : page)
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        result << lines;
    }
    return result;
}

QList<QStringList> pdfPages(const QString &path)
{
    // With "-" as output, the text goes to standard output, and pages are separated by form feeds.
    // An empty output splits into one blank piece, which the trailing check removes, leaving no
    // pages.
    QStringList pages = pdftotext({path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> result;
    // Lines within a page are split on newlines, then filtered by `readablePages` exactly like the
    // recorded pages are.
    for (const QString &page : pages)
        result << page.split(QLatin1Char('\n'));
    return readablePages(result);
}

} // namespace

// Each test function gets its own temporary directory. `QTemporaryDir` removes the directory when
// the function returns, so output files never outlive a test.
class TestPrinterSink : public QObject {
    Q_OBJECT
  private slots:
    // The lines and pages of a printed reading can be read back from the paper.
    void paperHoldsTheReading_data();
    void paperHoldsTheReading();
    // The letters are set in 10 points.
    void lettersAreTenPoints();
    // A printer that cannot start the document refuses the first line; the reading stops and
    // the cursor fields are untouched.
    void unstartableDocumentStopsReading();
    // Without a default printer nothing is accepted, not even the font size.
    void noDefaultPrinterIsSilent();
    // A document left without its end keeps the lines already sent.
    void unfinishedDocumentKeepsSentLines();
    // An exported reading: every page has the program, date and question at its head and its
    // number at its foot, the reading's lines follow one another unchanged, and nothing is
    // printed within 15 mm of the paper's edge.
    void exportedPagesAreFramed_data();
    void exportedPagesAreFramed();
    // The plain-text export holds the same header and the same lines.
    void textExportHoldsHeaderAndLines();
    // Both exports end with the reading's note, line by line.
    void exportsEndWithTheNote_data();
    void exportsEndWithTheNote();
    // The text export writes no control character raw: each is shown by a visible stand-in.
    void textExportShowsControlCharacters();
    // An export the disk cannot take whole (here a file may not grow past 2 KiB) fails, and
    // the file it was to replace stays as it was, with nothing left beside it.
    void exportThatCannotBeWrittenKeepsOldFile_data();
    void exportThatCannotBeWrittenKeepsOldFile();
    // Only a PDF file with its end, whose cross-reference table lies where the end says, is
    // complete.
    void incompletePdfIsRecognised();
};

void TestPrinterSink::paperHoldsTheReading_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<bool>("fullDeck");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("pages");
    QTest::newRow("zodiac, 22 cards") << 6 << false << true << 5;
    QTest::newRow("zodiac, 78 cards, small") << 6 << true << false << 5;
    QTest::newRow("3 card, 78 cards") << 5 << true << true << 1;
    QTest::newRow("daily horoscope") << 4 << false << false << 1;
}

void TestPrinterSink::paperHoldsTheReading()
{
    QFETCH(int, spread);
    QFETCH(bool, fullDeck);
    QFETCH(bool, large);
    QFETCH(int, pages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("reading.pdf"));

    // The state is not const because `printReading` takes it by non-const reference.
    ReadingState state =
        fixedReading(fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread);
    RecordingSink recorder;
    {
        PrinterSink paper(pdfPrinter(path));
        // The tee forwards every call to the paper sink and records it. Its inner scope ends
        // before reading back, so the `PrinterSink` is destroyed and the PDF is finished and
        // written first. The calls are copied out so that the recording outlives the tee.
        RecordingSink tee(&paper);
        QVERIFY(printReading(state, large, tee));
        recorder.calls = tee.calls;
    }
    // The expected pages are whatever the sink was told to print, not hand-written text, so the
    // test follows any change to the reading layout.
    const QList<QStringList> expected = readablePages(recorder.pages());
    QCOMPARE(expected.size(), pages);
    const QList<QStringList> printed = pdfPages(path);
    QCOMPARE(printed.size(), pages);
    for (qsizetype page = 0; page < pages; ++page)
        QCOMPARE(printed[page], expected[page]);
}

void TestPrinterSink::lettersAreTenPoints()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reading.pdf"));
    ReadingState state = fixedReading(DeckMode::MajorArcana22, 4);
    {
        PrinterSink paper(pdfPrinter(path));
        QVERIFY(printReading(state, true, paper));
    }
    // pdftotext's word boxes are as high as the face's ascent and descent: 10 points of the
    // printer's default face.
    QPrinter reference(QPrinter::HighResolution);
    QFont font = QGuiApplication::font();
    font.setPointSizeF(10);
    // Font height in device pixels times 72 divided by the printer's resolution gives points. The
    // 9-point height must be more than 0.8 points smaller than the 10-point one, so that the 0.3
    // tolerance below cannot mistake one size for the other.
    const double expected = QFontMetricsF(font, &reference).height() * 72 / reference.resolution();
    font.setPointSizeF(9);
    const double nineMinusTen =
        QFontMetricsF(font, &reference).height() * 72 / reference.resolution() - expected;
    QVERIFY(nineMinusTen < -0.8);

    const QString boxes = pdftotext({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                       "yMax=\"([0-9.]+)\">"));
    int words = 0;
    for (const QRegularExpressionMatch &m : word.globalMatch(boxes)) {
        // Word box height is yMax minus yMin, in points as `pdftotext` measures them.
        const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
        QVERIFY2(qAbs(height - expected) < 0.3,
                 qPrintable(QStringLiteral("%1 against %2").arg(height).arg(expected)));
        ++words;
    }
    // Requires a real number of matched words, so an empty or failed `pdftotext` run cannot pass
    // the loop vacuously.
    QVERIFY(words > 20);
}

void TestPrinterSink::unstartableDocumentStopsReading()
{
    ReadingState state = fixedReading(DeckMode::MajorArcana22, 6);
    const ReadingState before = state;
    // The folder does not exist, so the painter cannot open the file and the first printed line is
    // refused.
    const QString path = QStringLiteral("/nonexistent-sorel-folder/reading.pdf");
    PrinterSink paper(pdfPrinter(path));
    RecordingSink tee(&paper);
    // `QTest` fails on an unexpected warning, so the painter's failure message must be declared as
    // expected.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!printReading(state, true, tee));
    // Only the font size call was recorded: `setFontSize` succeeded, the first `printLine` was
    // refused, and `callsAfterRefusal` being zero shows `printReading` stopped right there.
    QCOMPARE(tee.calls, QStringList{RecordingSink::fontCall(10)});
    QCOMPARE(tee.callsAfterRefusal, 0);
    QCOMPARE(state.currentCard, before.currentCard);
    QCOMPARE(state.currentOrientation, before.currentOrientation);
    QCOMPARE(state.currentHouse, before.currentHouse);
    QVERIFY(!QFile::exists(path));
}

void TestPrinterSink::noDefaultPrinterIsSilent()
{
    ReadingState state = fixedReading(DeckMode::FullDeck78, 2);
    const ReadingState before = state;
    // With `CUPS_SERVER` pointing at a missing socket (set in `main`), this sink refuses every
    // call, so the tee records nothing at all.
    const std::unique_ptr<PrintSink> printer = makeDefaultPrinterSink();
    RecordingSink tee(printer.get());
    QVERIFY(!printReading(state, true, tee));
    QVERIFY(tee.calls.isEmpty());
    QCOMPARE(tee.callsAfterRefusal, 0);
    QCOMPARE(state.currentCard, before.currentCard);
    QCOMPARE(state.currentHouse, before.currentHouse);
}

void TestPrinterSink::unfinishedDocumentKeepsSentLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reading.pdf"));
    {
        // The scope ends without any finishing call, so the sink's destructor alone must leave a
        // readable two-page PDF holding both lines, split where `newPage` was called.
        PrinterSink paper(pdfPrinter(path));
        QVERIFY(paper.setFontSize(10));
        QVERIFY(paper.printLine(QStringLiteral("Your Daily Horoscope")));
        QVERIFY(paper.newPage());
        QVERIFY(paper.printLine(QStringLiteral("THE FOLLOWING DESCRIBES THE QUERENT")));
    }
    QCOMPARE(pdfPages(path), (QList<QStringList>{{"Your Daily Horoscope"},
                                                 {"THE FOLLOWING DESCRIBES THE QUERENT"}}));
}

void TestPrinterSink::exportedPagesAreFramed_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<bool>("fullDeck");
    QTest::newRow("zodiac, 22 cards") << 6 << false;
    QTest::newRow("celtic cross, 78 cards") << 2 << true;
}

void TestPrinterSink::exportedPagesAreFramed()
{
    QFETCH(int, spread);
    QFETCH(bool, fullDeck);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.pdf"));
    const ReadingState state =
        fixedReading(fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread);
    // The frame fixes the time and question, so the header line printed on each page can be
    // compared with an exact formatted string.
    const PageFrame frame = pageFrameFor(QDateTime(QDate(2026, 5, 17), QTime(21, 4)),
                                         QStringLiteral("Where will the summer take me?"));
    QVERIFY(exportReadingPdf(state, true, frame, path));

    RecordingSink recorder;
    // `printReading` needs a non-const state, and `state` is const, so the expected lines come
    // from printing a copy into a plain recorder.
    ReadingState copy = state;
    QVERIFY(printReading(copy, true, recorder));
    QStringList expectedLines;
    for (const QStringList &page : readablePages(recorder.pages()))
        expectedLines << page;

    const QList<QStringList> pages = pdfPages(path);
    // The header and footer take room on each page, so the reading may spill onto more pages than
    // the recorder saw. For that reason only the lines joined across pages are compared, not the
    // page breaks.
    QVERIFY(pages.size() >= recorder.pages().size());
    QStringList printedLines;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QStringList &page = pages[i];
        // Each page needs more than the three header lines and the page number, that is, at least
        // one line of the reading.
        QVERIFY(page.size() > 4);
        // pdftotext reads the date at the right after the question.
        QCOMPARE(page.mid(0, 3), QStringList({programName(), frame.question,
                                              QStringLiteral("17 May 2026, 21:04")}));
        QCOMPARE(page.last(), QString::number(i + 1));
        // Drops the three header lines and the trailing page number, keeping only the reading's
        // lines.
        printedLines << page.mid(3, page.size() - 4);
    }
    QCOMPARE(printedLines, expectedLines);

    // Every word lies inside the 15 mm margins (in points, as pdftotext measures).
    const QString boxes = pdftotext({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression pageSize(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    const QRegularExpressionMatch size = pageSize.match(boxes);
    QVERIFY(size.hasMatch());
    const double width = size.captured(1).toDouble();
    const double height = size.captured(2).toDouble();
    // 15 mm is 15 / 25.4 × 72 ≈ 42.52 points. The 0.5-point allowance takes it to about 42.02,
    // which absorbs rounding in the word boxes.
    const double margin = 15 / 25.4 * 72 - 0.5;
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">"));
    int words = 0;
    for (const QRegularExpressionMatch &m : word.globalMatch(boxes)) {
        QVERIFY(m.captured(1).toDouble() >= margin);
        QVERIFY(m.captured(2).toDouble() >= margin);
        QVERIFY(m.captured(3).toDouble() <= width - margin);
        QVERIFY(m.captured(4).toDouble() <= height - margin);
        ++words;
    }
    // Over 100 words makes sure the margin checks ran over real text on every exported page.
    QVERIFY(words > 100);
}

void TestPrinterSink::textExportHoldsHeaderAndLines()
{
    const ReadingState state = fixedReading(DeckMode::FullDeck78, 9);
    const PageFrame frame = pageFrameFor(QDateTime(QDate(2026, 1, 2), QTime(8, 30)),
                                         QStringLiteral("  Should I\nsign? "));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    QVERIFY(exportReadingText(state, false, frame, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file ends with a newline, so the split leaves a final empty element, matched by the
    // empty string appended at the end of `expected`.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    RecordingSink recorder;
    ReadingState copy = state;
    QVERIFY(printReading(copy, false, recorder));
    // The text header is the program name, the formatted time, the prefixed question and a blank
    // line. After it, pages follow one another with one blank line between them.
    QStringList expected{programName(), QStringLiteral("2 January 2026, 08:30"),
                         QStringLiteral("Question: Should I sign?"), QString()};
    const QList<QStringList> pages = recorder.pages();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            expected << QString();
        expected << pages[i];
    }
    expected << QString();
    QCOMPARE(lines, expected);
}

void TestPrinterSink::exportsEndWithTheNote_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("pdf") << true;
    QTest::newRow("text") << false;
}

void TestPrinterSink::exportsEndWithTheNote()
{
    QFETCH(bool, pdf);
    const ReadingState state = fixedReading(DeckMode::MajorArcana22, 5);
    const PageFrame frame =
        pageFrameFor(QDateTime(QDate(2026, 4, 9), QTime(19, 0)), QStringLiteral("Which road?"));
    const QString note = QStringLiteral("The Star again.\nWait for spring, then go north.");
    QTemporaryDir dir;
    const QString path =
        dir.filePath(pdf ? QStringLiteral("noted.pdf") : QStringLiteral("noted.txt"));
    QVERIFY(pdf ? exportReadingPdf(state, true, frame, path, note)
                : exportReadingText(state, true, frame, path, note));
    QStringList lines;
    if (pdf) {
        for (const QStringList &page : pdfPages(path))
            lines << page;
        // Unlike the text export, each PDF page ends with its page number, so the last one is
        // dropped before looking for the note.
        lines.removeLast(); // the page number
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // `trimmed` removes the final newline so the last split element is the note's last line,
        // not an empty string.
        lines = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
    }
    QVERIFY(lines.size() > 3);
    QCOMPARE(lines.mid(lines.size() - 3),
             QStringList({"Note:", "The Star again.", "Wait for spring, then go north."}));
}

void TestPrinterSink::textExportShowsControlCharacters()
{
    const ReadingState state = fixedReading(DeckMode::MajorArcana22, 4);
    // Mixes C0 controls, DEL, NUL and U+0085 into one string. The same text is used as both the
    // question and the note, so the header and the note body are both checked.
    const QString question = QStringLiteral("bell ") + QChar(0x07) + QStringLiteral(" escape ") +
                             QChar(0x1b) + QStringLiteral("[31m delete ") + QChar(0x7f) +
                             QStringLiteral(" nothing ") + QChar(0) + QStringLiteral(" next ") +
                             QChar(0x85);
    const PageFrame frame = pageFrameFor(QDateTime(QDate(2026, 4, 9), QTime(19, 0)), question);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("controls.txt"));
    QVERIFY(exportReadingText(state, false, frame, path, question));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Only tab and newline may appear below 0x20 in the written bytes.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        QVERIFY2(byte >= 0x20 || byte == '\n' || byte == '\t',
                 qPrintable(QStringLiteral("byte %1 at %2").arg(byte).arg(i)));
        QVERIFY(byte != 0x7f);
        // U+0080 to U+009F in UTF-8
        QVERIFY(!(byte == 0xc2 && i + 1 < bytes.size() &&
                  static_cast<unsigned char>(bytes[i + 1]) < 0xa0));
    }
    const QString text = QString::fromUtf8(bytes);
    // In the note, each control is written as a symbol from the Unicode Control Pictures block,
    // while U+0085 becomes the replacement character U+FFFD.
    const QString shown = QStringLiteral("bell \u2407 escape \u241b[31m delete \u2421 nothing "
                                         "\u2400 next \ufffd");
    QVERIFY(text.contains(QStringLiteral("\nNote:\n") + shown + QLatin1Char('\n')));
    // The header's question is simplified, and U+0085 counts as a blank there.
    QVERIFY(text.contains(QStringLiteral("\nQuestion: ") + shown.chopped(2) + QLatin1Char('\n')));
}

void TestPrinterSink::exportThatCannotBeWrittenKeepsOldFile_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("pdf") << true;
    QTest::newRow("text") << false;
}

void TestPrinterSink::exportThatCannotBeWrittenKeepsOldFile()
{
    QFETCH(bool, pdf);
    const ReadingState state = fixedReading(DeckMode::FullDeck78, 2);
    const PageFrame frame =
        pageFrameFor(QDateTime(QDate(2026, 4, 9), QTime(19, 0)), QStringLiteral("Full?"));
    QTemporaryDir dir;
    const QString path = dir.filePath(pdf ? QStringLiteral("old.pdf") : QStringLiteral("old.txt"));
    // 24 bytes repeated 200 times makes 4800 bytes, written before any size limit applies. That is
    // more than the 2048-byte limit, so an identical file afterwards cannot have been partly
    // rewritten.
    const QByteArray old = QByteArray("the export of last week\n").repeated(200);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // The folder and temporary-directory listings are taken before the export, so leftover partial
    // or temporary files can be detected afterwards.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    const QStringList temporary =
        QDir::temp().entryList({QStringLiteral("sorel-export-*")}, QDir::Files);

    testing::FileSizeLimit full(2048);
    // `holds` must confirm the limit is in force, or a successful write would not test the failure
    // path.
    QVERIFY(full.holds());
    const bool written = pdf ? exportReadingPdf(state, true, frame, path, QStringLiteral("note"))
                             : exportReadingText(state, true, frame, path, QStringLiteral("note"));
    // The limit is lifted right after the export, so the checks and the second export below run
    // without it.
    full.lift();

    QVERIFY(!written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    QCOMPARE(QDir::temp().entryList({QStringLiteral("sorel-export-*")}, QDir::Files), temporary);

    // With room again the same export replaces the file.
    QVERIFY(pdf ? exportReadingPdf(state, true, frame, path, QStringLiteral("note"))
                : exportReadingText(state, true, frame, path, QStringLiteral("note")));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A successful replacement starts with the PDF header or, for text, with the program name that
    // opens the text header.
    QVERIFY(file.readAll().startsWith(pdf ? "%PDF" : programName().toUtf8()));
}

void TestPrinterSink::incompletePdfIsRecognised()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("whole.pdf"));
    QVERIFY(exportReadingPdf(fixedReading(DeckMode::MajorArcana22, 4), true,
                             pageFrameFor(QDateTime::currentDateTime(), QString()), path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    QVERIFY(isCompletePdf(whole));
    // Cutting the file in half loses its end, so it is not complete. An empty array is not
    // complete either.
    QVERIFY(!isCompletePdf(whole.left(whole.size() / 2)));
    QVERIFY(!isCompletePdf(QByteArray()));
    // A piece missing in the middle: the end is there, but the table is not where it says.
    QByteArray gap = whole;
    // Removing 4096 bytes a third of the way in keeps the end intact but shifts every byte after
    // the gap.
    gap.remove(whole.size() / 3, 4096);
    QVERIFY(!isCompletePdf(gap));
}

int main(int argc, char *argv[])
{
    // No print server answers here, so the system has no default printer.
    qputenv("CUPS_SERVER", "/nonexistent-sorel-folder/cups.sock");
    // The environment variable is set before the application object exists, so print support never
    // sees a working server. `QGuiApplication` rather than a bare core application is needed for
    // fonts, font metrics and `QPrinter`.
    QGuiApplication app(argc, argv);
    TestPrinterSink test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printersink.moc"
