#include "cursorbytes.h"
#include "platform/character/agent.h"
#include "platform/pointers/anireader.h"
#include "platform/pointers/cursortheme.h"
#include "platform/pointers/pointerchoice.h"
#include "ui/shell/shell.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace sorel;

class TestCursorTheme : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each menu procedure dresses the program's windows in the first step of its own file.
    void eachProcedurePutsOnItsFile_data();
    void eachProcedurePutsOnItsFile();
    // An animated pointer moves on to the next step after the time the file gives that step.
    void animatesAtTheFileRate();
    // Windows that open after the pointer was chosen wear it too.
    void laterWindowsWearThePointer();
    // While the pointer is over none of the program's windows the animation rests; it goes on
    // when the pointer comes back, and the window it comes to wears the step then on show.
    void animationRestsWhilePointerIsAway_data();
    void animationRestsWhilePointerIsAway();
    // Over one of the program's windows, the animation rests once the pointer has stood still
    // for a moment, on the step it shows, and goes on from there when the pointer moves.
    void animationRestsWhilePointerStandsStill();
    // Choosing an item again reads its file again.
    void choosingAgainReadsTheFileAgain();
    // A missing, damaged or foreign file leaves the pointer as it was, animation included.
    void brokenFileChangesNothing_data();
    void brokenFileChangesNothing();
    // Quitting while the blue pointer is on puts the normal arrow back and stops the animation.
    void quitPutsTheNormalPointerBack();

  private:
    static QImage look(const QCursor &cursor);
    static QImage firstStepPicture(const QString &file, QPoint *hotSpot = nullptr);
    void writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QString m_startFolder;
    std::unique_ptr<QWidget> m_window;
};

namespace {
using Procedure = bool (*)();
const QList<std::pair<QString, Procedure>> kProcedures = {
    {pointers::kLaceCursorFile, &pointers::useLacePointer},
    {pointers::kBlueCursorFile, &pointers::useBluePointer},
    {pointers::kNormalCursorFile, &pointers::useNormalPointer},
};
Procedure procedureFor(const QString &file)
{
    for (const auto &[name, procedure] : kProcedures) {
        if (name == file)
            return procedure;
    }
    return nullptr;
}
} // namespace

