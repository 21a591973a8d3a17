/*
 * Tests how the program reads its command line, both in-process, through readCommandLine and the
 * two early probes, and by starting the built program as a child process. runProgram gives its
 * child an offscreen platform, a dummy SDL audio driver and an empty temporary working folder, so
 * that only the program's own lookup can find its files. Data-driven slots pair argument lists
 * with the action or answer expected. The process slots read the exit code, standard output and
 * standard error once the child has ended.
 */
#include "core/runtimefolder.h"
#include "platform/installation/commandline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sorel;

using Action = CommandLine::Action;
// Lets Action serve as a QTest data column type and be read back by QFETCH.
Q_DECLARE_METATYPE(sorel::CommandLine::Action)

namespace {

// The built program's path, given by the build as the SOREL_PROGRAM macro.
const QString kProgram = QStringLiteral(SOREL_PROGRAM);

// Outcome of one child run; the default exitCode of -1 also stands for a timeout or a crash, so a
// test expecting 0 or 1 fails on either.
struct Finished {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the built program from a folder of its own, with nothing of the build beside it.
Finished runProgram(const QStringList &arguments, const QString &dataFolder = {})
{
    // The temporary folder is removed when the function returns, after the child has ended.
    QTemporaryDir elsewhere;
    QProcess process;
    process.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // Any runtime folder set in the test's own environment is dropped, so the child is given one
    // only when dataFolder is not empty.
    environment.remove(QString::fromLatin1(kRuntimeFolderVariable));
    if (!dataFolder.isEmpty())
        environment.insert(QString::fromLatin1(kRuntimeFolderVariable), dataFolder);
    process.setProcessEnvironment(environment);
    process.start(kProgram, arguments);
    // A child still running after 60 seconds is killed and waited for, and the run answers the
    // default Finished.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash counts as exit code -1, whatever code the system reported.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
  private slots:
    // The version text the tests expect begins with this application name.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Sorel Tarot")); }
    // Each option gives its action; anything the program does not know is refused.
    void readsOptions_data();
    void readsOptions();
    // Only help and the version are answered before the application is made; only the file
    // check runs offscreen.
    void tellsHelpAndVersionApart_data();
    void tellsHelpAndVersionApart();
    // The help lists every option; the version is the program's name and version.
    void helpAndVersionText();
    // The program answers --version and --help, and checks its files, without a display.
    void programAnswersWithoutDisplay();
    // Started in an unrelated folder, the program finds its files beside itself and says so.
    void programFindsItsFilesFromAnyFolder();
    // A folder named by hand is used instead, and what is missing there is named.
    void programChecksFolderNamedByHand();
};

void TestCommandLine::readsOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::newRow("nothing") << QStringList{} << Action::Run;
    QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp;
    QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp;
    QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion;
    QTest::newRow("-v") << QStringList{"-v"} << Action::ShowVersion;
    QTest::newRow("--check-files") << QStringList{"--check-files"} << Action::CheckFiles;
    // When help comes with the file check, help is the action chosen.
    QTest::newRow("help wins") << QStringList{"--check-files", "--help"} << Action::ShowHelp;
    QTest::newRow("unknown option") << QStringList{"--deal"} << Action::Refuse;
    QTest::newRow("a file name") << QStringList{"reading.txt"} << Action::Refuse;
}

void TestCommandLine::readsOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    const CommandLine command =
        readCommandLine(QStringList{QStringLiteral("sorel-tarot")} + arguments);
    QCOMPARE(command.action, action);
    // A refusal must name the first argument with every dash removed: --deal is looked for as
    // deal, reading.txt as itself.
    if (action == Action::Refuse)
        QVERIFY(command.text.contains(QString(arguments.constFirst()).remove(QLatin1Char('-'))));
}

void TestCommandLine::tellsHelpAndVersionApart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("checksFiles");
    QTest::newRow("--help") << QStringList{"--help"} << true << false;
    // Options Qt reads for itself, such as -platform xcb, may come before the option asked for.
    QTest::newRow("-v among others") << QStringList{"-platform", "xcb", "-v"} << true << false;
    QTest::newRow("--check-files") << QStringList{"--check-files"} << false << true;
    QTest::newRow("--check-files among others")
        << QStringList{"-style", "fusion", "--check-files"} << false << true;
    // After -- nothing is taken as an option, so neither help nor the file check is found.
    QTest::newRow("after --") << QStringList{"--", "--help", "--check-files"} << false << false;
    QTest::newRow("program name only") << QStringList{} << false << false;
}

