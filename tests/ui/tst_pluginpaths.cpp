#include "platform/desktop/pluginpaths.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace sorel;

class TestPluginPaths : public QObject {
    Q_OBJECT
  private slots:
    // The program's folder is never searched for plugins, not even for the display plugin
    // that is loaded while the application is made; Qt's own plugin folder still is. Without
    // the guard Qt searches the folder: the control row shows it.
    void programFolderIsNotSearched_data();
    void programFolderIsNotSearched();
};

void TestPluginPaths::programFolderIsNotSearched_data()
{
    QTest::addColumn<bool>("guarded");
    QTest::newRow("guarded") << true;
    QTest::newRow("Qt's default, for comparison") << false;
}

void TestPluginPaths::programFolderIsNotSearched()
{
    QFETCH(bool, guarded);
    // A fresh process: the display plugin is loaded only once per process.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QT_PLUGIN_PATH"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--report"), guarded ? QStringLiteral("guarded") : QString()});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QString paths = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString log = QString::fromLocal8Bit(child.readAllStandardError());
    const QString folder = QCoreApplication::applicationDirPath();

    QVERIFY2(log.contains(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms"),
             qPrintable(log.left(2000)));
    QCOMPARE(log.contains(QLatin1Char('"') + folder + QStringLiteral("/platforms")), !guarded);
    QCOMPARE(paths.split(QLatin1Char('\n')).contains(folder), !guarded);
    QVERIFY(paths.split(QLatin1Char('\n')).contains(QLibraryInfo::path(QLibraryInfo::PluginsPath)));
}

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0) {
        const bool guarded = argc >= 3 && std::strcmp(argv[2], "guarded") == 0;
        if (guarded)
            keepProgramFolderOutOfPluginPaths();
        QApplication app(argc, argv);
        if (guarded)
            keepProgramFolderOutOfPluginPaths();
        std::fputs(qPrintable(QCoreApplication::libraryPaths().join(QLatin1Char('\n')) + '\n'),
                   stdout);
        return 0;
    }
    QApplication app(argc, argv);
    TestPluginPaths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pluginpaths.moc"