QImage TestCursorTheme::look(const QCursor &cursor)
{
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage TestCursorTheme::firstStepPicture(const QString &file, QPoint *hotSpot)
{
    const auto pointer = AniReader::readFile(file);
    if (!pointer)
        return {};
    const CursorFrame &frame = pointer->frames[size_t(pointer->steps.front().frame)];
    if (hotSpot)
        *hotSpot = frame.hotSpot;
    return frame.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TestCursorTheme::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestCursorTheme::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_startFolder = QDir::currentPath();
    // The procedures read bare names from the working folder, as the program does.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestCursorTheme::init()
{
    // Fresh copies of the shipped pointers for every test; some tests damage them.
    for (const auto &[name, procedure] : kProcedures) {
        QDir().rmdir(name);
        QFile::remove(name);
        QVERIFY2(QFile::copy(QStringLiteral(SOREL_TEST_RUNTIME_DIR "/") + name, name),
                 qPrintable(name));
    }
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("probe"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCursorTheme::cleanup()
{
    m_window.reset();
    CursorTheme::program().setClock({});
}

void TestCursorTheme::eachProcedurePutsOnItsFile_data()
{
    QTest::addColumn<QString>("file");
    for (const auto &[name, procedure] : kProcedures)
        QTest::newRow(qPrintable(name)) << name;
}

void TestCursorTheme::eachProcedurePutsOnItsFile()
{
    QFETCH(QString, file);
    // Start from another pointer so that the change shows.
    CursorTheme::program().apply(
        *AniReader::read(cursorbytes::cur(cursorbytes::testPicture(9, 32, 32), QPoint(0, 0))));

    QVERIFY(procedureFor(file)());

    QPoint hotSpot;
    const QImage expected = firstStepPicture(file, &hotSpot);
    QVERIFY(!expected.isNull());
    const QCursor worn = m_window->cursor();
    QCOMPARE(worn.shape(), Qt::BitmapCursor);
    QCOMPARE(look(worn), expected);
    QCOMPARE(worn.hotSpot(), hotSpot);
    QCOMPARE(CursorTheme::program().fileName(), file);
    // The three shipped pointers look different, so the right file was read.
    for (const auto &[other, procedure] : kProcedures) {
        if (other != file)
            QVERIFY2(look(worn) != firstStepPicture(other), qPrintable(other));
    }
}

void TestCursorTheme::animatesAtTheFileRate()
{
    using namespace cursorbytes;
    // Steps of 30, 6 and 12 jiffies: 500, 100 and 200 ms.
    const QList<QByteArray> frames = {cur(testPicture(1), {0, 0}), cur(testPicture(2), {1, 2}),
                                      cur(testPicture(3), {2, 4})};
    writeFile(pointers::kLaceCursorFile,
              riff(anih(3, 3, 6) + chunk("rate", u32s({30, 6, 12})) + cursorbytes::frames(frames)));
    const auto pointer = AniReader::readFile(pointers::kLaceCursorFile);
    QVERIFY(pointer);

    CursorTheme &theme = CursorTheme::program();
    QVERIFY(pointers::useLacePointer());
    // Each step is timed by its own rate, and the steps come in order, back to the first.
    QCOMPARE(theme.currentStep(), 0);
    QCOMPARE(theme.stepInterval(), 500);
    QTRY_COMPARE_WITH_TIMEOUT(theme.currentStep(), 1, 3000);
    QCOMPARE(theme.stepInterval(), 100);
    QTRY_COMPARE_WITH_TIMEOUT(theme.currentStep(), 2, 3000);
    QCOMPARE(theme.stepInterval(), 200);
    QTRY_COMPARE_WITH_TIMEOUT(theme.currentStep(), 0, 3000);
    QCOMPARE(theme.stepInterval(), 500);
    QCOMPARE(look(m_window->cursor()),
             pointer->frames[0].image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestCursorTheme::laterWindowsWearThePointer()
{
    QVERIFY(pointers::useBluePointer());
    QWidget later;
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QCOMPARE(later.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(look(later.cursor()), look(CursorTheme::program().currentCursor()));
    QCOMPARE(look(later.cursor()), look(m_window->cursor()));
}

void TestCursorTheme::animationRestsWhilePointerIsAway_data()
{
    // How the pointer leaves the window, and whether it comes back through an enter or is only
    // noticed moving (its arrival may go unseen, as when a menu closed under it).
    QTest::addColumn<QEvent::Type>("away");
    QTest::addColumn<bool>("backByEnter");

    QTest::newRow("leaves, enters") << QEvent::Leave << true;
    QTest::newRow("leaves, moves") << QEvent::Leave << false;
    QTest::newRow("window hidden, enters") << QEvent::Hide << true;
}

void TestCursorTheme::animationRestsWhilePointerIsAway()
{
    QFETCH(QEvent::Type, away);
    QFETCH(bool, backByEnter);

    QVERIFY(pointers::useLacePointer());
    CursorTheme &theme = CursorTheme::program();
    QTest::mouseMove(m_window.get(), QPoint(10, 10));
    QVERIFY(theme.isAnimating());
    const int start = theme.currentStep();
    QTRY_VERIFY_WITH_TIMEOUT(theme.currentStep() != start, 2000);

    QEvent leave(away);
    QCoreApplication::sendEvent(m_window.get(), &leave);
    // The step under way runs out, and then nothing moves.
    QTRY_VERIFY_WITH_TIMEOUT(!theme.isAnimating(), 2000);
    const int resting = theme.currentStep();

    // Away from the pointer, so that it does not come over the window as it opens.
    QWidget other;
    const QRect probe = m_window->frameGeometry();
    other.setGeometry(probe.right() + 40, probe.top(), 60, 60);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(!theme.isAnimating());
    if (backByEnter) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&other, &enter);
    } else {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&other, &move);
    }
    QVERIFY(theme.isAnimating());
    QCOMPARE(theme.currentStep(), resting);
    QCOMPARE(look(other.cursor()), look(theme.currentCursor()));
    QTRY_VERIFY_WITH_TIMEOUT(theme.currentStep() != resting, 2000);
    QCOMPARE(look(other.cursor()), look(theme.currentCursor()));
}

void TestCursorTheme::animationRestsWhilePointerStandsStill()
{
    CursorTheme &theme = CursorTheme::program();
    qint64 now = 0;
    theme.setClock([&now] { return now; });
    QVERIFY(pointers::useLacePointer());
    const auto moveOver = [&](QWidget *window) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
    };
    moveOver(m_window.get());
    QVERIFY(theme.isAnimating());
    const int start = theme.currentStep();

    // Still moving a moment ago: the steps go on.
    now += CursorTheme::kStillAfterMs - 1;
    theme.stepOn();
    QVERIFY(theme.isAnimating());
    const int moved = theme.currentStep();
    QVERIFY(moved != start);
    QCOMPARE(look(m_window->cursor()), look(theme.currentCursor()));

    // Standing still: the step under way is the last, and nothing is timed any more.
    now += 1;
    theme.stepOn();
    QVERIFY(!theme.isAnimating());
    QCOMPARE(theme.currentStep(), moved);

    // Moved again: on from the step it rested on.
    now += 60 * 1000;
    moveOver(m_window.get());
    QVERIFY(theme.isAnimating());
    QCOMPARE(theme.currentStep(), moved);
    theme.stepOn();
    QVERIFY(theme.currentStep() != moved);
    QCOMPARE(look(m_window->cursor()), look(theme.currentCursor()));
}

void TestCursorTheme::choosingAgainReadsTheFileAgain()
{
    QVERIFY(pointers::useLacePointer());
    const QImage shipped = look(m_window->cursor());
    const QImage replacement = cursorbytes::testPicture(6, 32, 32);
    writeFile(pointers::kLaceCursorFile, cursorbytes::cur(replacement, QPoint(4, 4)));
    QVERIFY(pointers::useLacePointer());
    QCOMPARE(look(m_window->cursor()),
             replacement.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QVERIFY(look(m_window->cursor()) != shipped);
}

void TestCursorTheme::brokenFileChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    for (const auto &[name, procedure] : kProcedures) {
        for (const char *damage : {"missing", "empty", "cut in half", "noise", "picture", "folder"})
            QTest::addRow("%s %s", qPrintable(name), damage) << name << QString::fromLatin1(damage);
    }
}

void TestCursorTheme::brokenFileChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);

    // The blue pointer animates; the broken file must neither replace nor stop it.
    QVERIFY(pointers::useBluePointer());
    CursorTheme &theme = CursorTheme::program();
    const QString before = theme.fileName();

    QByteArray shipped;
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        shipped = f.readAll();
    }
    QVERIFY(QFile::remove(file));
    if (damage == QLatin1String("empty")) {
        writeFile(file, {});
    } else if (damage == QLatin1String("cut in half")) {
        writeFile(file, shipped.left(shipped.size() / 2));
    } else if (damage == QLatin1String("noise")) {
        QByteArray noise(4096, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) % 251);
        writeFile(file, noise);
    } else if (damage == QLatin1String("picture")) {
        writeFile(file, cursorbytes::png(cursorbytes::testPicture(1, 32, 32)));
    } else if (damage == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(file));
    }

    const int stepBefore = theme.currentStep();
    const QImage lookBefore = look(m_window->cursor());
    QVERIFY(!procedureFor(file)());
    QCOMPARE(theme.fileName(), before);
    QCOMPARE(theme.currentStep(), stepBefore);
    QCOMPARE(look(m_window->cursor()), lookBefore);
    // Still animating.
    QTRY_VERIFY_WITH_TIMEOUT(theme.currentStep() != stepBefore, 2000);
}

void TestCursorTheme::quitPutsTheNormalPointerBack()
{
    UnavailableAgentServer agents;
    ShellSlots quitSteps;
    quitSteps.cursorOnQuit = [] { pointers::useNormalPointer(); };
    Shell::Config config;
    config.endProgram = [] {};
    Shell shell(agents, quitSteps, config);

    QVERIFY(pointers::useBluePointer());
    CursorTheme &theme = CursorTheme::program();
    QTRY_VERIFY_WITH_TIMEOUT(theme.currentStep() != 0, 2000); // the glow is under way

    shell.shutDown();

    QPoint hotSpot;
    QCOMPARE(look(m_window->cursor()), firstStepPicture(pointers::kNormalCursorFile, &hotSpot));
    QCOMPARE(m_window->cursor().hotSpot(), hotSpot);
    QCOMPARE(theme.fileName(), pointers::kNormalCursorFile);
    // Nothing moves any more.
    const QImage still = look(m_window->cursor());
    QTest::qWait(400);
    QCOMPARE(look(m_window->cursor()), still);
    QCOMPARE(theme.currentStep(), 0);
}

QTEST_MAIN(TestCursorTheme)
#include "tst_cursortheme.moc"
