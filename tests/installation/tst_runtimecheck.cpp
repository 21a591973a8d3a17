#include "core/runtimefolder.h"
#include "platform/installation/runtimecheck.h"
#include "platform/installation/runtimefiles.h"
#include "ui/information/informationpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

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
    // The Program Contents window lists exactly the files the check reads, in its order.
    void programContentsListsTheCheckedFiles();
    // Files of one kind share a line; a run of names whose numbers count up by one is listed as
    // its first and last name.
    void listingJoinsNumberedRuns_data();
    void listingJoinsNumberedRuns();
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

void TestRuntimeCheck::programContentsListsTheCheckedFiles()
{
    setRuntimeFolder(kBuiltFolder);
    // What the check read from the folder: its items that are files there (the voices are not).
    QStringList checked;
    for (const RuntimeCheckItem &item : checkRuntimeFiles())
        if (QFileInfo(runtimeFilePath(item.name)).isFile())
            checked << item.name;
    QVERIFY(checked.contains(QStringLiteral("Card78.JPG")));
    QVERIFY(checked.contains(QStringLiteral("chars/Corvina.acs")));

    const InformationPage *page = informationPage(QStringLiteral("Form2"));
    QVERIFY(page);
    const auto list =
        std::find_if(page->labels.begin(), page->labels.end(),
                     [](const InformationLabel &l) { return l.name == QLatin1String("Label2"); });
    QVERIFY(list != page->labels.end());
    // The names on the window's lines, each range "Card1.JPG - Card78.JPG" written out name by
    // name.
    const QRegularExpression range(QStringLiteral("^(\\D*)(\\d+)(\\D*) - \\1(\\d+)\\3$"));
    QStringList listed;
    for (const QString &line : list->text.split(QLatin1Char('\n'))) {
        for (const QString &entry : line.split(QStringLiteral(", "))) {
            const QRegularExpressionMatch m = range.match(entry);
            if (!m.hasMatch()) {
                listed << entry;
                continue;
            }
            for (int n = m.captured(2).toInt(); n <= m.captured(4).toInt(); ++n)
                listed << m.captured(1) + QString::number(n) + m.captured(3);
        }
    }
    QCOMPARE(listed, checked);
}

void TestRuntimeCheck::listingJoinsNumberedRuns_data()
{
    using Kind = RuntimeFile::Kind;
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("lines");
    auto p = int(Kind::Picture), m = int(Kind::Music), c = int(Kind::Character);
    QTest::newRow("run") << QStringList{"Card1.JPG", "Card2.JPG", "Card3.JPG", "Deck.png"}
                         << QList<int>{p, p, p, p}
                         << QStringList{"Card1.JPG - Card3.JPG, Deck.png"};
    QTest::newRow("numbers not one apart")
        << QStringList{"icon-16.png", "icon-32.png"} << QList<int>{p, p}
        << QStringList{"icon-16.png, icon-32.png"};
    QTest::newRow("other ending") << QStringList{"Card1.JPG", "Card2.png"} << QList<int>{p, p}
                                  << QStringList{"Card1.JPG, Card2.png"};
    QTest::newRow("kinds on lines of their own")
        << QStringList{"a1", "a2", "b3", "b4", "Siesta.mp3", "chars/Corvina.acs"}
        << QList<int>{p, p, p, p, m, c}
        << QStringList{"a1 - a2, b3 - b4", "Siesta.mp3", "chars/Corvina.acs"};
    QTest::newRow("a run stops where the kind changes")
        << QStringList{"a1", "a2", "a3"} << QList<int>{p, p, m} << QStringList{"a1 - a2", "a3"};
}

void TestRuntimeCheck::listingJoinsNumberedRuns()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, lines);
    std::vector<RuntimeFile> files;
    for (qsizetype i = 0; i < names.size(); ++i)
        files.push_back({names[i], RuntimeFile::Kind(kinds[i])});
    QCOMPARE(runtimeFileListing(files), lines);
}

QTEST_MAIN(TestRuntimeCheck)
#include "tst_runtimecheck.moc"
