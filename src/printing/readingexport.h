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

// `text` with every control character but the line break and the tab replaced by a visible
// stand-in: the Unicode symbol for it (␇ for the bell, ␛ for escape, ␡ for delete, ␀ for
// nothing), or � for the rarer second set (U+0080 to U+009F).
QString visibleText(const QString &text);

// A printed reading as plain text: the frame's program, date and question at the top, then one
// line for each paragraph, with an empty line where the paper starts a new page. Control
// characters (which a terminal or editor would act on) are shown by their symbols instead.
QString readingText(const ReadingSnapshot &reading);

// The reading as the printer would get it, in a PDF file or as plain text. Both answer whether
// the whole file was written; when it was not, a file that was at `path` before is left as it
// was.
bool exportReadingPdf(const ReadingSnapshot &reading, const QString &path);
bool exportReadingText(const ReadingSnapshot &reading, const QString &path);

// Replaces the file at `path` with `bytes` only once they are all written: a write that fails
// (a full disk, a file too large) leaves an older file whole.
bool replaceFile(const QString &path, const QByteArray &bytes);
// A PDF file whose end is there and whose cross-reference table lies where its end says: a
// file cut short or with a piece missing is not.
bool isCompletePdf(const QByteArray &bytes);

} // namespace sorel
