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

} // namespace sorel
