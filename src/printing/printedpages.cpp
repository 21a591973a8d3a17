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

// Draws the frame of page `number` and answers where the reading's lines may go on it.
QRectF drawFrame(QPainter &painter, const PageFrame &frame, const QRectF &page, int number)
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
    return QRectF(page.left(), y + gap, page.width(), page.bottom() - line - gap - (y + gap));
}

// Qt hands the finished document to CUPS without looking at the answer, so a queue that turns
// jobs away would lose the reading without a word: ask the queue first.
bool acceptsJobs(const QPrinterInfo &info)
{
    if (info.state() == QPrinter::Error)
        return false;
#ifdef SOREL_HAVE_CUPS
    cups_dest_t *dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, info.printerName().toLocal8Bit().constData(), nullptr);
    if (!dest)
        return false;
    const char *accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = !accepting || qstrcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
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

    // The first page's frame tells where the lines go; it is the same on every page.
    int number = 1;
    const QRectF body = drawFrame(painter, frame, page, number);
    document.setPageSize(body.size());
    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0) {
            if (!printer.newPage()) {
                qCWarning(tarotLog) << "The printer cannot start page" << index + 1;
                return false;
            }
            drawFrame(painter, frame, page, ++number);
        }
        painter.save();
        painter.translate(body.left(), body.top() - index * body.height());
        document.drawContents(&painter,
                              QRectF(0, index * body.height(), body.width(), body.height()));
        painter.restore();
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        qCWarning(tarotLog) << "The printer did not take the whole reading";
        return false;
    }
    return true;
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
