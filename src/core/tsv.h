#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sorel {

// One data row of a tab-separated content file, with its line number for messages.
struct TsvRow {
    int line;
    QStringList fields;
};

// The data rows of a tab-separated text: the header must read `header` and is dropped; a row
// with another number of fields is reported in `problems` (naming `file`) and left out.
// Trailing blanks of a field are part of the text.
std::vector<TsvRow> tsvRows(const QString &text, const QString &header, QStringList *problems,
                            const QString &file);

// The whole of a UTF-8 text file; false when it cannot be read.
bool readTextFile(const QString &path, QString *text);

} // namespace sorel
