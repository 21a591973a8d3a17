#include "controlbyname.h"
#include "fakeagent.h"
#include "printing/printedpages.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/shell/shell.h"
#include "widgets/accesskeys.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace sorel;
using sorel::testing::RecordingAgentServer;

namespace {
// A shell that was never started: the windows are built and loaded directly.
struct Fixture {
    RecordingAgentServer agents;
    int ended = 0;
    QStringList hooks;
    ShellSlots steps()
    {
        ShellSlots s;
        s.showInformation = [this](Shell &, const QString &name) {
            hooks << QStringLiteral("show ") + name;
        };
        s.setPointer = [this](PointerChoice pointer) {
            const char *names[] = {"Lace", "Blue", "Normal"};
            hooks << QStringLiteral("cursor ") + QLatin1String(names[int(pointer)]);
        };
        return s;
    }
    // Without a printer there is none to print on; with one, each print is a PDF file here.
    bool printerWorks = true;
    QTemporaryDir printouts;
    int printers = 0;
    std::unique_ptr<QPrinter> printer()
    {
        if (!printerWorks)
            return nullptr;
        return pdfPrinter(printouts.filePath(QStringLiteral("print-%1.pdf").arg(++printers)));
    }
    // The documents the printer took.
    int printed() const
    {
        int documents = 0;
        for (int i = 1; i <= printers; ++i)
            documents +=
                QFileInfo(printouts.filePath(QStringLiteral("print-%1.pdf").arg(i))).size() > 1000;
        return documents;
    }
    Shell shell{agents,
                steps(),
                {nullptr, 60000, [this] { ++ended; }, nullptr, nullptr, nullptr,
                 [this] { return printer(); }}};

    std::unique_ptr<MainWindow> open(bool large)
    {
        auto window =
            std::make_unique<MainWindow>(shell, large ? DisplayMode::Large : DisplayMode::Small);
        window->load();
        return window;
    }
};

QStringList checkedItems(MainWindow &window)
{
    QStringList names;
    for (QAction *a : window.findChildren<QAction *>())
        if (a->isChecked())
            names << a->objectName();
    names.sort();
    return names;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    // The load checks the default deck, spread and music items, and sets the hidden buttons.
    void loadMakesDefaultSelections_data();
    void loadMakesDefaultSelections();
    // The menu bar carries its captions letter for letter, blanks included.
    void menuCaptionsAreExact_data();
    void menuCaptionsAreExact();
    // Every menu and item has an access key, its own within its menu wherever the captions have
    // letters enough, and its caption shown as it was.
    void everyMenuItemHasItsOwnAccessKey_data();
    void everyMenuItemHasItsOwnAccessKey();
    // Access keys go to the words' first letters where they can, keep a key given, show an
    // ampersand as it is and move a key aside to make room for another.
    void accessKeysAreChosenFromTheCaptions_data();
    void accessKeysAreChosenFromTheCaptions();
    // The Cards and Card Spreads menus list their items in the design's order.
    void menusListItemsInOrder();
    // Small layout after load: Read, Audio Quiet and Yes/No enabled, the second Read hidden.
    void smallLayoutEnablesCharacterButtons();
    // Small layout background click: the character stops and the four buttons come back.
    void smallBackgroundClickStopsAndEnables();
    // Large layout background click closes every information window and the splash.
    void largeBackgroundClickClosesInformationWindows_data();
    void largeBackgroundClickClosesInformationWindows();
    // Controls that share a place are stacked as designed: the earlier covers the later.
    void overlappingControlsStackAsDesigned();
    // Information items and Quit first empty the card picture of the large layout.
    void commandsClearCardPicture_data();
    void commandsClearCardPicture();
    // The File > Cursor items ask for their pointer.
    void cursorItemsChooseCursor();
    // Exit and Quit both end the program.
    void exitAndQuitEndProgram_data();
    void exitAndQuitEndProgram();
    // Pasting when the clipboard holds no text (nothing copied yet, or only a picture) changes
    // nothing, in every box the user can type in, whichever way the paste comes.
    void pasteWithoutTextChangesNothing_data();
    void pasteWithoutTextChangesNothing();
    // Text from the clipboard goes in as plain text, whatever else came with it.
    void pasteInsertsPlainText();
    // A print the printer refused is told in a message that leaves the window usable; a print
    // that went through shows none.
    void failedPrintIsToldWithoutBlocking_data();
    void failedPrintIsToldWithoutBlocking();
    // Print Reading asks the desktop's print dialog, without holding up the program, and
    // prints on the printer chosen there, the pages chosen; Print Preview shows the pages.
    void printDialogChoosesPrinterAndPages();
};

void TestMainWindow::loadMakesDefaultSelections_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("large") << true
                           << QStringList{"Celtic_Cross", "Major_Arcane", "Mireva2", "Mireva_OFF",
                                          "Music_ON"};
    QTest::newRow("small") << false
                           << QStringList{"Celtic_Cross", "Major_Arcane", "Mireva2", "Music_ON"};
}

