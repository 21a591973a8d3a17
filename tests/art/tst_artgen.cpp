/*
 * Runs the art tool as a separate process on a throwaway copy of the art folder, spoiled in one
 * way for each data row. It then checks the tool's exit code, its error text and which card
 * pictures it wrote. Each row names the fault to make, the faces to build with --only, and a piece
 * of the expected message on standard error. The expected message is empty when the tool should
 * succeed and write every face asked for.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestArtgen : public QObject {
    Q_OBJECT
  private slots:
    // The art tool refuses a deck whose faces are not what deck.tsv says:
    // a missing scene, a face with one emblem too many, a blade cut by the
    // frame, an emblem hidden behind the scene. The deck as it is passes.
    void checksTheFaces_data();
    void checksTheFaces();
};

namespace {

// Copies every file under `from`, keeping its relative path and making folders as needed. It stops
// at the first copy that fails; QFile::copy fails when the target already exists.
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// Puts `markup` into a scene just before its closing tag.
bool addToScene(const QString &path, const QByteArray &markup)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    file.close();
    // The closing tag is looked for before the file is reopened, so a scene without one is
    // reported as a failure without being truncated.
    const qsizetype end = text.lastIndexOf("</svg>");
    if (end < 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    text.insert(end, markup);
    return file.write(text) == text.size();
}

bool replaceInScene(const QString &path, const QByteArray &before, const QByteArray &after)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    file.close();
    // As in addToScene, the scene is truncated only once `before` is known to be in it. Every
    // occurrence of `before` is replaced.
    if (!text.contains(before) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    text.replace(before, after);
    return file.write(text) == text.size();
}

} // namespace

void TestArtgen::checksTheFaces_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("faces");
    QTest::addColumn<QString>("message"); // empty: the tool succeeds

    // The passing row builds exactly the faces the faults below touch (45, 51 and 74), so each
    // face is shown to pass before it is spoiled.
    QTest::newRow("the deck as it is") << ""
                                       << "45,51,74"
                                       << "";
    QTest::newRow("scene missing") << "missing"
                                   << "45"
                                   << "minor/cups-05.svg: source file is missing";
    // The extra pentacle piece gives the face one emblem more than it should have.
    QTest::newRow("a coin too many") << "coin"
                                     << "74"
                                     << "Six Pentacles shows 7 of its suit's emblems, not 6";
    // Raising the hold scale enlarges the sword until it reaches the edge of the scene window.
    QTest::newRow("blade cut by the frame")
        << "blade"
        << "51"
        << "emblem-sword of King of Swords reaches the edge of the scene window";
    // The message is matched with contains(), so a fragment from the middle of the tool's line is
    // enough.
    QTest::newRow("cup hidden") << "hidden"
                                << "45"
                                << "of this emblem-cup of Five Cups shows";
}

void TestArtgen::checksTheFaces()
{
    QFETCH(QString, fault);
    QFETCH(QString, faces);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString art = dir.filePath(QStringLiteral("art"));
    QVERIFY(copyFolder(QStringLiteral(SOREL_ART_DIR), art));
    // A row with an empty fault leaves the copied art unchanged. The "hidden" fault appends an
    // opaque rectangle as the last element, so it is drawn over whatever lies beneath it in that
    // corner.
    if (fault == u"missing")
        QVERIFY(QFile::remove(art + QStringLiteral("/minor/cups-05.svg")));
    else if (fault == u"coin")
        QVERIFY(addToScene(art + QStringLiteral("/minor/pentacles-06.svg"),
                           "<piece ref=\"emblem-pentacle\" x=\"78\" y=\"60\" scale=\"0.3\"/>"));
    else if (fault == u"blade")
        QVERIFY(replaceInScene(art + QStringLiteral("/court/swords-king.svg"),
                               "left-hold-scale=\"0.74\"", "left-hold-scale=\"1.2\""));
    else if (fault == u"hidden")
        QVERIFY(
            addToScene(art + QStringLiteral("/minor/cups-05.svg"),
                       "<rect x=\"0\" y=\"160\" width=\"60\" height=\"32\" fill=\"#2b1d12\"/>"));

    // The output folder goes inside the temporary folder, so the outputs of different rows never
    // meet.
    QProcess artgen;
    artgen.start(QStringLiteral(SOREL_ARTGEN),
                 {QStringLiteral("--art-dir"), art, QStringLiteral("--out-dir"),
                  dir.filePath(QStringLiteral("out")), QStringLiteral("--only"), faces});
    // Waits up to a minute, so a hanging tool fails this row instead of stalling the whole run.
    QVERIFY(artgen.waitForFinished(60000));
    // Standard error is read once the process has finished. It is printed when a check fails, so a
    // failing row shows the tool's own words.
    const QString errors = QString::fromUtf8(artgen.readAllStandardError());
    if (message.isEmpty()) {
        QVERIFY2(artgen.exitStatus() == QProcess::NormalExit && artgen.exitCode() == 0,
                 qPrintable(errors));
        // Each number in the list names one output file. For example, "45,51,74" expects
        // Card45.JPG, Card51.JPG and Card74.JPG.
        for (const QString &number : faces.split(QLatin1Char(',')))
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/Card%1.JPG").arg(number))));
    } else {
        // Exit code 1 is how the tool reports failed checks. Fault rows list a single face, so
        // arg(faces) names that one file.
        QCOMPARE(artgen.exitCode(), 1);
        QVERIFY2(errors.contains(message), qPrintable(errors));
        // A face that fails its checks is not written.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/Card%1.JPG").arg(faces))));
    }
}

// Runs without a display, since the test only starts a process and reads files.
QTEST_GUILESS_MAIN(TestArtgen)
#include "tst_artgen.moc"
