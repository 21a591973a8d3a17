#include "core/fontfamilies.h"
#include "filesizelimit.h"
#include "fixedreading.h"
#include "paperwords.h"
#include "printing/printedpages.h"
#include "printing/readingexport.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;
using sorel::testing::fixedReading;
using sorel::testing::wordsOf;
using sorel::testing::wordsOnPaper;

namespace {

QString pdftotext(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(SOREL_PDFTOTEXT), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words on each page of a PDF, read line by line as they stand on the paper.
QList<QStringList> pdfWords(const QString &path)
{
    QStringList pages =
        pdftotext({QStringLiteral("-layout"), path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> result;
    for (const QString &page : pages)
        result << wordsOf(page);
    return result;
}

struct Box {
    double left, top, right, bottom;
};

std::vector<Box> wordBoxes(const QString &path, double *pageWidth, double *pageHeight)
{
    const QString boxes = pdftotext({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression pageSize(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    const QRegularExpressionMatch size = pageSize.match(boxes);
    *pageWidth = size.captured(1).toDouble();
    *pageHeight = size.captured(2).toDouble();
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">"));
    std::vector<Box> result;
    for (const QRegularExpressionMatch &m : word.globalMatch(boxes))
        result.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4).toDouble()});
    return result;
}

} // namespace

class TestPrintedPages : public QObject {
    Q_OBJECT
  private slots:
    // Every word of a printed reading can be read back from the paper, page by page, under the
    // frame's program, date and question and over the page's number; the long paragraphs are
    // wrapped at the page's width, and nothing lies within 15 mm of the paper's edge. Mireva's
    // summary, when she gave one, closes the last page.
    void paperHoldsTheReading_data();
    void paperHoldsTheReading();
    // The reading's letters are set in 10 points.
    void lettersAreTenPoints();
    // A printer that cannot start the document fails the print and writes nothing.
    void unstartableDocumentFails();
    // Without a default printer there is nothing to print on.
    void noDefaultPrinter();
    // The plain-text export holds the header and one line for each paragraph, an empty line
    // where the paper starts a new page, and Mireva's summary at the end.
    void textExportHoldsHeaderAndParagraphs();
    // Printed and exported readings end with the reader's note.
    void exportsEndWithTheNote_data();
    void exportsEndWithTheNote();
    // The text export shows control characters by their symbols, never raw.
    void textExportShowsControlCharacters();
    // An export the disk cannot take whole leaves the file it would replace as it was, and
    // leaves nothing behind.
    void exportThatCannotBeWrittenKeepsOldFile_data();
    void exportThatCannotBeWrittenKeepsOldFile();
    // A PDF file cut short or with a piece missing is told from a whole one.
    void incompletePdfIsRecognised();
};

void TestPrintedPages::paperHoldsTheReading_data()
{
    QTest::addColumn<int>("spread");
    QTest::addColumn<bool>("fullDeck");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("pages");
    const QString summary =
        QStringLiteral("Let me look at the four cards you have turned as one reading. Cups lead "
                       "this reading. Theirs is the element of Water: feeling, love and what the "
                       "heart already knows. Two Queens appear together.");
    QTest::newRow("zodiac, 22 cards") << 6 << false << true << ""
                                      << "" << 5;
    QTest::newRow("zodiac, 78 cards, small")
        << 6 << true << false << "Where will the summer take me?"
        << "" << 5;
    QTest::newRow("celtic cross, 78 cards") << 2 << true << true << "Will it last?"
                                            << "" << 4;
    QTest::newRow("celtic cross, 78 cards, summed up")
        << 2 << true << true << "Will it last?" << summary << 4;
    QTest::newRow("daily horoscope") << 4 << false << false << ""
                                     << "" << 1;
}

void TestPrintedPages::paperHoldsTheReading()
{
    QFETCH(int, spread);
    QFETCH(bool, fullDeck);
    QFETCH(bool, large);
    QFETCH(QString, question);
    QFETCH(QString, summary);
    QFETCH(int, pages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("reading.pdf"));
    ReadingSnapshot reading =
        fixedReading(fullDeck ? DeckMode::FullDeck78 : DeckMode::MajorArcana22, spread, large);
    reading.laidAt = QDateTime(QDate(2026, 5, 17), QTime(21, 4));
    reading.question = question;
    reading.summary = summary;
    QVERIFY(exportReadingPdf(reading, path));

    const QList<QStringList> expected =
        wordsOnPaper(printedReading(reading), pageFrameFor(reading));
    QCOMPARE(expected.size(), pages);
    const QList<QStringList> paper = pdfWords(path);
    QCOMPARE(paper.size(), pages);
    for (qsizetype page = 0; page < pages; ++page)
        QCOMPARE(paper[page], expected[page]);
    // The summary closes the last page, before its number.
    if (!summary.isEmpty())
        QCOMPARE(paper.last().mid(paper.last().size() - 1 - wordsOf(summary).size()),
                 wordsOf(summary) << QString::number(pages));

    double width = 0, height = 0;
    const std::vector<Box> boxes = wordBoxes(path, &width, &height);
    QVERIFY(boxes.size() > 40);
    // In points, as pdftotext measures.
    const double margin = 15 / 25.4 * 72 - 0.5;
    double rightmost = 0;
    for (const Box &box : boxes) {
        QVERIFY(box.left >= margin && box.top >= margin);
        QVERIFY(box.right <= width - margin && box.bottom <= height - margin);
        rightmost = std::max(rightmost, box.right);
    }
    // The interpretations fill the lines out to the right margin.
    QVERIFY2(rightmost > width - margin - 72, qPrintable(QString::number(rightmost)));
}

void TestPrintedPages::lettersAreTenPoints()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reading.pdf"));
    QVERIFY(exportReadingPdf(fixedReading(DeckMode::MajorArcana22, 4), path));
    // pdftotext's word boxes are as high as the face's ascent and descent.
    QPrinter reference(QPrinter::HighResolution);
    QFont font(fontFamily(FontRole::Sans));
    auto heightAt = [&](double points) {
        font.setPointSizeF(points);
        return QFontMetricsF(font, &reference).height() * 72 / reference.resolution();
    };
    const double expected = heightAt(10);
    QVERIFY(heightAt(9) - expected < -0.8);
    double width = 0, height = 0;
    int words = 0;
    for (const Box &box : wordBoxes(path, &width, &height)) {
        // The frame's header and page number are smaller.
        if (box.bottom - box.top < expected - 1.5)
            continue;
        QVERIFY2(
            qAbs(box.bottom - box.top - expected) < 0.3,
            qPrintable(QStringLiteral("%1 against %2").arg(box.bottom - box.top).arg(expected)));
        ++words;
    }
    QVERIFY(words > 20);
}