void TestMainWindow::loadMakesDefaultSelections()
{
    QFETCH(bool, large);
    QFETCH(QStringList, checked);
    Fixture f;
    auto window = f.open(large);
    QCOMPARE(checkedItems(*window), checked);
    QCOMPARE(window->session().spread(), 2);
    QCOMPARE(window->session().deck(), DeckMode::MajorArcana22);
    QCOMPARE(window->action(QStringLiteral("Mireva_ON")) != nullptr, large);
    // The window took the character into its own reference without moving or showing her.
    QCOMPARE(f.agents.log, (QStringList{"load Corvina Corvina.acs", "language 1033"}));
}

void TestMainWindow::menuCaptionsAreExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("File") << "File"
                          << "     File        ";
    QTest::newRow("Card_Decks") << "Card_Decks"
                                << "     Card Decks       ";
    QTest::newRow("Manual") << "Manual"
                            << "     Cards        ";
    QTest::newRow("Card_Spreads") << "Card_Spreads"
                                  << "      Card Spreads      ";
    QTest::newRow("Audio_Control") << "Audio_Control"
                                   << "     Audio Control      ";
    QTest::newRow("Print_Control") << "Print_Control"
                                   << "     Print Control       ";
    QTest::newRow("Information") << "Information"
                                 << "     Information      ";
    QTest::newRow("Quit") << "Quit"
                          << "     Quit        ";
    QTest::newRow("Major_Minor_Arcane") << "Major_Minor_Arcane"
                                        << "78 Card Major / Minor Arcane";
    QTest::newRow("Consequences_Spread") << "Consequences_Spread"
                                         << "Consequesnces Spread";
    QTest::newRow("Question_Answers") << "Question_Answers"
                                      << "Questions /Answers";
    QTest::newRow("Program_List") << "Program_List"
                                  << "Program Contents";
    QTest::newRow("PAce") << "PAce"
                          << "Ace";
}

void TestMainWindow::menuCaptionsAreExact()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    for (bool large : {true, false}) {
        Fixture f;
        auto window = f.open(large);
        QAction *a = window->action(name);
        QVERIFY2(a, qPrintable(name));
        // The caption shows letter for letter; the mark of its access key is not shown.
        QCOMPARE(shownCaption(a->text()), caption);
        QVERIFY2(!QKeySequence::mnemonic(a->text()).isEmpty(), qPrintable(a->text()));
    }
}

