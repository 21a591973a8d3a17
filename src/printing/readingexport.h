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
// printed lines, with an empty line where the paper starts a new page.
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

// The reading in `state` (its last draw under its spread) as the printer would get it, in a
// PDF file or as plain text. `state` itself is left as it was. Both answer whether the whole
// file was written.
bool exportReadingPdf(ReadingState state, bool largeLayout, const PageFrame &frame,
                      const QString &path);
QString readingText(ReadingState state, bool largeLayout, const PageFrame &frame);
bool exportReadingText(const ReadingState &state, bool largeLayout, const PageFrame &frame,
                       const QString &path);

} // namespace sorel
