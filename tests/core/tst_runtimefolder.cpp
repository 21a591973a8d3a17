#include "core/regularfile.h"
#include "core/runtimefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestRuntimeFolder : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    // A folder named by hand comes first; then the installed data folder beside the program,
    // when it is a folder; then the program's own folder.
    void findsFolderInOrder_data();
    void findsFolderInOrder();
    // Once the folder is set, bare names are read from it whatever the current folder is; the
    // same name in the current folder is not read.
    void readsBareNamesFromRuntimeFolder_data();
    void readsBareNamesFromRuntimeFolder();
    // Before a folder is set, bare names are read from the current folder.
    void readsFromCurrentFolderUntilSet();
    // Absolute paths are read as they are.
    void leavesAbsolutePathsAlone();

  private:
    QTemporaryDir m_root;
    QString m_savedCurrent;
};

void TestRuntimeFolder::init()
{
    QVERIFY(m_root.isValid());
    m_savedCurrent = QDir::currentPath();
    const QDir root(m_root.path());
    for (const char *folder : {"usr/games", "usr/share/sorel-tarot/chars", "elsewhere", "start"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    QVERIFY(writeFile(root.filePath(QStringLiteral("usr/games/a-file")), "x"));
}

void TestRuntimeFolder::cleanup()
{
    setRuntimeFolder({});
    QDir::setCurrent(m_savedCurrent);
}

void TestRuntimeFolder::findsFolderInOrder_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("byHand");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed") << "../share/sorel-tarot"
                               << ""
                               << "usr/share/sorel-tarot";
    QTest::newRow("by hand over installed") << "../share/sorel-tarot"
                                            << "elsewhere"
                                            << "elsewhere";
    QTest::newRow("build tree: no installed folder") << "../share/nothing-here"
                                                     << ""
                                                     << "usr/games";
    QTest::newRow("installed name is a file") << "a-file"
                                              << ""
                                              << "usr/games";
    QTest::newRow("none named") << ""
                                << ""
                                << "usr/games";
}

void TestRuntimeFolder::findsFolderInOrder()
{
    QFETCH(QString, installed);
    QFETCH(QString, byHand);
    QFETCH(QString, expected);
    const QDir root(m_root.path());
    // A folder named by hand may be relative: to the folder the program was started in.
    QVERIFY(QDir::setCurrent(m_root.path()));
    QCOMPARE(findRuntimeFolder(root.filePath(QStringLiteral("usr/games")), installed, byHand),
             QDir::cleanPath(root.absoluteFilePath(expected)));
}

void TestRuntimeFolder::readsBareNamesFromRuntimeFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bare name") << "Deck.png";
    QTest::newRow("in a subfolder") << "chars/Corvina.acs";
}

void TestRuntimeFolder::readsBareNamesFromRuntimeFolder()
{
    QFETCH(QString, name);
    const QDir root(m_root.path());
    const QDir data(root.filePath(QStringLiteral("usr/share/sorel-tarot")));
    QVERIFY(writeFile(data.filePath(name), "installed"));
    QVERIFY(root.mkpath(QStringLiteral("start/chars")));
    QVERIFY(writeFile(root.filePath(QStringLiteral("start/") + name), "current"));
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("start"))));

    setRuntimeFolder(data.path());
    QCOMPARE(runtimeFilePath(name), data.filePath(name));
    const auto bytes = readRegularFile(name, 100);
    QVERIFY(bytes);
    QCOMPARE(*bytes, QByteArray("installed"));
    // Nothing is read from the current folder, even when the runtime folder lacks the file.
    QVERIFY(QFile::remove(data.filePath(name)));
    QVERIFY(!readRegularFile(name, 100));
}

void TestRuntimeFolder::readsFromCurrentFolderUntilSet()
{
    const QDir root(m_root.path());
    QVERIFY(writeFile(root.filePath(QStringLiteral("start/Deck.png")), "current"));
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("start"))));
    QCOMPARE(runtimeFilePath(QStringLiteral("Deck.png")), QStringLiteral("Deck.png"));
    const auto bytes = readRegularFile(QStringLiteral("Deck.png"), 100);
    QVERIFY(bytes);
    QCOMPARE(*bytes, QByteArray("current"));
}

void TestRuntimeFolder::leavesAbsolutePathsAlone()
{
    const QDir root(m_root.path());
    const QString path = root.filePath(QStringLiteral("elsewhere/Wagon.png"));
    QVERIFY(writeFile(path, "absolute"));
    setRuntimeFolder(root.filePath(QStringLiteral("usr/share/sorel-tarot")));
    QCOMPARE(runtimeFilePath(path), path);
    const auto bytes = readRegularFile(path, 100);
    QVERIFY(bytes);
    QCOMPARE(*bytes, QByteArray("absolute"));
}

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "tst_runtimefolder.moc"