void TestPrintedPages::unstartableDocumentFails()
{
    const QString path = QStringLiteral("/nonexistent-sorel-folder/reading.pdf");
    const std::unique_ptr<QPrinter> printer = pdfPrinter(path);
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    const ReadingSnapshot reading = fixedReading(DeckMode::MajorArcana22, 6);
    QVERIFY(!paintReading(printedReading(reading), pageFrameFor(reading), *printer));
    QVERIFY(!QFile::exists(path));
}

void TestPrintedPages::noDefaultPrinter()
{
    QVERIFY(!defaultPrinter());
}

void TestPrintedPages::textExportHoldsHeaderAndParagraphs()
{
    ReadingSnapshot reading = fixedReading(DeckMode::FullDeck78, 9, false);
    reading.laidAt = QDateTime(QDate(2026, 1, 2), QTime(8, 30));
    reading.question = QStringLiteral("  Should I\nsign? ");
    reading.summary = QStringLiteral("Let me look at the two cards you have turned as one "
                                     "reading. Every card lies upright.");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    QVERIFY(exportReadingText(reading, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    QStringList expected{programName(), QStringLiteral("2 January 2026, 08:30"),
                         QStringLiteral("Question: Should I sign?"), QString()};
    int pages = 1;
    for (const PrintedParagraph &paragraph : printedReading(reading)) {
        if (paragraph.startsPage) {
            expected << QString();
            ++pages;
        }
        expected << paragraph.text;
    }
    expected << QString();
    QCOMPARE(lines, expected);
    QCOMPARE(pages, 3);
    // The summary closes the text under its heading.
    QCOMPARE(lines.mid(lines.size() - 4), (QStringList{QStringLiteral("MIREVA SUMS UP:"), QString(),
                                                       reading.summary, QString()}));
}

void TestPrintedPages::exportsEndWithTheNote_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("pdf") << true;
    QTest::newRow("text") << false;
}

void TestPrintedPages::exportsEndWithTheNote()
{
    QFETCH(bool, pdf);
    ReadingSnapshot reading = fixedReading(DeckMode::MajorArcana22, 5);
    reading.laidAt = QDateTime(QDate(2026, 4, 9), QTime(19, 0));
    reading.question = QStringLiteral("Which road?");
    reading.note = QStringLiteral("The Star again.\nWait for spring, then go north.");
    QTemporaryDir dir;
    const QString path =
        dir.filePath(pdf ? QStringLiteral("noted.pdf") : QStringLiteral("noted.txt"));
    QVERIFY(pdf ? exportReadingPdf(reading, path) : exportReadingText(reading, path));
    QStringList words;
    if (pdf) {
        for (const QStringList &page : pdfWords(path))
            words << page;
        words.removeLast(); // the page number
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        words = wordsOf(QString::fromUtf8(file.readAll()));
    }
    QCOMPARE(words.mid(words.size() - 10),
             wordsOf(QStringLiteral("Note: The Star again. Wait for spring, then go north.")));
}

void TestPrintedPages::textExportShowsControlCharacters()
{
    ReadingSnapshot reading = fixedReading(DeckMode::MajorArcana22, 4, false);
    reading.laidAt = QDateTime(QDate(2026, 4, 9), QTime(19, 0));
    const QString question = QStringLiteral("bell ") + QChar(0x07) + QStringLiteral(" escape ") +
                             QChar(0x1b) + QStringLiteral("[31m delete ") + QChar(0x7f) +
                             QStringLiteral(" nothing ") + QChar(0) + QStringLiteral(" next ") +
                             QChar(0x85);
    reading.question = question;
    reading.note = question;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("controls.txt"));
    QVERIFY(exportReadingText(reading, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        QVERIFY2(byte >= 0x20 || byte == '\n' || byte == '\t',
                 qPrintable(QStringLiteral("byte %1 at %2").arg(byte).arg(i)));
        QVERIFY(byte != 0x7f);
        // U+0080 to U+009F in UTF-8
        QVERIFY(!(byte == 0xc2 && i + 1 < bytes.size() &&
                  static_cast<unsigned char>(bytes[i + 1]) < 0xa0));
    }
    const QString text = QString::fromUtf8(bytes);
    const QString shown = QStringLiteral("bell \u2407 escape \u241b[31m delete \u2421 nothing "
                                         "\u2400 next \ufffd");
    QVERIFY(text.contains(QStringLiteral("\nNote:\n") + shown + QLatin1Char('\n')));
    // The header's question is simplified, and U+0085 counts as a blank there.
    QVERIFY(text.contains(QStringLiteral("\nQuestion: ") + shown.chopped(2) + QLatin1Char('\n')));
}

void TestPrintedPages::exportThatCannotBeWrittenKeepsOldFile_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::newRow("pdf") << true;
    QTest::newRow("text") << false;
}

