#pragma once

#include "core/readingsession.h"
#include "printing/printedpages.h"

#include <QDateTime>

namespace sorel {

// The name at the head of every printed or exported page.
QString programName();

// The frame of the pages of a reading laid at `laidAt` for `question`.
PageFrame pageFrameFor(const QDateTime &laidAt, const QString &question);
PageFrame pageFrameFor(const ReadingSnapshot &reading);

// A printed reading as plain text: the frame's program, date and question at the top, then one
// line for each paragraph, with an empty line where the paper starts a new page.
QString readingText(const ReadingSnapshot &reading);

// The reading as the printer would get it, in a PDF file or as plain text. Both answer whether
// the whole file was written.
bool exportReadingPdf(const ReadingSnapshot &reading, const QString &path);
bool exportReadingText(const ReadingSnapshot &reading, const QString &path);

} // namespace sorel
