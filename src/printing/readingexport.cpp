#include "printing/readingexport.h"

#include <QCoreApplication>
#include <QPrinter>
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

PageFrame pageFrameFor(const ReadingSnapshot &reading)
{
    return pageFrameFor(reading.laidAt.isValid() ? reading.laidAt : QDateTime::currentDateTime(),
                        reading.question);
}

QString readingText(const ReadingSnapshot &reading)
{
    const PageFrame frame = pageFrameFor(reading);
    QStringList lines{frame.program, frame.date};
    if (!frame.question.isEmpty())
        lines
            << QCoreApplication::translate("sorel::TextExport", "Question: %1").arg(frame.question);
    lines << QString();
    for (const PrintedParagraph &paragraph : printedReading(reading)) {
        if (paragraph.startsPage)
            lines << QString();
        lines << paragraph.text;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool exportReadingPdf(const ReadingSnapshot &reading, const QString &path)
{
    const std::unique_ptr<QPrinter> pdf = pdfPrinter(path);
    return paintReading(printedReading(reading), pageFrameFor(reading), *pdf);
}

bool exportReadingText(const ReadingSnapshot &reading, const QString &path)
{
    // Written beside the target and renamed over it, so a failed export leaves an older file
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(readingText(reading).toUtf8());
    return file.commit();
}

} // namespace sorel
