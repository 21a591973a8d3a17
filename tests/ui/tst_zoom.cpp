// The large layout drawn at one zoom that fills the screen: on small, common, large and
// double-density screens the whole design is in view, centred, in proportion, its text whole
// and its pictures drawn from enough pixels.
#include "controlbyname.h"
#include "core/runtimefolder.h"
#include "fakeagent.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/information/informationpage.h"
#include "ui/information/informationwindow.h"
#include "ui/information/pagetext.h"
#include "ui/journal/journalwindow.h"
#include "ui/journal/patternswindow.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace sorel;
using namespace sorel::testing;

class TestZoom : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    // The zoom fills the screen's available area and the design lies whole and centred in it,
    // menus included.
    void designFillsTheScreen_data();
    void designFillsTheScreen();
    // Text is never clipped and never drawn below 8 pixels.
    void textStaysWholeAndReadable_data();
    void textStaysWholeAndReadable();
    // The card on show and the deck come from pictures with at least a pixel for each of the
    // screen's device pixels.
    // The information windows keep every line of their text, inside the screen.
    void informationWindowsKeepTheirText_data();
    void informationWindowsKeepTheirText();
    void picturesHaveEnoughPixels_data();
    void picturesHaveEnoughPixels();
    // The journal, its patterns and the card window open whole on the screen, the journal's
    // letters as large as the main window's.
    void windowsOpenWholeInTheProgramsZoom_data();
    void windowsOpenWholeInTheProgramsZoom();

  private:
    struct Run {
        RecordingAgentServer agents;
        std::unique_ptr<Shell> shell;
        MainWindow *window = nullptr;
    };
    // Starts the program on `screen`, opens its main window and lays a Celtic Cross.
    static std::unique_ptr<Run> start(QScreen *screen);
    static void addScreenRows();
    // The screen the current row is named after.
    static QScreen *rowScreen();
};

void TestZoom::initTestCase()
{
    setRuntimeFolder(QStringLiteral(SOREL_RUNTIME_DIR));
    QCOMPARE(QGuiApplication::screens().size(), 6);
}

std::unique_ptr<TestZoom::Run> TestZoom::start(QScreen *screen)
{
    auto run = std::make_unique<Run>();
    run->shell = std::make_unique<Shell>(
        run->agents, ShellSlots{},
        Shell::Config{.screen = screen, .splashIntervalMs = 60000, .endProgram = [] {}});
    run->shell->start();
    run->shell->openMainWindow();
    run->window = run->shell->mainWindow();
    if (run->window && !run->window->isLargeLayout())
        run->window = nullptr;
    if (run->window && QTest::qWaitForWindowExposed(run->window))
        QTest::mouseClick(control<QPushButton>(run->window, "Command19"), Qt::LeftButton);
    return run;
}

void TestZoom::addScreenRows()
{
    QTest::addColumn<double>("zoom");
    // The design is drawn for 1024 x 768; the height decides on wide screens. Each row is a
    // screen of the test's screen configuration, by name.
    QTest::newRow("640x480") << 0.625;
    QTest::newRow("1366x768") << 1.0;
    QTest::newRow("1920x1080") << 1.40625;
    QTest::newRow("2560x1440") << 1.875;
    QTest::newRow("1920x1080 at double density") << 0.703125;
    QTest::newRow("3840x2160 at double density") << 1.40625;
}

QScreen *TestZoom::rowScreen()
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(QTest::currentDataTag()))
            return screen;
    }
    qFatal("no screen named %s", QTest::currentDataTag());
}

void TestZoom::designFillsTheScreen_data()
{
    addScreenRows();
}

void TestZoom::designFillsTheScreen()
{
    QFETCH(double, zoom);
    QScreen *s = rowScreen();
    const auto run = start(s);
    QVERIFY(run->window);
    QCOMPARE(run->shell->geometry().zoom(), zoom);
    QCOMPARE(run->window->screen(), s);

    // The design: zoomed from its size at 1024 x 768, whole inside the screen, centred in the
    // window's inside.
    QWidget *surface = run->window->surface();
    const QSizeF designSize = QSizeF(1013.6, 630.85) * zoom;
    QVERIFY2(qAbs(surface->width() - designSize.width()) <= 1.5 &&
                 qAbs(surface->height() - designSize.height()) <= 1.5,
             qPrintable(QStringLiteral("%1x%2").arg(surface->width()).arg(surface->height())));
    const QRect onScreen(surface->mapToGlobal(QPoint(0, 0)), surface->size());
    QVERIFY(s->availableGeometry().contains(onScreen));
    QWidget *inside = surface->parentWidget();
    const QRect place = surface->geometry();
    QVERIFY(qAbs(place.left() - (inside->width() - place.right() - 1)) <= 1);
    QVERIFY(qAbs(place.top() - (inside->height() - place.bottom() - 1)) <= 1);

    // The laid spread and the card picture lie on it.
    for (PictureBox *card : run->window->laidCards()) {
        if (card->isVisible())
            QVERIFY(surface->rect().contains(card->geometry()));
    }
    QVERIFY(surface->rect().contains(control<PictureBox>(run->window, "Picture7")->geometry()));

    // Every menu has room on the bar: none is put away behind the bar's extension button.
    QMenuBar *bar = run->window->menuBar();
    const QList<QAction *> menus = bar->actions();
    QVERIFY(!menus.isEmpty());
    QVERIFY2(bar->rect().contains(bar->actionGeometry(menus.last())),
             qPrintable(menus.last()->text()));

    // Mireva is zoomed with the design and stands at its top left.
    QCOMPARE(run->agents.character->width(), qRound(155 * zoom));
    QCOMPARE(run->agents.character->height(), qRound(201 * zoom));
    const QRect designScreen = run->shell->designScreenArea();
    QVERIFY(s->availableGeometry().contains(designScreen));
    QCOMPARE(designScreen.center(), s->availableGeometry().center());
}

