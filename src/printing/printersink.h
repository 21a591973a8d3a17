#pragma once

#include "printsink.h"

#include <QPainter>

#include <memory>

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

  private:
    bool begin();
    bool fail();
    void applyFontSize();

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    double m_fontPoints = 0; // 0 keeps the printer's default size
    qreal m_y = 0;
    bool m_failed = false;
};

// The system's default printer, chosen without a dialog. With no printer at all, or one that is
// stopped or not accepting jobs, the sink refuses everything, so a reading sent to it fails.
std::unique_ptr<PrintSink> makeDefaultPrinterSink();

} // namespace sorel