void TestMainWindow::everyMenuItemHasItsOwnAccessKey_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestMainWindow::everyMenuItemHasItsOwnAccessKey()
{
    QFETCH(bool, large);
    Fixture f;
    auto window = f.open(large);
    // The captions the menus were given, before any key was marked in them.
    const QStringList bar{"     File        ",        "     Card Decks       ",
                          "     Cards        ",       "      Card Spreads      ",
                          "     Audio Control      ", "     Print Control       ",
                          "     Information      ",   "     Quit        "};
    int menus = 0;
    std::function<void(const QList<QAction *> &, const QString &)> check =
        [&](const QList<QAction *> &items, const QString &where) {
            ++menus;
            QSet<int> keys;
            QSet<QChar> letters;
            int count = 0;
            for (QAction *item : items) {
                if (item->isSeparator())
                    continue;
                ++count;
                const QString what = where + QStringLiteral(" > ") + item->text();
                const QKeySequence key = QKeySequence::mnemonic(item->text());
                QVERIFY2(!key.isEmpty(), qPrintable(what));
                keys.insert(key[0].toCombined());
                QCOMPARE(item->text().count(QLatin1Char('&')), 1);
                for (QChar c : shownCaption(item->text()))
                    if (c.isLetterOrNumber())
                        letters.insert(c.toLower());
                if (QMenu *menu = item->menu())
                    check(menu->actions(), what);
            }
            // The 22 cards of the Major Arcana have 20 letters between them: two share one.
            QVERIFY2(keys.size() == std::min(count, int(letters.size())),
                     qPrintable(QStringLiteral("%1: %2 keys for %3 items, %4 letters")
                                    .arg(where)
                                    .arg(keys.size())
                                    .arg(count)
                                    .arg(letters.size())));
        };
    check(window->menuBar()->actions(), QStringLiteral("bar"));
    // File, Cursor, Card Decks, Cards, Major and Minor Arcane, the four suits, Card Spreads,
    // Audio Control, Music Selections, Print Control, Information, and the bar.
    QCOMPARE(menus, 16);
    QStringList shown;
    for (QAction *item : window->menuBar()->actions())
        shown << shownCaption(item->text());
    QCOMPARE(shown, bar);
    // The bar's menus open with Alt and their own first letter (Card Decks with its D).
    QStringList keys;
    for (QAction *item : window->menuBar()->actions())
        keys << QKeySequence::mnemonic(item->text()).toString();
    QCOMPARE(keys,
             (QStringList{"Alt+F", "Alt+D", "Alt+C", "Alt+S", "Alt+A", "Alt+P", "Alt+I", "Alt+Q"}));
}

void TestMainWindow::accessKeysAreChosenFromTheCaptions_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("first letters") << QStringList{"Music Selections", "Music ON", "Print"}
                                   << QStringList{"&Music Selections", "Music &ON", "&Print"};
    QTest::newRow("the last") << QStringList{"The Magician", "The Moon", "Fool"}
                              << QStringList{"The &Magician", "&The Moon", "&Fool"};
    QTest::newRow("blanks kept") << QStringList{"     File        ", "  Quit "}
                                 << QStringList{"     &File        ", "  &Quit "};
    QTest::newRow("given key kept") << QStringList{"Card Decks", "Car&ds", "Card Spreads"}
                                    << QStringList{"&Card Decks", "Car&ds", "Card &Spreads"};
    QTest::newRow("ampersand shown")
        << QStringList{"&& more", "Mo&&re"} << QStringList{"&& &more", "Mo&&&re"};
    QTest::newRow("digits") << QStringList{"22 Card Major Arcane", "78 Card Major / Minor Arcane"}
                            << QStringList{"&22 Card Major Arcane",
                                           "&78 Card Major / Minor Arcane"};
    // "a" has no other letter than the one "ab" took first: "ab" moves to its b.
    QTest::newRow("moved aside") << QStringList{"ab", "a"} << QStringList{"a&b", "&a"};
    QTest::newRow("moved twice") << QStringList{"ab", "bc", "a"} << QStringList{"a&b", "b&c", "&a"};
    // Three captions, two letters: the last shares its first choice.
    QTest::newRow("no letter left")
        << QStringList{"ab", "ba", "a b"} << QStringList{"&ab", "&ba", "&a b"};
}

void TestMainWindow::accessKeysAreChosenFromTheCaptions()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, marked);
    QCOMPARE(withAccessKeys(captions), marked);
    for (qsizetype i = 0; i < captions.size(); ++i)
        QCOMPARE(shownCaption(marked[i]), shownCaption(captions[i]));
}

void TestMainWindow::menusListItemsInOrder()
{
    Fixture f;
    auto window = f.open(true);
    auto names = [&](const QString &menuName) {
        QStringList list;
        for (QAction *a : window->action(menuName)->menu()->actions())
            list << a->objectName();
        return list;
    };
    QCOMPARE(names(QStringLiteral("Card_Spreads")),
             (QStringList{"Star_Spread", "Celtic_Cross", "French_Cross", "Daily_Horoscope",
                          "Weekly_Horoscope", "Question_Answers", "Planetary_Spread",
                          "Consequences_Spread", "ThreePPF", "NinePPF", "Zodiac_Spread"}));
    QCOMPARE(names(QStringLiteral("Cups")),
             (QStringList{"CKing", "CQueen", "CKnight", "CPage", "CTen", "CNine", "CEight",
                          "CSeven", "CSix", "CFive", "CFour", "CThree", "CTwo", "CAce"}));
    const QStringList major = names(QStringLiteral("Maj_Arcane"));
    QCOMPARE(major.size(), 22);
    QCOMPARE(major.first(), QStringLiteral("Fool"));
    QCOMPARE(major.last(), QStringLiteral("World"));
    QStringList bar;
    for (QAction *a : window->menuBar()->actions())
        bar << a->objectName();
    QCOMPARE(bar, (QStringList{"File", "Card_Decks", "Manual", "Card_Spreads", "Audio_Control",
                               "Print_Control", "Information", "Quit"}));
}

