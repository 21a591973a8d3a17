#include "printing/readingexport.h"

#include "printing/printersink.h"
#include "printing/printtables.h"
#include "printing/readingprinter.h"

#include <QCoreApplication>
#include <QDir>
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
    return visibleText((m_header + m_lines).join(QLatin1Char('\n')) + QLatin1Char('\n'));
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

namespace {

// Passes a printed reading on, and puts the reading's note after its last line.
class NotedSink : public PrintSink {
  public:
    NotedSink(PrintSink &paper, const QString &note) : m_paper(paper), m_note(note) {}
    bool setFontSize(double points) override { return m_paper.setFontSize(points); }
    bool printLine(const QString &text) override { return m_paper.printLine(text); }
    bool newPage() override { return m_paper.newPage(); }
    void setPageFrame(const PageFrame &frame) override { m_paper.setPageFrame(frame); }
    bool endDoc() override
    {
        if (!m_note.trimmed().isEmpty()) {
            if (!m_paper.printLine(QString()) ||
                !m_paper.printLine(QCoreApplication::translate("sorel::TextSink", "Note:")))
                return false;
            for (const QString &paragraph : visibleText(m_note).split(QLatin1Char('\n')))
                for (const QString &line : breakAtBlanks(paragraph, PrintTables::kTextWidth))
                    if (!m_paper.printLine(line))
                        return false;
        }
        return m_paper.endDoc();
    }

  private:
    PrintSink &m_paper;
    const QString m_note;
};

} // namespace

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

bool exportReadingPdf(ReadingState state, bool largeLayout, const PageFrame &frame,
                      const QString &path, const QString &note)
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
        const std::unique_ptr<PrintSink> pdf = makePdfSink(draft.fileName());
        pdf->setPageFrame(frame);
        NotedSink noted(*pdf, note);
        printed = printReading(state, largeLayout, noted);
    }
    if (!printed || !draft.open())
        return false;
    const QByteArray bytes = draft.readAll();
    return isCompletePdf(bytes) && replaceFile(path, bytes);
}

QString readingText(ReadingState state, bool largeLayout, const PageFrame &frame,
                    const QString &note)
{
    TextSink sink;
    sink.setPageFrame(frame);
    NotedSink noted(sink, note);
    printReading(state, largeLayout, noted);
    return sink.text();
}

bool exportReadingText(const ReadingState &state, bool largeLayout, const PageFrame &frame,
                       const QString &path, const QString &note)
{
    return replaceFile(path, readingText(state, largeLayout, frame, note).toUtf8());
}

} // namespace sorel
