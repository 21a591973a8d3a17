#pragma once

#include <QString>

namespace sorel {

// The four things a printed reading asks of a printer. Each call answers whether the printer
// took it; after a refusal the reading stops where it is and sends nothing more, not even the
// end of the document.
class PrintSink {
  public:
    virtual ~PrintSink() = default;

    // Applies to the lines printed from now on; the face stays the printer's own.
    virtual bool setFontSize(double points) = 0;
    // One line of text on the next line of the page; an empty text leaves the line empty.
    virtual bool printLine(const QString &text) = 0;
    virtual bool newPage() = 0;
    // Closes the document and hands it to the printer.
    virtual bool endDoc() = 0;
};

} // namespace sorel