void TestCommandLine::tellsHelpAndVersionApart()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, answered);
    QFETCH(bool, checksFiles);
    const QStringList all = QStringList{QStringLiteral("sorel-tarot")} + arguments;
    QCOMPARE(asksForHelpOrVersion(all), answered);
    QCOMPARE(asksForFileCheck(all), checksFiles);
}

void TestCommandLine::helpAndVersionText()
{
    const QString help =
        readCommandLine({QStringLiteral("sorel-tarot"), QStringLiteral("-h")}).text;
    // The help also has to name the runtime-folder variable; the failure message names the option
    // that is missing.
    for (const char *option : {"--help", "--version", "--check-files", kRuntimeFolderVariable})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QCOMPARE(readCommandLine({QStringLiteral("sorel-tarot"), QStringLiteral("--version")}).text,
             QStringLiteral("Sorel Tarot 9.0\n"));
    QCOMPARE(programVersion(), QStringLiteral("9.0"));
}

void TestCommandLine::programAnswersWithoutDisplay()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no platform or display variables the child has no display to reach, yet version and
    // help must still be answered with exit code 0.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(kProgram, {QStringLiteral("--version")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()),
             QStringLiteral("Sorel Tarot 9.0\n"));
    process.start(kProgram, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().contains("--check-files"));

    // The file check reads the pictures and lets the voices speak, and ends normally.
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // With the variable removed, the program must find its files beside itself.
    environment.remove(QString::fromLatin1(kRuntimeFolderVariable));
    process.setProcessEnvironment(environment);
    process.start(kProgram, {QStringLiteral("--check-files")});
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output + QString::fromLocal8Bit(process.readAllStandardError())));
    // Report lines start with ok or FAIL padded to five characters; the leading newline ties the
    // match to the start of a line.
    QVERIFY2(output.contains(QLatin1String("\nok   Card78.JPG: ")), qPrintable(output));
    QVERIFY(output.contains(QLatin1String("\nok   chars/Corvina.acs: ")));
}

void TestCommandLine::programFindsItsFilesFromAnyFolder()
{
    const Finished run = runProgram({QStringLiteral("--check-files")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
    // The folder the report names is the one holding the program, not the temporary working
    // folder.
    const QString folder = QFileInfo(kProgram).absolutePath();
    QVERIFY2(run.output.startsWith(QStringLiteral("Runtime folder: %1\n").arg(folder)),
             qPrintable(run.output));
    QVERIFY(run.output.contains(QLatin1String("\nok   Deck.png: ")));
    QVERIFY(run.output.contains(QLatin1String("\nok   chars/Corvina.acs: ")));
    QVERIFY(!run.output.contains(QLatin1String("FAIL")));
}

void TestCommandLine::programChecksFolderNamedByHand()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // Only the deck picture is there.
    QVERIFY(QFile::copy(QFileInfo(kProgram).absoluteDir().filePath(QStringLiteral("Deck.png")),
                        QDir(data.path()).filePath(QStringLiteral("Deck.png"))));
    const Finished run = runProgram({QStringLiteral("--check-files")}, data.path());
    // Exit code 1 reports that at least one file failed; here everything but the deck picture is
    // missing.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.startsWith(QStringLiteral("Runtime folder: %1\n").arg(data.path())),
             qPrintable(run.output));
    QVERIFY(run.output.contains(QLatin1String("\nok   Deck.png: ")));
    QVERIFY(run.output.contains(QLatin1String("\nFAIL Wagon.png: missing\n")));
    QVERIFY(run.output.contains(QLatin1String("\nFAIL chars/Corvina.acs: missing\n")));

    // Refused options end the program with an error before any window.
    const Finished refused = runProgram({QStringLiteral("--deal")});
    QCOMPARE(refused.exitCode, 1);
    // The error output quotes the refused option without its dashes.
    QVERIFY2(refused.errors.contains(QLatin1String("'deal'")), qPrintable(refused.errors));
}

// The tests only start processes and read text, so QTEST_GUILESS_MAIN's QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
