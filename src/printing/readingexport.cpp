#include "printing/readingexport.h"

#include "printing/printersink.h"
#include "printing/readingprinter.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace sorel {

QString programName()
{
    return QCoreApplication::translate("sorel::PageFrame",
                                       "Sorel Tarot \u2013 Orvanel \u2013 Mireva Edition");
}

PageFrame pageFrameFor(const QDateTime &laidAt, const QString &question)
{
    PageFrame frame;
    frame.program = programName();
    frame.date = laidAt.toLocalTime().toString(QStringLiteral("d MMMM yyyy, HH:mm"));
    frame.question = question.simplified();
    return frame;
}

bool TextSink::printLine(const QString &text)
{
    m_lines << text;
    return true;
}

bool TextSink::newPage()
{
    m_lines << QString();
    return true;
}

void TextSink::setPageFrame(const PageFrame &frame)
{
    m_header = {frame.program, frame.date};
    if (!frame.question.isEmpty())
        m_header
            << QCoreApplication::translate("sorel::TextSink", "Question: %1").arg(frame.question);
    m_header << QString();
}

QString TextSink::text() const
{
    return (m_header + m_lines).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool exportReadingPdf(ReadingState state, bool largeLayout, const PageFrame &frame,
                      const QString &path)
{
    const std::unique_ptr<PrintSink> pdf = makePdfSink(path);
    pdf->setPageFrame(frame);
    return printReading(state, largeLayout, *pdf);
}

QString readingText(ReadingState state, bool largeLayout, const PageFrame &frame)
{
    TextSink sink;
    sink.setPageFrame(frame);
    printReading(state, largeLayout, sink);
    return sink.text();
}

bool exportReadingText(const ReadingState &state, bool largeLayout, const PageFrame &frame,
                       const QString &path)
{
    // Written beside the target and renamed over it, so a failed export leaves an older file
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(readingText(state, largeLayout, frame).toUtf8());
    return file.commit();
}

} // namespace sorel
