#include "core/runtimefolder.h"
#include "platform/installation/runtimecheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;

namespace {

const QString kBuiltFolder = QStringLiteral(SOREL_RUNTIME_DIR);

// Every file of the build's runtime folder, by its name in the folder.
QStringList builtFiles()
{
    QStringList names;
    const QDir built(kBuiltFolder);
    for (const QString &name : built.entryList(QDir::Files))
        names << name;
    for (const QString &name : QDir(built.filePath(QStringLiteral("chars"))).entryList(QDir::Files))
        names << QStringLiteral("chars/") + name;
    return names;
}

QStringList failedNames(const std::vector<RuntimeCheckItem> &items)
{
    QStringList names;
    for (const RuntimeCheckItem &item : items)
        if (!item.usable)
            names << item.name;
    return names;
}

const RuntimeCheckItem *itemNamed(const std::vector<RuntimeCheckItem> &items, const QString &name)
{
    for (const RuntimeCheckItem &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

} // namespace

class TestRuntimeCheck : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() { setRuntimeFolder({}); }
    // The folder the build lays out passes, with every card face, picture, pointer, the music,
    // the character and both voices among what was checked.
    void acceptsBuiltFolder();
    // One missing or damaged file fails that file alone, named, with the reason.
    void namesEachBadFile_data();
    void namesEachBadFile();
    // The report lists every item and ends with the count of what failed.
    void reportCountsFailures();
};

void TestRuntimeCheck::acceptsBuiltFolder()
{
    setRuntimeFolder(kBuiltFolder);
    const auto items = checkRuntimeFiles();
    QCOMPARE(failedNames(items), QStringList());
    for (const char *name :
         {"Card1.JPG", "Card78.JPG", "CardBack.png", "Deck.png", "Wagon.png", "sorel-tarot-256.png",
          "Lace.ani", "Blue.ani", "NORMAL01.cur", "Siesta.mp3", "chars/Corvina.acs"})
        QVERIFY2(itemNamed(items, QString::fromLatin1(name)), name);
    int voices = 0;
    for (const RuntimeCheckItem &item : items)
        if (item.name.startsWith(QLatin1String("her voice")) ||
            item.name.startsWith(QLatin1String("espeak-ng")))
            ++voices;
    QCOMPARE(voices, 2);
    // Mireva speaks with Flite's voice, as her file says.
    QVERIFY(std::any_of(items.begin(), items.end(), [](const RuntimeCheckItem &item) {
        return item.name == QLatin1String("her voice (flite cmu_us_slt)");
    }));
}

void TestRuntimeCheck::namesEachBadFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: the file is left out
    QTest::addColumn<QString>("reason");
    QTest::newRow("deck missing") << "Deck.png" << QByteArray() << "missing";
    QTest::newRow("card face missing") << "Card40.JPG" << QByteArray() << "missing";
    QTest::newRow("card face a PNG")
        << "Card5.JPG" << QByteArray("\x89PNG\r\n\x1a\n....") << "not a picture the program reads";
    QTest::newRow("pointer damaged")
        << "Lace.ani" << QByteArray("RIFF....") << "not a pointer file";
    QTest::newRow("character missing") << "chars/Corvina.acs" << QByteArray() << "missing";
    QTest::newRow("character damaged")
        << "chars/Corvina.acs" << QByteArray("PK\x03\x04 no character") << "not a character file";
    QTest::newRow("music missing") << "Siesta.mp3" << QByteArray() << "missing";
    QTest::newRow("music not MP3")
        << "Siesta.mp3" << QByteArray(4096, 'x')
        << "The file is missing or is not a sound file that can be played.";
}

void TestRuntimeCheck::namesEachBadFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir copy(folder.path());
    QVERIFY(copy.mkpath(QStringLiteral("chars")));
    // The built files, linked rather than copied; the one under test left out or written anew.
    for (const QString &file : builtFiles())
        if (file != name)
            QVERIFY(QFile::link(QDir(kBuiltFolder).filePath(file), copy.filePath(file)));
    if (!content.isEmpty()) {
        QFile file(copy.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    setRuntimeFolder(copy.path());
    const auto items = checkRuntimeFiles();
    QCOMPARE(failedNames(items), QStringList{name});
    QCOMPARE(itemNamed(items, name)->detail, reason);
}

void TestRuntimeCheck::reportCountsFailures()
{
    const std::vector<RuntimeCheckItem> items{
        {QStringLiteral("Deck.png"), true, QStringLiteral("100 x 50")},
        {QStringLiteral("Wagon.png"), false, QStringLiteral("missing")},
    };
    QCOMPARE(runtimeCheckReport(QStringLiteral("/data"), items),
             QStringLiteral("Runtime folder: /data\n"
                            "ok   Deck.png: 100 x 50\n"
                            "FAIL Wagon.png: missing\n"
                            "1 of 2 missing or unusable.\n"));
    QVERIFY(runtimeCheckReport(QStringLiteral("/data"), {items.front()})
                .endsWith(QLatin1String("All 1 found.\n")));
}

QTEST_MAIN(TestRuntimeCheck)
#include "tst_runtimecheck.moc"
