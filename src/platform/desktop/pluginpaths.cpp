#include "platform/desktop/pluginpaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace sorel {

namespace {

QString programFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
        .absolutePath();
}

} // namespace

void keepProgramFolderOutOfPluginPaths()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::removeLibraryPath(QCoreApplication::applicationDirPath());
        QCoreApplication::removeLibraryPath(programFolder());
        return;
    }
    // Before the application exists Qt does not know the program's folder yet, and adds it
    // while the application is made. What it does keep is the list of paths changed by hand
    // before that, which it replays on top of its own list: a path removed by hand stays
    // removed. So the folder is made known through the plugin path variable, removed by hand,
    // and the variable put back as it was.
    const QString folder = programFolder();
    if (folder.isEmpty())
        return;
    const QByteArray before = qgetenv("QT_PLUGIN_PATH");
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(folder));
    QStringList paths = QCoreApplication::libraryPaths();
    paths.removeAll(folder);
    QCoreApplication::setLibraryPaths(paths);
    if (before.isNull())
        qunsetenv("QT_PLUGIN_PATH");
    else
        qputenv("QT_PLUGIN_PATH", before);
}

} // namespace sorel
