#include "printing/readingexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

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

QString visibleText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        const char16_t code = c.unicode();
        if (code == u'\n' || code == u'\t')
            continue;
        if (code < 0x20)
            c = QChar(char16_t(0x2400 + code)); // the Control Pictures block: ␀ to ␟
        else if (code == 0x7f)
            c = QChar(char16_t(0x2421)); // ␡
        else if (code >= 0x80 && code < 0xa0)
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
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
    return visibleText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    // Written beside the target and renamed over it. Qt's QSaveFile renames even after a
    // write the disk refused (the refusal comes when its buffer is flushed while closing), so
    // every step is checked here and the new file given up at the first failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool isCompletePdf(const QByteArray &bytes)
{
    if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype start = bytes.lastIndexOf("startxref");
    if (start < 0)
        return false;
    bool ok = false;
    const QByteArray tail = bytes.mid(start + 9).trimmed();
    const qsizetype offset = tail.left(tail.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && offset > 0 && offset < start && bytes.mid(offset, 4) == "xref";
}

bool exportReadingPdf(const ReadingSnapshot &reading, const QString &path)
{
    // The printer writes its file as it goes and never says when the disk refused a part, so
    // it writes into a file of its own, which is checked whole before it replaces anything.
    QTemporaryFile draft(
        QDir(QDir::tempPath()).filePath(QStringLiteral("sorel-export-XXXXXX.pdf")));
    if (!draft.open())
        return false;
    draft.close();
    bool printed = false;
    {
        const std::unique_ptr<QPrinter> pdf = pdfPrinter(draft.fileName());
        printed = paintReading(printedReading(reading), pageFrameFor(reading), *pdf);
    }
    if (!printed || !draft.open())
        return false;
    const QByteArray bytes = draft.readAll();
    return isCompletePdf(bytes) && replaceFile(path, bytes);
}

bool exportReadingText(const ReadingSnapshot &reading, const QString &path)
{
    return replaceFile(path, readingText(reading).toUtf8());
}

} // namespace sorel
