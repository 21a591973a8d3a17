/*
 * Checks how driver entries are read from and written to an ini file, using fixed file contents.
 * Each row builds a fresh system.ini through IniFile, calls readDriver, writeDriver or
 * checkDrivers on its path, and then compares either the returned value or the file's exact bytes.
 * Comparing bytes is how the tests show that untouched lines, spacing and line endings survive, or
 * that nothing was written at all. The last test passes an empty path and watches the working
 * folder, to show that no file appears.
 */
#include "driverentries.h"
#include "mediatesthelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel::media;
using sorel::testing::readFile;
using sorel::testing::writeFile;

namespace {
// "system.ini" in a fresh folder, holding `contents`; null contents leave no file at all.
class IniFile {
  public:
    // m_path is built from m_dir, which already exists at this point. Null contents count as
    // written, so isValid still holds for the no-file rows while the file stays absent.
    explicit IniFile(const QByteArray &contents)
        : m_path(m_dir.filePath(QStringLiteral("system.ini"))),
          m_written(contents.isNull() || writeFile(m_path, contents))
    {
    }
    bool isValid() const { return m_dir.isValid() && m_written; }
    const QString &path() const { return m_path; }

  private:
    // Must stay declared before m_path: members are built in declaration order, and m_path's
    // initializer needs this folder. The folder and the file inside it go away with the IniFile.
    QTemporaryDir m_dir;
    QString m_path;
    bool m_written;
};
} // namespace

class TestDriverEntries : public QObject {
    Q_OBJECT
  private slots:
    // An entry reads as its value; a missing file, section or key reads as "None".
    void readsEntryOrNone_data();
    void readsEntryOrNone();
    // Writing sets one entry and keeps every other line as it was.
    void writesOneEntry_data();
    void writesOneEntry();
    // The check writes only the entries that do not name their driver exactly.
    void checkWritesOnlyDifferingEntries_data();
    void checkWritesOnlyDifferingEntries();
    // Without a file (this platform) the check does nothing and reads give "None".
    void noFileMeansNothingToCheck();
};

void TestDriverEntries::readsEntryOrNone_data()
{
    QTest::addColumn<QByteArray>("contents"); // null: no file at all
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The key avivideo sits only under [boot], and its row expects None, so reads look only in the
    // [MCI] section.
    const QByteArray usual = "[drivers]\r\nwave=mmdrv.dll\r\n\r\n[MCI]\r\nMPEGVideo=mciqtz.drv\r\n"
                             "sequencer=mciseq.drv\r\n\r\n[boot]\r\navivideo=elsewhere.drv\r\n";
    QTest::newRow("present") << usual << QStringLiteral("sequencer")
                             << QStringLiteral("mciseq.drv");
    QTest::newRow("key in other case")
        << usual << QStringLiteral("mpegvideo") << QStringLiteral("mciqtz.drv");
    QTest::newRow("key only in another section")
        << usual << QStringLiteral("avivideo") << QStringLiteral("None");
    QTest::newRow("key missing") << usual << QStringLiteral("cdaudio") << QStringLiteral("None");
    // Section name and key match without regard to letter case, and blanks around the value are
    // trimmed.
    QTest::newRow("section in other case, blanks around")
        << QByteArray("[mci]\nMPEGVideo = mciqtz.drv  \n") << QStringLiteral("MPEGVideo")
        << QStringLiteral("mciqtz.drv");
    QTest::newRow("quoted value") << QByteArray("[MCI]\nsequencer=\"mciseq.drv\"\n")
                                  << QStringLiteral("sequencer") << QStringLiteral("mciseq.drv");
    // An empty value reads as an empty string, not as None, because the key is found.
    QTest::newRow("empty value") << QByteArray("[MCI]\nsequencer=\n") << QStringLiteral("sequencer")
                                 << QString();
    QTest::newRow("no section") << QByteArray("[drivers]\nsequencer=mciseq.drv\n")
                                << QStringLiteral("sequencer") << QStringLiteral("None");
    QTest::newRow("no file") << QByteArray() << QStringLiteral("sequencer")
                             << QStringLiteral("None");
    // A 300-character value reads back as only its first 254 characters.
    QTest::newRow("value cut to the buffer")
        << QByteArray("[MCI]\nsequencer=") + QByteArray(300, 'v') + "\n"
        << QStringLiteral("sequencer") << QString(254, QLatin1Char('v'));
}

void TestDriverEntries::readsEntryOrNone()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const IniFile ini(contents);
    QVERIFY(ini.isValid());
    QCOMPARE(readDriver(ini.path(), key), expected);
}

