/*
 * Implements the print sink by painting with a QPainter onto a QPrinter and opens the document
 * lazily. The first printLine or newPage calls begin. begin applies the frame's margins, starts
 * the painter, draws the first page's frame and applies the stored font size. drawFrame sets
 * m_top, m_bottom and m_y, and printLine uses them to place each line and decide when to turn the
 * sheet. Once fail has set m_failed, begin, setFontSize and endDoc return false, and so do
 * printLine and newPage, which go through begin. The factories build the printer for the default
 * queue or a PDF file; the default queue is asked through CUPS when that is available.
 */
#include "printing/printersink.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#ifdef SOREL_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace sorel {

PrinterSink::PrinterSink(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer))
{
    // With a null printer the sink is failed from the start, so begin returns before m_printer is
    // ever dereferenced.
    m_failed = !m_printer;
}

PrinterSink::~PrinterSink()
{
    // The painter must let go of the printer before the printer goes.
    if (m_painter.isActive())
        m_painter.end();
}

bool PrinterSink::fail()
{
    m_failed = true;
    return false;
}

bool PrinterSink::begin()
{
    if (m_failed)
        return false;
    // begin runs on every line; once the painter is active it does nothing more.
    if (m_painter.isActive())
        return true;
    // Margins only take effect here, before the painter starts; a frame set later changes the
    // header of the next pages but not the margins.
    if (m_frame)
        m_printer->setPageMargins(QMarginsF(m_frame->marginMillimetres, m_frame->marginMillimetres,
                                            m_frame->marginMillimetres, m_frame->marginMillimetres),
                                  QPageLayout::Millimeter);
    if (!m_painter.begin(m_printer.get()) || m_printer->printerState() == QPrinter::Error)
        return fail();
    m_page = 1;
    drawFrame();
    applyFontSize();
    return true;
}

void PrinterSink::setPageFrame(const PageFrame &frame)
{
    m_frame = frame;
}

void PrinterSink::drawFrame()
{
    m_top = 0;
    // Without a frame the lines use the printer's full height and no header or number is drawn.
    m_bottom = m_printer->height();
    m_y = 0;
    if (!m_frame)
        return;
    const QFont linesFont = m_painter.font();
    QFont small = linesFont;
    // The header is drawn in 8 points and the lines' font is put back at the end, so the header
    // size never leaks into the printed lines.
    small.setPointSizeF(8);
    m_painter.setFont(small);
    const QFontMetricsF metrics = m_painter.fontMetrics();
    const qreal width = m_printer->width();
    const qreal line = metrics.lineSpacing();
    // First line: the program on the left, the date on the right; then the question.
    m_painter.drawText(QPointF(0, metrics.ascent()), m_frame->program);
    m_painter.drawText(QPointF(width - metrics.horizontalAdvance(m_frame->date), metrics.ascent()),
                       m_frame->date);
    qreal y = line;
    if (!m_frame->question.isEmpty()) {
        m_painter.drawText(QRectF(0, y, width, line), Qt::AlignLeft | Qt::TextSingleLine,
                           metrics.elidedText(m_frame->question, Qt::ElideRight, width));
        y += line;
    }
    // The rule sits in the middle of a half-line gap: with a line spacing of 40 and a question, y
    // is 80, the rule is at 90 and lines start at 100.
    const qreal gap = line / 2;
    m_painter.drawLine(QPointF(0, y + gap / 2), QPointF(width, y + gap / 2));
    m_top = y + gap;
    const QString number = QString::number(m_page);
    m_painter.drawText(QPointF((width - metrics.horizontalAdvance(number)) / 2,
                               m_printer->height() - metrics.descent()),
                       number);
    // Room for the page number at the foot: one header line spacing plus the gap above it.
    m_bottom = m_printer->height() - line - gap;
    m_y = m_top;
    m_painter.setFont(linesFont);
}

bool PrinterSink::startNextPage()
{
    if (!m_printer->newPage())
        return fail();
    ++m_page;
    drawFrame();
    return true;
}

void PrinterSink::applyFontSize()
{
    if (m_fontPoints <= 0)
        return;
    QFont font = m_painter.font();
    font.setPointSizeF(m_fontPoints);
    m_painter.setFont(font);
}

bool PrinterSink::setFontSize(double points)
{
    if (m_failed)
        return false;
    m_fontPoints = points;
    if (m_painter.isActive())
        applyFontSize();
    return true;
}

bool PrinterSink::printLine(const QString &text)
{
    if (!begin())
        return false;
    const QFontMetricsF metrics = m_painter.fontMetrics();
    // The m_y > m_top test lets a line that is too tall for an empty page print anyway, instead of
    // turning sheets endlessly.
    if (m_y > m_top && m_y + metrics.lineSpacing() > m_bottom) {
        if (!startNextPage())
            return false;
    }
    if (!text.isEmpty())
        m_painter.drawText(QPointF(0, m_y + metrics.ascent()), text);
    m_y += metrics.lineSpacing();
    // The printer's state is checked after each line because drawText itself reports nothing.
    if (m_printer->printerState() == QPrinter::Error)
        return fail();
    return true;
}

bool PrinterSink::newPage()
{
    if (!begin())
        return false;
    return startNextPage();
}

bool PrinterSink::endDoc()
{
    if (m_failed)
        return false;
    if (!m_painter.isActive())
        return true; // nothing was printed, so there is no document to send
    if (!m_painter.end() || m_printer->printerState() == QPrinter::Error)
        return fail();
    return true;
}

namespace {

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
    // Only an explicit "false" turns the queue down; a destination without the option counts as
    // accepting.
    const bool accepts = !accepting || qstrcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    return accepts;
#else
    return true;
#endif
}

} // namespace

std::unique_ptr<PrintSink> makeDefaultPrinterSink()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || !acceptsJobs(info))
        return std::make_unique<PrinterSink>(nullptr);
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(QCoreApplication::translate("sorel::PrinterSink", "Tarot Reading"));
    return std::make_unique<PrinterSink>(std::move(printer));
}

std::unique_ptr<PrintSink> makePdfSink(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setDocName(QCoreApplication::translate("sorel::PrinterSink", "Tarot Reading"));
    return std::make_unique<PrinterSink>(std::move(printer));
}

} // namespace sorel
