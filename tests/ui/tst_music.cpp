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

const QString kStop = QStringLiteral("Stop Movie0");
const QString kClose = QStringLiteral("Close Movie0");
} // namespace

class TestMusic : public QObject {
    Q_OBJECT
  private slots:
    // The large layout's music and silence actions set the four marks as designed.
    void largeActionsSetMarks_data();
    void largeActionsSetMarks();
    // Starting the music closes before it opens; the large layout plays once on the question
    // panel, the small one repeats on the deck-button box.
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
    f.device.answer(QStringLiteral("status Movie0 length"), 0, QStringLiteral("4605"));
    f.agents.log.clear();
    f.window->action(QStringLiteral("Music_ON"))->trigger();

    const QStringList sent = f.device.commands();
    QVERIFY(sent.size() >= 5);
    QCOMPARE(sent.mid(0, 2), (QStringList{kStop, kClose}));
    QVERIFY(sent.at(2).startsWith(QStringLiteral("open ")));
    QVERIFY(sent.at(2).contains(QStringLiteral("Alias Movie0")));
    // The small layout's second play asks the device to repeat the track.
    QCOMPARE(sent.count(QStringLiteral("play Movie0 from 0 to 4605")), large ? 2 : 1);
    QCOMPARE(sent.count(QStringLiteral("play Movie0 from 0 to 4605 repeat")), large ? 0 : 1);
    QWidget *owner = large ? static_cast<QWidget *>(control<PictureBox>(f.large(), "Picture6"))
                           : static_cast<QWidget *>(control<PictureBox>(f.small(), "Picture1"));
    QCOMPARE(f.media.isTimerSet(owner), !large);
    // Starting the music silences her.
    QCOMPARE(f.agents.log, QStringList{"stop"});
}

void TestMusic::smallLayoutMenuRules()
{
    WindowFixture f(false);
    SmallMainWindow *w = f.small();
    f.agents.log.clear();
    w->action(QStringLiteral("Music_ON"))->trigger();
    QCOMPARE(f.agents.log, QStringList{"stop"});
    for (QPushButton *b :
         {control<QPushButton>(w, "Command1"), control<QPushButton>(w, "Command2"),
          control<QPushButton>(w, "Command3"), control<QPushButton>(w, "Command4")})
        QVERIFY(!b->isEnabled());

    w->enableMirevaButtons();
    w->action(QStringLiteral("Music_OFF"))->trigger();
    QVERIFY(w->action(QStringLiteral("Music_OFF"))->isChecked());
    QVERIFY(!w->action(QStringLiteral("Music_ON"))->isChecked());
    f.device.sent.clear();
    w->action(QStringLiteral("Mireva2"))->trigger();
    QVERIFY(f.device.sent.isEmpty());
    QVERIFY(w->action(QStringLiteral("Mireva2"))->isChecked());

    w->action(QStringLiteral("Music_ON"))->trigger();
    w->enableMirevaButtons();
    f.device.sent.clear();
    control<QPushButton>(w, "Command3")->click();
    QCOMPARE(f.device.commands(), (QStringList{kStop, kClose}));
    QVERIFY(w->action(QStringLiteral("Music_ON"))->isChecked());
}

void TestMusic::cardWindowQuietMarksMusicOff()
{
    WindowFixture f(false);
    CardWindow *card = f.small()->showCardWindow();
    f.device.sent.clear();
    f.agents.log.clear();
    control<QPushButton>(card, "Command1")->click();
    QCOMPARE(f.device.commands(), (QStringList{kStop, kClose}));
    QCOMPARE(f.agents.log, QStringList{"stop"});
    QVERIFY(f.small()->action(QStringLiteral("Music_OFF"))->isChecked());
    QVERIFY(!f.small()->action(QStringLiteral("Music_ON"))->isChecked());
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
