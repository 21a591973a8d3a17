#include "controlbyname.h"
#include "ui/carddetails/cardwindow.h"
#include "uifixture.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace sorel;
using namespace sorel::testing;

namespace {
// The four marks of the large layout as a word: Music ON, Music OFF, Mireva ON, Mireva OFF.
QString marks(MainWindow &w)
{
    QString s;
    for (const char *name : {"Music_ON", "Music_OFF", "Mireva_ON", "Mireva_OFF"}) {
        QAction *a = w.action(QString::fromLatin1(name));
        s += !a ? QLatin1Char('.') : (a->isChecked() ? QLatin1Char('x') : QLatin1Char('-'));
    }
    return s;
}

const QString kStop = QStringLiteral("stop");
} // namespace

class TestMusic : public QObject {
    Q_OBJECT
  private slots:
    // The large layout's music and silence actions set the four marks as designed.
    void largeActionsSetMarks_data();
    void largeActionsSetMarks();
    // Starting the music stops it first and plays the track from its start: once in the large
    // layout, over and over in the small one.
    void startingMusicRestartsTrack_data();
    void startingMusicRestartsTrack();
    // Small layout: Music ON stops her and disables the four buttons; the track choice while
    // Music OFF is checked changes no sound; Audio Quiet leaves Music ON checked.
    void smallLayoutMenuRules();
    // The card window's quiet button stops and closes the music and marks Music OFF.
    void cardWindowQuietMarksMusicOff();
};

void TestMusic::largeActionsSetMarks_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start-up") << QStringList{} << "x--x";
    QTest::newRow("Mireva ON") << QStringList{"Mireva_ON"} << "-xx-";
    QTest::newRow("Mireva ON then Music ON") << QStringList{"Mireva_ON", "Music_ON"} << "x--x";
    QTest::newRow("Mireva OFF leaves music") << QStringList{"Mireva_ON", "Mireva_OFF"} << "-x-x";
    QTest::newRow("Music OFF") << QStringList{"Music_OFF"} << "-x-x";
    QTest::newRow("Music and Speech Off") << QStringList{"Mireva_ON", "Command3"} << "-x-x";
    QTest::newRow("Play Music") << QStringList{"Mireva_ON", "Command5"} << "x--x";
    QTest::newRow("Siesta item") << QStringList{"Mireva_ON", "Mireva2"} << "x--x";
    QTest::newRow("read card") << QStringList{"Command2"} << "-xx-";
    QTest::newRow("opinion") << QStringList{"Command4"} << "-xx-";
}

void TestMusic::largeActionsSetMarks()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, expected);
    WindowFixture f(true);
    for (const QString &name : actions) {
        if (name.startsWith(QLatin1String("Command")))
            f.window->findChild<QPushButton *>(name)->click();
        else
            f.window->action(name)->trigger();
    }
    QCOMPARE(marks(*f.window), expected);
    QVERIFY(f.window->action(QStringLiteral("Mireva2"))->isChecked());
}

void TestMusic::startingMusicRestartsTrack_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestMusic::startingMusicRestartsTrack()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    f.agents.log.clear();
    f.window->action(QStringLiteral("Music_ON"))->trigger();
    QCOMPARE(f.music.log, (QStringList{kStop, large ? QStringLiteral("play once")
                                                    : QStringLiteral("play repeat")}));
    // Started again while it plays, it starts over.
    f.window->action(QStringLiteral("Music_ON"))->trigger();
    QCOMPARE(f.music.log.mid(2), f.music.log.mid(0, 2));
    // Starting the music silences her.
    QCOMPARE(f.agents.log, (QStringList{"stop", "stop"}));
}

void TestMusic::smallLayoutMenuRules()
{
    WindowFixture f(false);
    MainWindow *w = f.window.get();
    f.agents.log.clear();
    w->action(QStringLiteral("Music_ON"))->trigger();
    QCOMPARE(f.agents.log, QStringList{"stop"});
    for (QPushButton *b :
         {control<QPushButton>(w, "Command1"), control<QPushButton>(w, "Command2"),
          control<QPushButton>(w, "Command3"), control<QPushButton>(w, "Command4")})
        QVERIFY(!b->isEnabled());

    w->sound().setMirevaButtonsEnabled(true);
    w->action(QStringLiteral("Music_OFF"))->trigger();
    QVERIFY(w->action(QStringLiteral("Music_OFF"))->isChecked());
    QVERIFY(!w->action(QStringLiteral("Music_ON"))->isChecked());
    f.music.log.clear();
    w->action(QStringLiteral("Mireva2"))->trigger();
    QVERIFY(f.music.log.isEmpty());
    QVERIFY(w->action(QStringLiteral("Mireva2"))->isChecked());

    w->action(QStringLiteral("Music_ON"))->trigger();
    w->sound().setMirevaButtonsEnabled(true);
    f.music.log.clear();
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.music.log, QStringList{kStop});
    QVERIFY(w->action(QStringLiteral("Music_ON"))->isChecked());
}

void TestMusic::cardWindowQuietMarksMusicOff()
{
    WindowFixture f(false);
    CardWindow *card = f.window->showCardWindow();
    f.music.log.clear();
    f.agents.log.clear();
    control<QPushButton>(card, "Command1")->click();
    QCOMPARE(f.music.log, QStringList{kStop});
    QCOMPARE(f.agents.log, QStringList{"stop"});
    QVERIFY(f.window->action(QStringLiteral("Music_OFF"))->isChecked());
    QVERIFY(!f.window->action(QStringLiteral("Music_ON"))->isChecked());
    QVERIFY(card->isVisible());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestMusic test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_music.moc"
