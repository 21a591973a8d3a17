#pragma once

#include "printing/printsink.h"

#include <QPainter>

#include <memory>
#include <optional>

class QPrinter;

namespace sorel {

// Lines painted one under the other with the printer's default face, top to bottom of the
// printable area; a line that no longer fits starts the next sheet by itself. The document is
// opened by the first line.
class PrinterSink : public PrintSink {
  public:
    // A null printer stands for a system without one: every call is refused.
    explicit PrinterSink(std::unique_ptr<QPrinter> printer);
    // A document that was never ended goes to the printer with the lines it had: what was
    // sent stays sent, there is no way to call it back.
    ~PrinterSink() override;

    PrinterSink(const PrinterSink &) = delete;
    PrinterSink &operator=(const PrinterSink &) = delete;

    bool setFontSize(double points) override;
    bool printLine(const QString &text) override;
    bool newPage() override;
    bool endDoc() override;
    // Set before the first line: the page's margins, header and page number. Without a frame
    // the lines run over the whole printable area as the printer gives it.
    void setPageFrame(const PageFrame &frame) override;

  private:
    bool begin();
    // Header and page number of the page just started; the lines begin under the header.
    void drawFrame();
    bool startNextPage();
    bool fail();
    void applyFontSize();

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    double m_fontPoints = 0; // 0 keeps the printer's default size
    qreal m_y = 0;
    std::optional<PageFrame> m_frame;
    int m_page = 0;
    qreal m_top = 0;    // where the lines of a page begin
    qreal m_bottom = 0; // and where they must end
    bool m_failed = false;
};

// The system's default printer, chosen without a dialog. With no printer at all, or one that is
// stopped or not accepting jobs, the sink refuses everything, so a reading sent to it fails.
std::unique_ptr<PrintSink> makeDefaultPrinterSink();
// A PDF file at `path`, written when the document ends.
std::unique_ptr<PrintSink> makePdfSink(const QString &path);

} // namespace sorel
