/*
 * Keeps the runtime folder in one function-local static string: setRuntimeFolder stores it as a
 * cleaned absolute path, and runtimeFilePath joins bare names onto it. findRuntimeFolder only
 * works out which folder to use and stores nothing.
 */
#include "core/runtimefolder.h"

#include <QDir>
#include <QFileInfo>

namespace sorel {

namespace {

// The string lives inside a function, so it is built on first use, whichever caller reaches it
// first.
QString &folder()
{
    static QString value;
    return value;
}

} // namespace

QString runtimeFolder()
{
    return folder();
}

void setRuntimeFolder(const QString &path)
{
    folder() = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

QString runtimeFilePath(const QString &name)
{
    if (name.isEmpty() || folder().isEmpty() || QDir::isAbsolutePath(name))
        return name;
    // With the folder "/opt/sorel" and the name "chars/Corvina.acs", this gives
    // "/opt/sorel/chars/Corvina.acs".
    return QDir(folder()).filePath(name);
}

QString findRuntimeFolder(const QString &programFolder, const QString &installedDataFolder,
                          const QString &namedByHand)
{
    // A folder named by hand wins even when it does not exist; only the installed folder is
    // checked to be a directory.
    if (!namedByHand.isEmpty())
        return QDir::cleanPath(QDir(namedByHand).absolutePath());
    const QDir program(programFolder);
    if (!installedDataFolder.isEmpty()) {
        const QString installed = QDir::cleanPath(program.absoluteFilePath(installedDataFolder));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QDir::cleanPath(program.absolutePath());
}

} // namespace sorel