void TestDriverEntries::writesOneEntry_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file at all
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    // The replaced line keeps its CRLF ending, and the [drivers] lines before it stay byte for
    // byte.
    QTest::newRow("replace")
        << QByteArray("[drivers]\r\nwave=mmdrv.dll\r\n[MCI]\r\nsequencer=old.drv\r\n")
        << QStringLiteral("sequencer")
        << QByteArray("[drivers]\r\nwave=mmdrv.dll\r\n[MCI]\r\nsequencer=new.drv\r\n");
    // A new key goes at the end of its own section, before the blank line that parts it from
    // [boot], and it takes the file's LF ending.
    QTest::newRow("add to section before the blank line")
        << QByteArray("[MCI]\nMPEGVideo=mciqtz.drv\n\n[boot]\nshell=x\n")
        << QStringLiteral("sequencer")
        << QByteArray("[MCI]\nMPEGVideo=mciqtz.drv\nsequencer=new.drv\n\n[boot]\nshell=x\n");
    // A missing section is appended at the end of the file, in the file's CRLF style.
    QTest::newRow("add section") << QByteArray("[boot]\r\nshell=x\r\n")
                                 << QStringLiteral("avivideo")
                                 << QByteArray(
                                        "[boot]\r\nshell=x\r\n[MCI]\r\navivideo=new.drv\r\n");
    // A file that did not exist is created with CRLF endings.
    QTest::newRow("new file") << QByteArray() << QStringLiteral("MPEGVideo")
                              << QByteArray("[MCI]\r\nMPEGVideo=new.drv\r\n");
}

void TestDriverEntries::writesOneEntry()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    const IniFile ini(before);
    QVERIFY(ini.isValid());
    writeDriver(ini.path(), key, QStringLiteral("new.drv"));
    QCOMPARE(readFile(ini.path()), after);
    // Reading back shows that writeDriver and readDriver agree on the same entry.
    QCOMPARE(readDriver(ini.path(), key), QStringLiteral("new.drv"));
}

void TestDriverEntries::checkWritesOnlyDifferingEntries_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file at all
    QTest::addColumn<QByteArray>("after");

    // The odd spacing would not survive a rewrite: it shows that nothing was written.
    const QByteArray complete = "[MCI]\r\nMPEGVideo = mciqtz.drv\r\nsequencer=mciseq.drv\r\n"
                                "avivideo=mciavi.drv\r\n";
    QTest::newRow("all present") << complete << complete;
    // A value that differs only in letter case is still rewritten. The rewrite drops the spaces
    // around the equals sign, and the other lines stay as they were.
    QTest::newRow("letter case differs")
        << QByteArray("[MCI]\r\nMPEGVideo = MCIQTZ.DRV\r\nsequencer=mciseq.drv\r\n"
                      "avivideo=mciavi.drv\r\n")
        << QByteArray("[MCI]\r\nMPEGVideo=mciqtz.drv\r\nsequencer=mciseq.drv\r\n"
                      "avivideo=mciavi.drv\r\n");
    // Only the missing key is appended, in LF style; the spaced MPEGVideo line is left untouched.
    QTest::newRow("one missing")
        << QByteArray("[MCI]\nMPEGVideo = mciqtz.drv\navivideo=mciavi.drv\n")
        << QByteArray("[MCI]\nMPEGVideo = mciqtz.drv\navivideo=mciavi.drv\nsequencer=mciseq.drv\n");
    QTest::newRow("no section") << QByteArray("[boot]\r\nshell=x\r\n")
                                << QByteArray(
                                       "[boot]\r\nshell=x\r\n[MCI]\r\nMPEGVideo=mciqtz.drv\r\n"
                                       "sequencer=mciseq.drv\r\navivideo=mciavi.drv\r\n");
    QTest::newRow("no file") << QByteArray()
                             << QByteArray(
                                    "[MCI]\r\nMPEGVideo=mciqtz.drv\r\nsequencer=mciseq.drv\r\n"
                                    "avivideo=mciavi.drv\r\n");
}

void TestDriverEntries::checkWritesOnlyDifferingEntries()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const IniFile ini(before);
    QVERIFY(ini.isValid());
    checkDrivers(ini.path());
    QCOMPARE(readFile(ini.path()), after);
}

// Switches the working folder to an empty temporary one, so any file written relative to it would
// show up. The folder is restored before the comparison, so a failure cannot leave the process
// sitting in a removed folder.
void TestDriverEntries::noFileMeansNothingToCheck()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    checkDrivers(QString());
    writeDriver(QString(), QStringLiteral("sequencer"), QStringLiteral("mciseq.drv"));
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(QDir::setCurrent(saved));
    QCOMPARE(left, QStringList());
    QCOMPARE(readDriver(QString(), QStringLiteral("sequencer")), QStringLiteral("None"));
}

// No widgets are made, so a core application is enough.
QTEST_GUILESS_MAIN(TestDriverEntries)
#include "tst_driverentries.moc"