void TestMainWindow::smallLayoutEnablesCharacterButtons()
{
    Fixture f;
    auto owner = f.open(false);
    MainWindow *window = owner.get();
    window->showOnScreen();
    QVERIFY(control<QPushButton>(window, "Command1")->isEnabled());
    QVERIFY(control<QPushButton>(window, "Command3")->isEnabled());
    QVERIFY(control<QPushButton>(window, "Command4")->isEnabled());
    QVERIFY(control<QPushButton>(window, "Command1")->isVisible());
    QVERIFY(!control<QPushButton>(window, "Command2")->isVisible());
    QVERIFY(!control<QPushButton>(window, "Command20")->isVisible());
    window->sound().setMirevaButtonsEnabled(false);
    for (QPushButton *b :
         {control<QPushButton>(window, "Command1"), control<QPushButton>(window, "Command2"),
          control<QPushButton>(window, "Command3"), control<QPushButton>(window, "Command4")})
        QVERIFY(!b->isEnabled());
}

void TestMainWindow::smallBackgroundClickStopsAndEnables()
{
    Fixture f;
    auto owner = f.open(false);
    MainWindow *window = owner.get();
    window->showOnScreen();
    QWidget faq;
    faq.show();
    f.shell.registerWindow(QStringLiteral("FAQ"), &faq);
    window->sound().setMirevaButtonsEnabled(false);
    f.agents.log.clear();

    QTest::mouseClick(window->surface(), Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(f.agents.log, QStringList{"stop"});
    for (QPushButton *b :
         {control<QPushButton>(window, "Command1"), control<QPushButton>(window, "Command2"),
          control<QPushButton>(window, "Command3"), control<QPushButton>(window, "Command4")})
        QVERIFY(b->isEnabled());
    QVERIFY(faq.isVisible());
}

void TestMainWindow::largeBackgroundClickClosesInformationWindows_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("click") << false;
    QTest::newRow("double click") << true;
}

