#pragma once

#include "printing/printedpages.h"

#include <QRegularExpression>
#include <QStringList>

namespace sorel::testing {

inline QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The words a reader finds on each printed page, in reading order line by line: the frame's
// program, date and question, the reading's paragraphs that fall on the page, the page number.
inline QList<QStringList> wordsOnPaper(const PrintedReading &reading, const PageFrame &frame)
{
    QList<QStringList> pages;
    auto startPage = [&] {
        pages << (wordsOf(frame.program) + wordsOf(frame.date) + wordsOf(frame.question));
    };
    startPage();
    for (const PrintedParagraph &paragraph : reading) {
        if (paragraph.startsPage) {
            pages.last() << QString::number(pages.size());
            startPage();
        }
        pages.last() << wordsOf(paragraph.text);
    }
    pages.last() << QString::number(pages.size());
    return pages;
}

} // namespace sorel::testing
