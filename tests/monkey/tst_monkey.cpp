// Random input: thousands of seeded clicks, keys, pastes and menu picks on a whole main window of
// either layout, with the real character (a silent voice), the card window and whatever else
// they open. Nothing may crash, hang or break the reading's state.
//
// A failure prints the seed and the events that led to it; the same seed replays them:
//   SOREL_MONKEY_SEED=1234 SOREL_MONKEY_EVENTS=3000 tst_monkey randomInput:small
// scripts/run-monkey.sh runs one seed after another for as long as asked.

#include "fakemusic.h"
#include "fakerandom.h"
#include "fakespeechengine.h"
#include "platform/character/characterserver.h"
#include "printing/printedpages.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace sorel;

namespace {

// The last events, kept in fixed buffers so that a crash handler can write them out without
// allocating.
constexpr int kLogLines = 400;
constexpr int kLineBytes = 200;
char g_log[kLogLines][kLineBytes];
int g_logCount = 0;
char g_header[kLineBytes];

void logEvent(const QString &text)
{
    std::snprintf(g_log[g_logCount % kLogLines], kLineBytes, "%6d %s\n", g_logCount,
                  text.toUtf8().left(kLineBytes - 16).constData());
    ++g_logCount;
}

void writeLog()
{
    const auto put = [](const char *line) {
        const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
        (void)written;
    };
    put(g_header);
    const int first = g_logCount > kLogLines ? g_logCount - kLogLines : 0;
    for (int i = first; i < g_logCount; ++i)
        put(g_log[i % kLogLines]);
}

void onCrash(int signal)
{
    writeLog();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A printer that takes everything: a PDF file in the current folder.
std::unique_ptr<QPrinter> workingPrinter()
{
    return pdfPrinter(QDir::current().filePath(QStringLiteral("printed.pdf")));
}

// A printer that cannot start a document, as one with no paper or a stopped queue.
std::unique_ptr<QPrinter> refusingPrinter()
{
    return pdfPrinter(QStringLiteral("/nonexistent-sorel-folder/printed.pdf"));
}

// What "Print Reading" meets now; the monkey changes it now and then, or takes the printer
// away.
std::function<std::unique_ptr<QPrinter>()> &printerFactory()
{
    static std::function<std::unique_ptr<QPrinter>()> factory = workingPrinter;
    return factory;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One program: its shell and main window, working in a folder of its own that holds some good
// card pictures and some broken ones.
struct Program {
    explicit Program(bool large, quint32 seed) : random(seed)
    {
        QDir::setCurrent(folder.path());
        for (int card = 1; card <= 22; card += 3) {
            QImage image(352, 500, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(card * 15 % 360, 200, 200));
            image.save(QDir(folder.path()).filePath(QStringLiteral("Card%1.JPG").arg(card)), "JPG");
        }
        writeFile(QDir(folder.path()).filePath(QStringLiteral("Card2.JPG")), "not a picture");
        writeFile(QDir(folder.path()).filePath(QStringLiteral("Deck.png")),
                  "<svg xmlns=\"http://www.w3.org/2000/svg\"><image href=\"/dev/zero\"/></svg>");
        window =
            std::make_unique<MainWindow>(shell, large ? DisplayMode::Large : DisplayMode::Small);
        window->load();
        if (large) {
            window->show();
            window->resize(1024, 740);
        } else {
            window->showOnScreen();
        }
    }
    ~Program()
    {
        window.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    QTemporaryDir folder;
    CharacterServer agents{QStringLiteral(SOREL_CHARS_DIR), std::make_shared<FakeSpeechEngine>(5)};
    sorel::testing::RecordingMusic music;
    MixingRandom random;
    int ended = 0;
    Shell shell{agents,
                {},
                {nullptr, 60000, [this] { ++ended; }, &random, nullptr, &music,
                 [] { return printerFactory()(); },
                 folder.filePath(QStringLiteral("journal.sqlite"))}};
    std::unique_ptr<MainWindow> window;
};

// The reading's state holds only values a reading can have.
bool stateHolds(const ReadingSession &session, QString &why)
{
    if (session.spread() < 1 || session.spread() > 11)
        why = QStringLiteral("spread %1").arg(session.spread());
    else if (const auto &shown = session.cardOnShow();
             shown && (shown->card < 1 || shown->card > 78))
        why = QStringLiteral("card on show %1").arg(shown->card);
    for (int card : session.record().slotCard) {
        if (card < 0 || card > 78)
            why = QStringLiteral("slot card %1").arg(card);
    }
    for (int card : session.record().drawnCards) {
        if (card < 0 || card > 78)
            why = QStringLiteral("drawn card %1").arg(card);
    }
    if (session.table() == TableShows::Reading && session.laidPlaces().empty())
        why = QStringLiteral("a reading without cards");
    return why.isEmpty();
}

const Qt::Key kKeys[] = {
    Qt::Key_A,      Qt::Key_E,      Qt::Key_Z,        Qt::Key_Space,     Qt::Key_Return,
    Qt::Key_Enter,  Qt::Key_Escape, Qt::Key_Tab,      Qt::Key_Backtab,   Qt::Key_Backspace,
    Qt::Key_Delete, Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,        Qt::Key_Down,
    Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown,  Qt::Key_F1,
    Qt::Key_F4,     Qt::Key_F10,    Qt::Key_Insert,   Qt::Key_V,         Qt::Key_C,
    Qt::Key_X,      Qt::Key_Menu,   Qt::Key_Question, Qt::Key_Apostrophe};
const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier,      Qt::NoModifier,
                                            Qt::NoModifier,      Qt::ShiftModifier,
                                            Qt::ControlModifier, Qt::AltModifier};

class Monkey {
  public:
    Monkey(bool large, quint32 seed) : m_large(large), m_seed(seed), m_random(seed) {}

    // Runs `events` random events; false with `why` set when something broke.
    bool run(int events, QString &why)
    {
        m_program = std::make_unique<Program>(m_large, m_seed);
        for (int i = 0; i < events; ++i) {
            if (m_program->ended || !m_program->window || !m_program->window->isVisible()) {
                logEvent(QStringLiteral("-- the program ended; a new one starts"));
                m_program.reset();
                m_program = std::make_unique<Program>(m_large, m_random.generate());
            }
            step();
            QCoreApplication::processEvents();
            if (m_program->window && !stateHolds(m_program->window->session(), why))
                return false;
        }
        m_program.reset();
        QCoreApplication::processEvents();
        return true;
    }

  private:
    int pick(int n) { return int(m_random.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    QList<QWidget *> visibleWindows() const
    {
        QList<QWidget *> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->width() > 0 && w->height() > 0)
                windows << w;
        }
        return windows;
    }

    static QString nameOf(const QWidget *w)
    {
        return QStringLiteral("%1(%2)").arg(QString::fromLatin1(w->metaObject()->className()),
                                            w->objectName());
    }

    void step()
    {
        // A file chooser would let random clicks make folders and files anywhere: it is
        // turned down as soon as it shows.
        for (QWidget *w : visibleWindows()) {
            if (auto *chooser = qobject_cast<QFileDialog *>(w)) {
                logEvent(QStringLiteral("file chooser turned down"));
                chooser->reject();
            }
            // The print preview's own buttons open the desktop's print and page dialogs, which
            // wait for an answer random input cannot give: it is closed once it has drawn.
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(w)) {
                logEvent(QStringLiteral("print preview closed"));
                preview->reject();
            }
        }
        const int kind = pick(100);
        if (kind < 45)
            click();
        else if (kind < 70)
            key();
        else if (kind < 80)
            paste();
        else if (kind < 90)
            menuPick();
        else if (kind < 97)
            typeText();
        else
            changePrinter();
    }

    void click()
    {
        const auto windows = visibleWindows();
        if (windows.isEmpty())
            return;
        QWidget *window = windows.at(pick(int(windows.size())));
        const QPoint at(pick(window->width()), pick(window->height()));
        QWidget *child = window->childAt(at);
        QPointer<QWidget> target = child ? child : window;
        const QPoint local = target->mapFrom(window, at);
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton,
                                           Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = buttons[pick(5)];
        const bool twice = chance(10);
        logEvent(QStringLiteral("%1 %2 at %3,%4 on %5")
                     .arg(twice ? QStringLiteral("double click") : QStringLiteral("click"))
                     .arg(int(button))
                     .arg(local.x())
                     .arg(local.y())
                     .arg(nameOf(target)));
        // Press and release apart: the press may close the window it lands on.
        QTest::mousePress(target, button, {}, local);
        if (target)
            QTest::mouseRelease(target, button, {}, local);
        if (twice && target)
            QTest::mouseDClick(target, button, {}, local);
    }

    QWidget *keyTarget()
    {
        if (QWidget *focus = QApplication::focusWidget(); focus && focus->isVisible())
            return focus;
        const auto windows = visibleWindows();
        return windows.isEmpty() ? nullptr : windows.at(pick(int(windows.size())));
    }

    void key()
    {
        QPointer<QWidget> target = keyTarget();
        if (!target)
            return;
        const Qt::Key key = kKeys[pick(int(std::size(kKeys)))];
        const Qt::KeyboardModifiers modifiers = kModifiers[pick(int(std::size(kModifiers)))];
        logEvent(QStringLiteral("key %1 modifiers %2 on %3")
                     .arg(int(key), 0, 16)
                     .arg(int(modifiers), 0, 16)
                     .arg(nameOf(target)));
        QTest::keyPress(target, key, modifiers);
        if (target)
            QTest::keyRelease(target, key, modifiers);
    }

    void fillClipboard()
    {
        QClipboard *board = QGuiApplication::clipboard();
        switch (pick(5)) {
        case 0:
            logEvent(QStringLiteral("clipboard cleared"));
            board->clear();
            break;
        case 1:
            logEvent(QStringLiteral("clipboard empty"));
            board->setMimeData(new QMimeData);
            break;
        case 2: {
            logEvent(QStringLiteral("clipboard picture"));
            auto *data = new QMimeData;
            data->setImageData(QImage(3, 3, QImage::Format_RGB32));
            board->setMimeData(data);
            break;
        }
        case 3: {
            const QString text = randomText();
            logEvent(QStringLiteral("clipboard text of %1").arg(text.size()));
            board->setText(text);
            break;
        }
        default: {
            logEvent(QStringLiteral("clipboard html"));
            auto *data = new QMimeData;
            data->setHtml(QStringLiteral("<b>Will</b> I <img src=\"/dev/zero\">travel?"));
            board->setMimeData(data);
            break;
        }
        }
    }

    void paste()
    {
        fillClipboard();
        QPointer<QWidget> target = keyTarget();
        if (!target)
            return;
        const int way = pick(3);
        logEvent(QStringLiteral("paste by %1 on %2").arg(way).arg(nameOf(target)));
        if (way == 0) {
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else if (way == 1) {
            QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (auto *box = qobject_cast<QTextEdit *>(target.data())) {
            box->paste();
        }
    }

    QString randomText()
    {
        switch (pick(4)) {
        case 0:
            return QStringLiteral("Will I find love this year?");
        case 1:
            return QString(20 + pick(3000), QChar(u'a' + pick(26)));
        case 2: {
            QString text;
            for (int i = pick(200); i > 0; --i)
                text += QChar(char16_t(0x20 + pick(0x3000)));
            return text;
        }
        default:
            return QStringLiteral("\u00e9t\u00e9 \u2014 \U0001F319 ?\n\t<b>&amp;</b>");
        }
    }

    void typeText()
    {
        QList<TextBox *> boxes;
        for (QWidget *window : visibleWindows()) {
            for (TextBox *box : window->findChildren<TextBox *>()) {
                if (box->isVisible() && !box->isReadOnly())
                    boxes << box;
            }
        }
        if (boxes.isEmpty())
            return;
        TextBox *box = boxes.at(pick(int(boxes.size())));
        const QString text = randomText().left(400);
        logEvent(QStringLiteral("type %1 characters into %2").arg(text.size()).arg(nameOf(box)));
        box->setFocus();
        // Key by key, as typed; characters beyond ASCII come as text with no key code, as an
        // input method sends them.
        QPointer<TextBox> target = box;
        for (const QChar c : text) {
            if (!target)
                return;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            if (!target)
                return;
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    void menuPick()
    {
        if (!m_program->window)
            return;
        QList<QAction *> actions;
        for (QAction *action : m_program->window->findChildren<QAction *>()) {
            if (action->isEnabled() && action->isVisible() && !action->isSeparator() &&
                !action->menu())
                actions << action;
        }
        if (actions.isEmpty())
            return;
        QAction *action = actions.at(pick(int(actions.size())));
        logEvent(QStringLiteral("menu %1").arg(action->objectName()));
        action->trigger();
    }

    void changePrinter()
    {
        // The print menu item meets both a working printer and one that refuses.
        const int kind = pick(3);
        logEvent(QStringLiteral("printer %1")
                     .arg(kind == 0   ? "works"
                          : kind == 1 ? "refuses"
                                      : "missing"));
        if (kind == 0)
            printerFactory() = workingPrinter;
        else if (kind == 1)
            printerFactory() = refusingPrinter;
        else
            printerFactory() = [] { return std::unique_ptr<QPrinter>(); };
    }

    bool m_large;
    quint32 m_seed;
    QRandomGenerator m_random;
    std::unique_ptr<Program> m_program;
};

} // namespace

// The offscreen platform warns at every raise() and keyboard grab; thousands of those would
// bury the one report that matters. Everything else goes on to the test's own handler.
QtMessageHandler g_testHandler = nullptr;

void dropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_testHandler)
        g_testHandler(type, context, message);
}

class TestMonkey : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    // Random clicks, keys, pastes and menu picks never crash, hang or break the reading.
    void randomInput_data();
    void randomInput();
    void cleanup();
};

void TestMonkey::initTestCase()
{
    // The test framework has its handler in place by now.
    g_testHandler = qInstallMessageHandler(dropPlatformNoise);
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onCrash);
}

void TestMonkey::randomInput_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestMonkey::randomInput()
{
    QFETCH(bool, large);
    const quint32 seed = quint32(qEnvironmentVariableIntValue("SOREL_MONKEY_SEED"));
    bool eventsSet = false;
    int events = qEnvironmentVariableIntValue("SOREL_MONKEY_EVENTS", &eventsSet);
    if (!eventsSet)
        events = 3000;
    std::snprintf(g_header, sizeof g_header,
                  "monkey: SOREL_MONKEY_SEED=%u SOREL_MONKEY_EVENTS=%d randomInput:%s; last "
                  "events:\n",
                  seed, events, large ? "large" : "small");
    std::printf("monkey: SOREL_MONKEY_SEED=%u SOREL_MONKEY_EVENTS=%d randomInput:%s\n", seed,
                events, large ? "large" : "small");
    g_logCount = 0;
    Monkey monkey(large, seed);
    QString why;
    QVERIFY2(monkey.run(events, why), qPrintable(why));
}

void TestMonkey::cleanup()
{
    if (QTest::currentTestFailed())
        writeLog();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestMonkey test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monkey.moc"
