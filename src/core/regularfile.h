#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sorel {

// The whole content of a file the user may have replaced, read only when it is a plain file on
// disk (never a pipe, device or folder, which could block or never end) and no larger than
// `maxBytes`. Nothing when it is missing, of another kind, too large or unreadable. A relative
// path is read from the program's runtime folder (runtimefolder.h).
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

// A descriptor for reading the same kind of file as it is streamed, -1 when it is missing or
// of another kind. The caller closes it.
int openRegularFile(const QString &path);

} // namespace sorel