void TestMainWindow::largeBackgroundClickClosesInformationWindows()
{
    QFETCH(bool, doubleClick);
    Fixture f;
    auto window = f.open(true);
    window->showOnScreen();
    QWidget faq, credits, help;
    for (auto [name, w] : {std::pair{"FAQ", &faq}, {"GD2", &credits}, {"RHelp", &help}}) {
        w->show();
        f.shell.registerWindow(QString::fromLatin1(name), w);
    }
    f.agents.log.clear();

    if (doubleClick)
        QTest::mouseDClick(window->surface(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::mouseClick(window->surface(), Qt::LeftButton, {}, QPoint(5, 5));

    QVERIFY(!faq.isVisible());
    QVERIFY(!credits.isVisible());
    QVERIFY(!help.isVisible());
    QVERIFY(f.agents.log.isEmpty());
}

void TestMainWindow::overlappingControlsStackAsDesigned()
{
    Fixture f;
    auto owner = f.open(true);
    MainWindow *window = owner.get();
    window->show();
    // Room for the whole design, whatever screen the test runs on.
    window->resize(1024, 740);
    QWidget *surface = window->surface();
    auto topAt = [&](QWidget *w) { return surface->childAt(w->geometry().center()); };
    QCOMPARE(topAt(control<QPushButton>(window, "Command20")),
             control<QPushButton>(window, "Command19"));
    QCOMPARE(topAt(control<QPushButton>(window, "Command1")),
             control<QPushButton>(window, "Command2"));
    // The instruction label is not seen until a reading is laid.
    QVERIFY(control<ClickLabel>(window, "Label15")->isHidden());
    QVERIFY(control<PictureBox>(window, "Picture6")->isVisible());
    QCOMPARE(control<TextBox>(window, "Text1")->toPlainText(),
             QStringLiteral("Write your question here (optional)\n"));
    QCOMPARE(control<ClickLabel>(window, "Label16")->text(), QStringLiteral("Celtic Cross"));
    for (QWidget *box : {static_cast<QWidget *>(control<TextBox>(window, "Text2")),
                         static_cast<QWidget *>(control<TextBox>(window, "Text3")),
                         static_cast<QWidget *>(control<TextBox>(window, "Text4")),
                         static_cast<QWidget *>(control<TextBox>(window, "Text5")),
                         static_cast<QWidget *>(control<TextBox>(window, "Text7"))})
        QVERIFY(!box->isVisible());
}

void TestMainWindow::commandsClearCardPicture_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("hook");
    QTest::newRow("FAQ") << "Freq" << false << "show FAQ";
    QTest::newRow("Credits") << "Credits" << false << "show GD2";
    QTest::newRow("Program History") << "Program_History" << false << "show GD4";
    QTest::newRow("Problem Analysis") << "Problem_Analysis" << false << "show Form21";
    QTest::newRow("Program Contents") << "Program_List" << false << "show Form2";
    QTest::newRow("Program Installation") << "Program_Installation" << false << "show Form19";
    QTest::newRow("Program Help Text") << "Program_Help_Text" << false << "show RHelp";
    QTest::newRow("Quit") << "Quit" << true << "";
}

void TestMainWindow::commandsClearCardPicture()
{
    QFETCH(QString, item);
    QFETCH(bool, ends);
    QFETCH(QString, hook);
    Fixture f;
    auto owner = f.open(true);
    MainWindow *window = owner.get();
    QPixmap picture(20, 30);
    picture.fill(Qt::red);
    control<PictureBox>(window, "Picture7")->setPicture(picture);
    window->action(item)->trigger();
    QVERIFY(!control<PictureBox>(window, "Picture7")->hasPicture());
    QCOMPARE(f.ended, ends ? 1 : 0);
    QCOMPARE(f.hooks, hook.isEmpty() ? QStringList{} : QStringList{hook});
    // The small layout opens the same window and has no card picture to clear.
    Fixture small;
    auto smallWindow = small.open(false);
    if (!ends) {
        smallWindow->action(item)->trigger();
        QCOMPARE(small.hooks, QStringList{hook});
    }
}

void TestMainWindow::cursorItemsChooseCursor()
{
    Fixture f;
    auto window = f.open(true);
    for (const char *item : {"Blue_Cursor", "Lace_Cursor", "Normal_Cursor"})
        window->action(QString::fromLatin1(item))->trigger();
    QCOMPARE(f.hooks, (QStringList{"cursor Blue", "cursor Lace", "cursor Normal"}));
}

void TestMainWindow::exitAndQuitEndProgram_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("item");
    QTest::newRow("large Exit") << true << "Exit";
    QTest::newRow("large Quit") << true << "Quit";
    QTest::newRow("small Exit") << false << "Exit";
    QTest::newRow("small Quit") << false << "Quit";
}

void TestMainWindow::exitAndQuitEndProgram()
{
    QFETCH(bool, large);
    QFETCH(QString, item);
    Fixture f;
    auto window = f.open(large);
    window->action(item)->trigger();
    QCOMPARE(f.ended, 1);
    QVERIFY(f.shell.isShuttingDown());
}

void TestMainWindow::pasteWithoutTextChangesNothing_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("way");
    for (bool large : {true, false}) {
        for (const char *clipboard : {"cleared", "empty", "picture only"}) {
            for (const char *way : {"Ctrl+V", "Shift+Insert", "middle click", "paste menu"}) {
                QTest::addRow("%s, %s, %s", large ? "large" : "small", clipboard, way)
                    << large << QString::fromLatin1(clipboard) << QString::fromLatin1(way);
            }
        }
    }
}

