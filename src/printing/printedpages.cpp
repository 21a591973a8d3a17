#include "printing/printedpages.h"

#include "core/fontfamilies.h"
#include "core/log.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#ifdef SOREL_HAVE_CUPS
#include "core/systemlibrary.h"

#include <cups/cups.h>
#endif

namespace sorel {

namespace {

constexpr double kFramePoints = 8;

QFont fontOf(double points)
{
    QFont font(fontFamily(FontRole::Sans));
    font.setPointSizeF(points);
    return font;
}

// The reading as one document of the page's width, its pages as high as the frame leaves.
void fillDocument(QTextDocument &document, const PrintedReading &reading)
{
    QTextCursor cursor(&document);
    bool first = true;
    for (const PrintedParagraph &paragraph : reading) {
        QTextBlockFormat format;
        if (paragraph.startsPage)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(paragraph.text);
        first = false;
    }
}

// Draws the frame of page `number`.
void drawFrame(QPainter &painter, const PageFrame &frame, const QRectF &page, int number)
{
    painter.save();
    painter.setFont(fontOf(kFramePoints));
    const QFontMetricsF metrics = painter.fontMetrics();
    const qreal line = metrics.lineSpacing();
    // First line: the program on the left, the date on the right; then the question.
    painter.drawText(QPointF(page.left(), page.top() + metrics.ascent()), frame.program);
    painter.drawText(QPointF(page.right() - metrics.horizontalAdvance(frame.date),
                             page.top() + metrics.ascent()),
                     frame.date);
    qreal y = page.top() + line;
    if (!frame.question.isEmpty()) {
        painter.drawText(QRectF(page.left(), y, page.width(), line),
                         Qt::AlignLeft | Qt::TextSingleLine,
                         metrics.elidedText(frame.question, Qt::ElideRight, page.width()));
        y += line;
    }
    const qreal gap = line / 2;
    painter.drawLine(QPointF(page.left(), y + gap / 2), QPointF(page.right(), y + gap / 2));
    const QString pageNumber = QString::number(number);
    painter.drawText(QPointF(page.center().x() - metrics.horizontalAdvance(pageNumber) / 2,
                             page.bottom() - metrics.descent()),
                     pageNumber);
    painter.restore();
}

// Where the reading's lines go on a page: under the frame's header and its rule, above the
// page number.
QRectF bodyOf(QPainter &painter, const PageFrame &frame, const QRectF &page)
{
    QFont font = fontOf(kFramePoints);
    const QFontMetricsF metrics(font, painter.device());
    const qreal line = metrics.lineSpacing();
    const qreal y = page.top() + line * (frame.question.isEmpty() ? 1 : 2) + line / 2;
    return QRectF(page.left(), y, page.width(), page.bottom() - line - line / 2 - y);
}

#ifdef SOREL_HAVE_CUPS
// The functions of CUPS asked here. The library is loaded when the program first prints, not
// linked: it and the libraries it brings (encryption, Kerberos, service discovery) are not
// needed before.
struct Cups {
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
};

// The functions, loaded on the first call; null when the library cannot be loaded.
const Cups *loadCups()
{
    static const Cups *const loaded = []() -> const Cups * {
        static SystemLibrary library("libcups.so.2");
        static Cups functions;
        const bool all = library.resolve(functions.getNamedDest, "cupsGetNamedDest") &&
                         library.resolve(functions.getOption, "cupsGetOption") &&
                         library.resolve(functions.freeDests, "cupsFreeDests");
        return all ? &functions : nullptr;
    }();
    return loaded;
}
#endif

// Qt hands the finished document to CUPS without looking at the answer, so a queue that turns
// jobs away would lose the reading without a word: ask the queue first. Without CUPS to ask,
// the queue is taken at its word.
bool acceptsJobs(const QPrinterInfo &info)
{
    if (info.state() == QPrinter::Error)
        return false;
#ifdef SOREL_HAVE_CUPS
    const Cups *cups = loadCups();
    if (!cups)
        return true;
    cups_dest_t *dest = cups->getNamedDest(CUPS_HTTP_DEFAULT,
                                           info.printerName().toLocal8Bit().constData(), nullptr);
    if (!dest)
        return false;
    const char *accepting =
        cups->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = !accepting || qstrcmp(accepting, "false") != 0;
    cups->freeDests(1, dest);
    return accepts;
#else
    return true;
#endif
}

QString documentName()
{
    return QCoreApplication::translate("sorel::PrintedPages", "Tarot Reading");
}

} // namespace

bool paintReading(const PrintedReading &reading, const PageFrame &frame, QPrinter &printer)
{
    const double margin = frame.marginMillimetres;
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer) || printer.printerState() == QPrinter::Error) {
        qCWarning(tarotLog) << "The printer cannot start the reading";
        return false;
    }
    const QRectF page(0, 0, printer.width(), printer.height());
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(fontOf(kPrintedPoints));
    document.setDocumentMargin(0);
    fillDocument(document, reading);
    // The frame tells where the lines go; it is the same on every page.
    const QRectF body = bodyOf(painter, frame, page);
    document.setPageSize(body.size());

    int first = 1;
    int last = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, std::max(printer.toPage(), printer.fromPage()));
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool started = false;
    for (int copy = 0; copy < copies; ++copy) {
        for (int number = first; number <= last; ++number) {
            if (started && !printer.newPage()) {
                qCWarning(tarotLog) << "The printer cannot start page" << number;
                return false;
            }
            started = true;
            drawFrame(painter, frame, page, number);
            const int index = number - 1;
            painter.save();
            painter.translate(body.left(), body.top() - index * body.height());
            document.drawContents(&painter,
                                  QRectF(0, index * body.height(), body.width(), body.height()));
            painter.restore();
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        qCWarning(tarotLog) << "The printer did not take the whole reading";
        return false;
    }
    return true;
}

bool acceptsJobs(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return true;
    const QPrinterInfo info(printer);
    return !info.isNull() && acceptsJobs(info);
}

std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        qCWarning(tarotLog) << "There is no default printer";
        return nullptr;
    }
    if (!acceptsJobs(info)) {
        qCWarning(tarotLog) << "The printer" << info.printerName() << "is not accepting jobs";
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(documentName());
    return printer;
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setDocName(documentName());
    return printer;
}

} // namespace sorel