void TestZoom::textStaysWholeAndReadable_data()
{
    addScreenRows();
}

void TestZoom::textStaysWholeAndReadable()
{
    const auto run = start(rowScreen());
    QVERIFY(run->window);
    QTest::mouseClick(run->window->laidCards()[9], Qt::LeftButton);

    for (QWidget *w : run->window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        const QFontMetrics metrics(w->font());
        QString text;
        if (auto *button = qobject_cast<QPushButton *>(w))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap())
            text = label->text().trimmed();
        else if (auto *box = qobject_cast<TextBox *>(w); box && box->isReadOnly())
            text = QStringLiteral("Xg");
        if (text.isEmpty())
            continue;
        const QString what = w->objectName() + QStringLiteral(": ") + text;
        QVERIFY2(metrics.height() >= 8, qPrintable(what));
        QVERIFY2(metrics.height() <= w->height(), qPrintable(what));
        if (!qobject_cast<TextBox *>(w))
            QVERIFY2(metrics.horizontalAdvance(text) <= w->width(), qPrintable(what));
    }
}

void TestZoom::informationWindowsKeepTheirText_data()
{
    addScreenRows();
}

void TestZoom::informationWindowsKeepTheirText()
{
    QScreen *screen = rowScreen();
    const auto run = start(screen);
    QVERIFY(run->window);
    for (const InformationPage &page : informationPages()) {
        QWidget *window = showInformationWindow(*run->shell, page.name);
        QVERIFY(window);
        QVERIFY2(screen->availableGeometry().contains(window->geometry()), qPrintable(page.name));
        auto *text = window->findChild<PageText *>();
        QVERIFY2(text, qPrintable(page.name));
        // Every line in view: the window as high as the text.
        QVERIFY2(text->textHeight() <= window->height(), qPrintable(page.name));
        for (const PagePart &part : text->parts()) {
            const QString what = page.name + QStringLiteral(": ") + part.text.left(40);
            QVERIFY2(QFontInfo(part.font).pixelSize() >= 8, qPrintable(what));
            QVERIFY2(window->rect().contains(part.place), qPrintable(what));
        }
        window->close();
    }
}

void TestZoom::windowsOpenWholeInTheProgramsZoom_data()
{
    addScreenRows();
}

void TestZoom::windowsOpenWholeInTheProgramsZoom()
{
    QScreen *screen = rowScreen();
    const auto run = start(screen);
    QVERIFY(run->window);
    const QRect area = screen->availableGeometry();
    run->window->openJournal();
    JournalWindow *journal = run->window->journalWindow();
    QVERIFY(journal);
    QVERIFY(QTest::qWaitForWindowExposed(journal));
    QVERIFY2(area.contains(journal->frameGeometry()),
             qPrintable(QStringLiteral("journal at %1,%2 %3x%4")
                            .arg(journal->x())
                            .arg(journal->y())
                            .arg(journal->width())
                            .arg(journal->height())));
    const int mainLetters = QFontInfo(control<QWidget>(run->window, "Text5")->font()).pixelSize();
    QVERIFY(QFontInfo(journal->list()->font()).pixelSize() >= mainLetters);
    QWidget *patterns = journal->openPatterns();
    QVERIFY(QTest::qWaitForWindowExposed(patterns));
    QVERIFY(area.contains(patterns->frameGeometry()));
    QWidget *card = run->window->showCardWindow();
    QVERIFY(QTest::qWaitForWindowExposed(card));
    QVERIFY(area.contains(card->frameGeometry()));
}

void TestZoom::picturesHaveEnoughPixels_data()
{
    addScreenRows();
}

void TestZoom::picturesHaveEnoughPixels()
{
    const auto run = start(rowScreen());
    QVERIFY(run->window);
    QTest::mouseClick(run->window->laidCards()[0], Qt::LeftButton);
    auto *picture = control<PictureBox>(run->window, "Picture7");
    QVERIFY(picture->hasPicture());
    const qreal ratio = picture->devicePixelRatioF();
    QCOMPARE(ratio, run->window->screen()->devicePixelRatio());
    auto *deck = control<PictureBox>(run->window, "Picture4");
    for (PictureBox *box : {picture, deck}) {
        // The card is shown in the box at the size of its whole inside; the deck, a little
        // taller than its box, as large as it fits in it whole.
        QSizeF shown = box->contentsRect().size();
        if (box == deck)
            shown = QSizeF(box->pictureSize()).scaled(shown, Qt::KeepAspectRatio);
        const QSize device = (shown * ratio).toSize();
        const QSize source = box->heldPictureSize();
        QVERIFY2(source.width() >= device.width() && source.height() >= device.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 pixels for %4x%5")
                                .arg(box->objectName())
                                .arg(source.width())
                                .arg(source.height())
                                .arg(device.width())
                                .arg(device.height())));
    }
}

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
