#pragma once

#include "printing/printedreading.h"

#include <QString>

#include <memory>

class QPrinter;

namespace sorel {

// What stands around a printed reading on every page: margins, a header with the program's
// name, the date and the question, and the page number at the foot.
struct PageFrame {
    QString program;
    QString date;
    QString question;
    double marginMillimetres = 15;
};

// The size the reading is printed in.
inline constexpr double kPrintedPoints = 10;

// Lays the reading out on `printer`'s pages with the toolkit's text layout, each paragraph
// wrapped at the page's width, and paints every page with its frame: the pages the printer
// was asked for (all, or a range), as many copies as asked for where the printer does not make
// them itself. Returns false when the printer could not start, take a page or finish the
// document.
bool paintReading(const PrintedReading &reading, const PageFrame &frame, QPrinter &printer);

// Whether the printer would take a document now: a file always; a queue that is not stopped
// and accepts jobs.
bool acceptsJobs(const QPrinter &printer);

// The desktop's default printer; null when there is none, or it is stopped or not accepting
// jobs.
std::unique_ptr<QPrinter> defaultPrinter();
// A printer that writes a PDF file at `path`.
std::unique_ptr<QPrinter> pdfPrinter(const QString &path);

} // namespace sorel