void TestMainWindow::pasteWithoutTextChangesNothing()
{
    QFETCH(bool, large);
    QFETCH(QString, clipboard);
    QFETCH(QString, way);
    Fixture f;
    auto window = f.open(large);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QList<TextBox *> editable;
    for (TextBox *box : window->findChildren<TextBox *>()) {
        if (!box->isReadOnly() && box->isVisible())
            editable << box;
    }
    QVERIFY(!editable.isEmpty());
    for (TextBox *box : editable) {
        QClipboard *board = QGuiApplication::clipboard();
        for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
            if (clipboard == QLatin1String("cleared")) {
                board->clear(mode);
            } else {
                auto *data = new QMimeData;
                if (clipboard == QLatin1String("picture only"))
                    data->setImageData(QImage(4, 4, QImage::Format_RGB32));
                board->setMimeData(data, mode);
            }
        }
        const QString before = box->toPlainText();
        box->setFocus();
        if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        else if (way == QLatin1String("Shift+Insert"))
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        else if (way == QLatin1String("middle click"))
            QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, QPoint(4, 4));
        else
            box->paste();
        QCOMPARE(box->toPlainText(), before);
    }
}

void TestMainWindow::pasteInsertsPlainText()
{
    Fixture f;
    auto window = f.open(true);
    auto *box = window->findChild<TextBox *>(QStringLiteral("Text1"));
    QVERIFY(box);
    box->clear();
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<p>Something <b>else</b> from a web page</p>"));
    data->setText(QStringLiteral("Will it rain?"));
    QGuiApplication::clipboard()->setMimeData(data);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->toPlainText(), QStringLiteral("Will it rain?"));
}

void TestMainWindow::failedPrintIsToldWithoutBlocking_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("works");
    QTest::newRow("large, printer refuses") << true << false;
    QTest::newRow("small, printer refuses") << false << false;
    QTest::newRow("large, printer works") << true << true;
    QTest::newRow("small, printer works") << false << true;
}

void TestMainWindow::failedPrintIsToldWithoutBlocking()
{
    QFETCH(bool, large);
    QFETCH(bool, works);
    Fixture f;
    f.printerWorks = works;
    auto window = f.open(large);
    window->show();
    // The call returns at once: no dialog waits for an answer.
    window->action(QStringLiteral("Print_Reading"))->trigger();
    QCOMPARE(f.printed(), works ? 1 : 0);
    auto *message = window->findChild<QMessageBox *>(QStringLiteral("PrintFailed"));
    QCOMPARE(message && message->isVisible(), !works);
    if (works)
        return;
    QCOMPARE(message->windowModality(), Qt::NonModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(message->text().contains(QLatin1String("could not be printed")));
    // A second failure shows the same message again rather than piling up windows.
    window->action(QStringLiteral("Print_Reading"))->trigger();
    QCOMPARE(window->findChildren<QMessageBox *>().size(), 1);
}

void TestMainWindow::printDialogChoosesPrinterAndPages()
{
    RecordingAgentServer agents;
    QTemporaryDir folder;
    Shell shell(agents, {}, {.splashIntervalMs = 60000, .endProgram = [] {}});
    MainWindow window(shell, DisplayMode::Large);
    window.load();
    window.show();
    window.session().chooseSpread(6); // Zodiac: five pages
    window.session().shuffleAndLay();

    window.action(QStringLiteral("Print_Reading"))->trigger();
    auto *dialog = window.findChild<QPrintDialog *>(QStringLiteral("PrintDialog"));
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(QApplication::activeModalWidget() != &window);
    // The user chooses a file and the second and third pages.
    const QString path = folder.filePath(QStringLiteral("chosen.pdf"));
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(path);
    dialog->printer()->setPrintRange(QPrinter::PageRange);
    dialog->printer()->setFromTo(2, 3);
    // As the dialog closes with Print, its own choices already made on the printer.
    dialog->done(QDialog::Accepted);
    QVERIFY(QFileInfo(path).size() > 1000);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.readAll().count("/Type /Page\n"), 2);
    QVERIFY(!window.findChild<QMessageBox *>(QStringLiteral("PrintFailed")));

    window.action(QStringLiteral("Print_Preview"))->trigger();
    auto *preview = window.findChild<QPrintPreviewDialog *>(QStringLiteral("PrintPreview"));
    QVERIFY(preview && preview->isVisible());
    auto *pages = preview->findChild<QPrintPreviewWidget *>();
    QVERIFY(pages);
    QTRY_COMPARE(pages->pageCount(), 5);
    preview->close();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
