#pragma once

#include "core/readingstate.h"
#include "printing/printsink.h"

#include <QDateTime>
#include <QStringList>

namespace sorel {

// The name at the head of every printed or exported page.
QString programName();

// The frame of the pages of a reading laid at `laidAt` for `question`.
PageFrame pageFrameFor(const QDateTime &laidAt, const QString &question);

// A printed reading as plain text: the frame's program, date and question at the top, then the
// printed lines, with an empty line where the paper starts a new page. Control characters
// (which a terminal or editor would act on) are shown by their symbols instead.
class TextSink : public PrintSink {
  public:
    bool setFontSize(double) override { return true; }
    bool printLine(const QString &text) override;
    bool newPage() override;
    bool endDoc() override { return true; }
    void setPageFrame(const PageFrame &frame) override;

    QString text() const;

  private:
    QStringList m_header;
    QStringList m_lines;
};

// `text` with every control character but the line break and the tab replaced by a visible
// stand-in: the Unicode symbol for it (␇ for the bell, ␛ for escape, ␡ for delete, ␀ for
// nothing), or � for the rarer second set (U+0080 to U+009F).
QString visibleText(const QString &text);

// The reading in `state` (its last draw under its spread) as the printer would get it, with
// the reading's `note` after it, in a PDF file or as plain text. `state` itself is left as it
// was. Both answer whether the whole file was written; when it was not, a file that was at
// `path` before is left as it was.
bool exportReadingPdf(ReadingState state, bool largeLayout, const PageFrame &frame,
                      const QString &path, const QString &note = QString());
QString readingText(ReadingState state, bool largeLayout, const PageFrame &frame,
                    const QString &note = QString());
bool exportReadingText(const ReadingState &state, bool largeLayout, const PageFrame &frame,
                       const QString &path, const QString &note = QString());

// Replaces the file at `path` with `bytes` only once they are all written: a write that fails
// (a full disk, a file too large) leaves an older file whole.
bool replaceFile(const QString &path, const QByteArray &bytes);
// A PDF file whose end is there and whose cross-reference table lies where its end says: a
// file cut short or with a piece missing is not.
bool isCompletePdf(const QByteArray &bytes);

} // namespace sorel
