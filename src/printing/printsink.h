#pragma once

#include <QString>

namespace sorel {

// What stands around the printed lines of a reading on every page: margins, a header with the
// program's name, the date and the question, and the page number at the foot.
struct PageFrame {
    QString program;
    QString date;
    QString question;
    double marginMillimetres = 15;
};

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
    // Puts the frame around every page from the first line on; a sink without pages of its own
    // leaves it out.
    virtual void setPageFrame(const PageFrame &) {}
};

} // namespace sorel