void TestPrintedPages::exportThatCannotBeWrittenKeepsOldFile()
{
    QFETCH(bool, pdf);
    ReadingSnapshot reading = fixedReading(DeckMode::FullDeck78, 2);
    reading.laidAt = QDateTime(QDate(2026, 4, 9), QTime(19, 0));
    reading.question = QStringLiteral("Full?");
    reading.note = QStringLiteral("note");
    QTemporaryDir dir;
    const QString path = dir.filePath(pdf ? QStringLiteral("old.pdf") : QStringLiteral("old.txt"));
    const QByteArray old = QByteArray("the export of last week\n").repeated(200);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    const QStringList temporary =
        QDir::temp().entryList({QStringLiteral("sorel-export-*")}, QDir::Files);

    testing::FileSizeLimit full(2048);
    QVERIFY(full.holds());
    const bool written = pdf ? exportReadingPdf(reading, path) : exportReadingText(reading, path);
    full.lift();

    QVERIFY(!written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    QCOMPARE(QDir::temp().entryList({QStringLiteral("sorel-export-*")}, QDir::Files), temporary);

    // With room again the same export replaces the file.
    QVERIFY(pdf ? exportReadingPdf(reading, path) : exportReadingText(reading, path));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(pdf ? "%PDF" : programName().toUtf8()));
}

void TestPrintedPages::incompletePdfIsRecognised()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("whole.pdf"));
    QVERIFY(exportReadingPdf(fixedReading(DeckMode::MajorArcana22, 4), path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    QVERIFY(isCompletePdf(whole));
    QVERIFY(!isCompletePdf(whole.left(whole.size() / 2)));
    QVERIFY(!isCompletePdf(QByteArray()));
    // A piece missing in the middle: the end is there, but the table is not where it says.
    QByteArray gap = whole;
    gap.remove(whole.size() / 3, 4096);
    QVERIFY(!isCompletePdf(gap));
}

int main(int argc, char *argv[])
{
    // No print server answers here, so the system has no default printer.
    qputenv("CUPS_SERVER", "/nonexistent-sorel-folder/cups.sock");
    QGuiApplication app(argc, argv);
    TestPrintedPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printedpages.moc"
