/*
 * Turns tab-separated text into checked data rows: tsvRows requires the exact header line, then
 * keeps only the rows with as many fields as the header has columns and reports the rest, while
 * readTextFile supplies the text, decoded as UTF-8.
 */
#include "core/tsv.h"

#include <QFile>

namespace sorel {

std::vector<TsvRow> tsvRows(const QString &text, const QString &header, QStringList *problems,
                            const QString &file)
{
    std::vector<TsvRow> result;
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline splits off one empty string; dropping it keeps that string from becoming a
    // one-field row.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != header) {
        *problems << QStringLiteral("%1: header is not \"%2\"").arg(file, header);
        return result;
    }
    // There is one more column than tabs, so a header with two tabs gives 3 columns.
    const qsizetype columns = header.count(QLatin1Char('\t')) + 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList fields = lines[i].split(QLatin1Char('\t'));
        if (fields.size() != columns) {
            *problems << QStringLiteral("%1:%2: %3 fields, expected %4")
                             .arg(file)
                             .arg(i + 1)
                             .arg(fields.size())
                             .arg(columns);
            continue;
        }
        result.push_back({static_cast<int>(i + 1), fields});
    }
    return result;
}

bool readTextFile(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace sorel
