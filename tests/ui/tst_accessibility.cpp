#include "accessibilityon.h"
#include "controlbyname.h"
#include "core/content.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/journal/journalwindow.h"
#include "ui/journal/patternswindow.h"
#include "uifixture.h"
#include "widgets/controls.h"
#include "widgets/spokenstatus.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace sorel;
using namespace sorel::testing;

namespace {

// The accessibility events a screen reader would hear of, with the name and description the
// object had then.
struct HeardEvent {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name;
    QString description;
};
std::vector<HeardEvent> g_heard;

void hear(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    g_heard.push_back({event->object(), event->type(),
                       iface ? iface->text(QAccessible::Name) : QString(),
                       iface ? iface->text(QAccessible::Description) : QString()});
}

// Events that change what an object says: its name, its description or its text.
bool changesWhatIsSaid(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextSelectionChanged:
        return true;
    default:
        return false;
    }
}

bool heard(QObject *object, QAccessible::Event type, const QString &name = {})
{
    for (const HeardEvent &e : g_heard)
        if (e.object == object && e.type == type && (name.isEmpty() || e.name == name))
            return true;
    return false;
}

QAccessibleInterface *tree(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("%s has no accessible interface", qPrintable(object->objectName()));
    return iface;
}

QString nameOf(QObject *object)
{
    return tree(object)->text(QAccessible::Name);
}

// Presses a control the way an assistive tool does, through its press action.
void pressThroughTree(QObject *object)
{
    QAccessibleActionInterface *actions = tree(object)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// What the card of `slot` is, as a screen reader should name it after it was turned: the card
// and the way it lies.
QString turnedName(MainWindow *w, int slot)
{
    const ReadingRecord &record = w->session().record();
    const Card *card = Content::builtIn().card(record.slotCard[slot - 1]);
    return record.slotOrientation[slot - 1] == Orientation::Reversed
               ? card->name + QStringLiteral(", reversed")
               : card->name + QStringLiteral(", upright");
}

// The picture of the card on show: on the table, or in the card window.
PictureBox *cardPicture(WindowFixture &f)
{
    if (f.window->isLargeLayout())
        return control<PictureBox>(f.window.get(), "Picture7");
    return f.window->cardWindow() ? control<PictureBox>(f.window->cardWindow(), "Picture5")
                                  : nullptr;
}

// The Tab stops from the focus on, by name, until the focus comes back or `count` are seen.
QStringList tabStops(QWidget *window, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QWidget *from = window->focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        names << window->focusWidget()->objectName();
    }
    return names;
}

// Makes `window` the active one. A window that is active already is not asked again: the
// request would come through later and take the activation from a window opened meanwhile.
void activate(QWidget *window)
{
    if (window->isActiveWindow())
        return;
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init() { g_heard.clear(); }

    // A whole reading done with the keyboard alone, checked through the accessibility tree:
    // Enter presses buttons, laid cards are named buttons the arrow keys walk and Space or
    // Enter turn, the turned card is announced through a focus move onto its picture, which
    // says it whole; End Reading brings the focus back to "Shuffle and Lay Cards".
    void wholeReadingByKeyboard_data();
    void wholeReadingByKeyboard();
    // The focus arrives on the card turned or looked up after everything it says is in place,
    // and before nothing of its text has been heard: the order a screen reader needs to say it.
    void cardIsSaidWholeWhenTheFocusArrives_data();
    void cardIsSaidWholeWhenTheFocusArrives();
    // The card picture is a button named after the card it shows and turns with Enter.
    void pictureTurnsFromKeyboard_data();
    void pictureTurnsFromKeyboard();
    // Labels and buttons whose text changes are named by that text.
    void changingCaptionsRenameControls();
    // Tab follows the screen from top to bottom; covered controls are no Tab stops.
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    // The question box's prompt is replaced by the first typing, wherever the click lands.
    void questionPromptIsReplacedByTyping_data();
    void questionPromptIsReplacedByTyping();
    // The menu commands have keys of their own.
    void shortcutsReachMenuCommands_data();
    void shortcutsReachMenuCommands();
    // Escape closes the small layout's card window.
    void escapeClosesCardWindow();
    // Alt and a menu's letter open the menu, also from the question box, which takes no letter
    // from it; a letter then chooses an item of the open menu.
    void menusOpenWithAltAndTheirLetter_data();
    void menusOpenWithAltAndTheirLetter();
    // With a screen reader the Alt press of Alt and a letter reaches the program again only
    // after the letter opened the menu: that press leaves the menu open; a press after Alt was
    // let go closes it.
    void lateAltPressLeavesMenuOpen_data();
    void lateAltPressLeavesMenuOpen();
    // The deck and spread chosen are the name of the table, a group around the controls on it,
    // which screen readers say as the focus comes back to one of them from the menu.
    void choicesAreTheTablesName_data();
    void choicesAreTheTablesName();
    // Tab and Shift+Tab go through the journal's parts in reading order, each once: out of the
    // list and out of the note, which takes no tab character; the cards box is walked by line.
    void journalTabOrderFollowsReading_data();
    void journalTabOrderFollowsReading();
    // Escape closes the journal from any of its parts, the note typed kept.
    void journalClosesWithEscape_data();
    void journalClosesWithEscape();
    // Escape closes the journal's patterns, from its period choice or its tables, and leaves
    // the journal open.
    void patternsCloseWithEscape_data();
    void patternsCloseWithEscape();
    // A note saved and a reading exported are told to screen readers as notifications; an
    // export that failed is told in an alert.
    void journalTellsWhatItSaved();
    // An alert gives its message once to screen readers, not again as a description.
    void alertsGiveTheirMessageOnce_data();
    void alertsGiveTheirMessageOnce();
};

void TestAccessibility::initTestCase()
{
    QAccessible::installUpdateHandler(hear);
    QVERIFY(switchOnAccessibility());
}

void TestAccessibility::wholeReadingByKeyboard_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("spreadItem");
    QTest::newRow("large, Celtic Cross") << true << QStringLiteral("Celtic_Cross");
    QTest::newRow("large, Zodiac Spread") << true << QStringLiteral("Zodiac_Spread");
    QTest::newRow("small, Celtic Cross") << false << QStringLiteral("Celtic_Cross");
    QTest::newRow("small, Zodiac Spread") << false << QStringLiteral("Zodiac_Spread");
}

void TestAccessibility::wholeReadingByKeyboard()
{
    QFETCH(bool, large);
    QFETCH(QString, spreadItem);
    WindowFixture f(large);
    for (int card = 1; card <= 22; ++card)
        f.drawPicture(card, Qt::blue);
    MainWindow *w = f.window.get();
    activate(w);
    w->action(spreadItem)->trigger();
    const Spread *spread = Content::builtIn().spreadByItem(spreadItem);
    // The choice is said with the table.
    QVERIFY(tree(w)->text(QAccessible::Description).contains(spread->title.simplified()));

    auto *shuffle = control<QPushButton>(w, "Command19");
    auto *end = control<QPushButton>(w, "Command20");
    QCOMPARE(tree(shuffle)->role(), QAccessible::Button);
    QVERIFY(!tree(end)->state().focusable || !end->isVisible());
    // Enter presses a push button, as Space does.
    shuffle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(shuffle, Qt::Key_Return);

    // The focus is on the first card of the spread, a button named by its position.
    PictureBox *first = w->laidCards()[0];
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QVERIFY(heard(first, QAccessible::Focus, QStringLiteral("1st card, face down")));
    QCOMPARE(tree(first)->role(), QAccessible::Button);
    QVERIFY(tree(first)->state().focused);
    QCOMPARE(tree(w->positionLabels()[0])->text(QAccessible::Name).trimmed(),
             QStringLiteral("1st"));
    QVERIFY(tree(end)->state().focusable);

    // The arrow keys walk the laid cards in their order and stop at either end; so does Tab.
    const auto focusedSlot = [w] {
        const auto &cards = w->laidCards();
        return int(std::find(cards.begin(), cards.end(), QApplication::focusWidget()) -
                   cards.begin()) +
               1;
    };
    QTest::keyClick(first, Qt::Key_Left);
    QCOMPARE(focusedSlot(), 1);
    for (int slot = 2; slot <= spread->cards; ++slot) {
        QTest::keyClick(QApplication::focusWidget(), slot % 2 ? Qt::Key_Down : Qt::Key_Right);
        QCOMPARE(focusedSlot(), slot);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(focusedSlot(), spread->cards);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(focusedSlot(), spread->cards - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QCOMPARE(focusedSlot(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(focusedSlot(), spread->cards);
    first->setFocus(Qt::TabFocusReason);
    for (int slot = 2; slot <= spread->cards; ++slot) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedSlot(), slot);
    }

    // The third is turned with Space; it is named after the card and the way it lies.
    PictureBox *third = w->laidCards()[2];
    QCOMPARE(nameOf(third), QStringLiteral("3rd card, face down"));
    third->setFocus(Qt::TabFocusReason);
    g_heard.clear();
    QTest::keyClick(third, Qt::Key_Space);
    QCOMPARE(w->session().cardOnShow()->card, w->session().record().slotCard[2]);
    const QString shown = turnedName(w, 3);
    QCOMPARE(nameOf(third), QStringLiteral("3rd card, ") + shown);

    // The focus moves to the card's picture, which says the card, the way it lies, its
    // position, the position's meaning and the interpretation (the event order is checked
    // below).
    QWidget *details = large ? static_cast<QWidget *>(f.window.get()) : f.window->cardWindow();
    QVERIFY(details);
    if (!large) {
        QTRY_COMPARE(QApplication::activeWindow(), details);
        QCOMPARE(tree(details)->role(), QAccessible::Dialog);
    }
    PictureBox *picture = cardPicture(f);
    QTRY_COMPARE(QApplication::focusWidget(), picture);
    QCOMPARE(tree(picture)->role(), QAccessible::Button);
    QCOMPARE(nameOf(picture), shown);
    auto *interpretation = control<TextBox>(details, "Text5");
    auto *heading = control<TextBox>(details, "Text2");
    QVERIFY(!heading->toPlainText().isEmpty());
    QCOMPARE(tree(picture)->text(QAccessible::Description),
             QStringLiteral("3rd card. ") + heading->toPlainText().simplified() + QLatin1Char(' ') +
                 interpretation->toPlainText().simplified());
    // The eye finds the focus there too.
    QCOMPARE(picture->grab().toImage().pixelColor(1, picture->height() / 2), focusRingColour());
    QAccessibleInterface *group = tree(interpretation)->parent();
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name),
             shown + QStringLiteral(": ") + heading->toPlainText().simplified());
    QCOMPARE(tree(interpretation)->text(QAccessible::Value), interpretation->toPlainText());
    if (large)
        QCOMPARE(nameOf(end), QStringLiteral("End Card Spread"));

    // The interpretation is read-only text whose lines the caret walks.
    QVERIFY(interpretation->isReadOnly());
    QVERIFY(tree(interpretation)->state().multiLine);
    interpretation->setFocus(Qt::TabFocusReason);
    interpretation->moveCursor(QTextCursor::Start);
    QTest::keyClick(interpretation, Qt::Key_Down);
    QVERIFY(interpretation->textCursor().position() > 0);
    QCOMPARE(interpretation->toPlainText(), tree(interpretation)->text(QAccessible::Value));

    // From the picture on the table the arrow keys go on to the next laid card; the card
    // window closes with Escape, back on the card turned.
    if (large) {
        picture->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picture, Qt::Key_Right);
        QCOMPARE(focusedSlot(), 4);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f.window->cardWindow());
        activate(w);
        QTRY_COMPARE(focusedSlot(), 3);
    }

    // The next card turned with Enter is said the same way.
    PictureBox *second = w->laidCards()[1];
    second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(second, Qt::Key_Return);
    picture = cardPicture(f);
    QVERIFY(picture);
    QTRY_COMPARE(QApplication::focusWidget(), picture);
    QCOMPARE(nameOf(picture), turnedName(w, 2));
    QVERIFY(tree(picture)->text(QAccessible::Description).startsWith(QStringLiteral("2nd card. ")));
    QCOMPARE(nameOf(third), QStringLiteral("3rd card, ") + shown);

    // End Reading, pressed from the keyboard: the focus goes to "Shuffle and Lay Cards".
    if (!large) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f.window->cardWindow());
        activate(w);
    }
    end->setFocus(Qt::TabFocusReason);
    QVERIFY(tree(end)->state().focused);
    QTest::keyClick(end, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), shuffle);
    QVERIFY(!tree(end)->state().focusable || !end->isVisible());

    // A new reading starts face down again.
    QTest::keyClick(shuffle, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(nameOf(third), QStringLiteral("3rd card, face down"));
}

void TestAccessibility::cardIsSaidWholeWhenTheFocusArrives_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("lookedUp");
    QTest::newRow("large, turned") << true << false;
    QTest::newRow("large, looked up") << true << true;
    QTest::newRow("small, turned") << false << false;
    QTest::newRow("small, looked up") << false << true;
}

void TestAccessibility::cardIsSaidWholeWhenTheFocusArrives()
{
    QFETCH(bool, large);
    QFETCH(bool, lookedUp);
    WindowFixture f(large);
    for (int card = 1; card <= 22; ++card)
        f.drawPicture(card, Qt::blue);
    MainWindow *w = f.window.get();
    activate(w);
    if (lookedUp) {
        // A card on show before: the one looked up replaces its words.
        w->action(QStringLiteral("Moon"))->trigger();
        if (!large) {
            QTRY_VERIFY(w->cardWindow() && w->cardWindow()->isActiveWindow());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!w->cardWindow());
            activate(w);
        }
        g_heard.clear();
        w->action(QStringLiteral("Sun"))->trigger();
    } else {
        control<QPushButton>(w, "Command19")->click();
        w->laidCards()[0]->press();
        if (!large) {
            QTRY_VERIFY(w->cardWindow() && w->cardWindow()->isActiveWindow());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!w->cardWindow());
            activate(w);
        }
        PictureBox *second = w->laidCards()[1];
        second->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), second);
        g_heard.clear();
        QTest::keyClick(second, Qt::Key_Return);
    }
    PictureBox *picture = cardPicture(f);
    QVERIFY(picture);
    QTRY_COMPARE(QApplication::focusWidget(), picture);

    // What the screen reader hears of the object that takes the focus: nothing of its text
    // before the focus arrives (it would move there silently), then the focus with the words
    // in place, and no change after it (it would not be said).
    std::vector<HeardEvent> ofPicture;
    for (const HeardEvent &e : g_heard)
        if (e.object == picture)
            ofPicture.push_back(e);
    const auto focus = std::find_if(ofPicture.begin(), ofPicture.end(), [](const HeardEvent &e) {
        return e.type == QAccessible::Focus;
    });
    QVERIFY(focus != ofPicture.end());
    for (auto e = ofPicture.begin(); e != focus; ++e)
        QVERIFY2(e->type == QAccessible::NameChanged ||
                     e->type == QAccessible::DescriptionChanged || !changesWhatIsSaid(e->type),
                 qPrintable(QStringLiteral("event %1 before the focus").arg(int(e->type), 0, 16)));
    for (auto e = std::next(focus); e != ofPicture.end(); ++e)
        QVERIFY2(!changesWhatIsSaid(e->type),
                 qPrintable(QStringLiteral("event %1 after the focus").arg(int(e->type), 0, 16)));

    const CardOnShow shown = *w->session().cardOnShow();
    const Card *card = Content::builtIn().card(shown.card);
    const QString wayUp = shown.orientation == Orientation::Reversed ? QStringLiteral("reversed")
                                                                     : QStringLiteral("upright");
    QCOMPARE(focus->name, card->name + QStringLiteral(", ") + wayUp);
    QVERIFY(focus->description.contains(shown.interpretation.simplified()));
    QVERIFY(focus->description.contains(shown.heading.simplified()));
    QCOMPARE(focus->description.startsWith(QStringLiteral("2nd card. ")), !lookedUp);
}

void TestAccessibility::pictureTurnsFromKeyboard_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestAccessibility::pictureTurnsFromKeyboard()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    f.drawPicture(19, Qt::yellow, Qt::green); // The Sun
    MainWindow *w = f.window.get();
    activate(w);
    w->action(QStringLiteral("Sun"))->trigger();
    QWidget *details = large ? static_cast<QWidget *>(w) : f.window->cardWindow();
    QTRY_COMPARE(QApplication::activeWindow(), details);
    auto *picture =
        large ? control<PictureBox>(details, "Picture7") : control<PictureBox>(details, "Picture5");
    const QString sun = Content::builtIn().card(19)->name;
    QCOMPARE(nameOf(picture), sun + QStringLiteral(", upright"));
    QCOMPARE(tree(picture)->role(), QAccessible::Button);
    QVERIFY(tree(picture)->state().focusable);
    picture->setFocus(Qt::TabFocusReason);
    g_heard.clear();
    QTest::keyClick(picture, Qt::Key_Return);

    QVERIFY(picture->isMirrored());
    QCOMPARE(nameOf(picture), sun + QStringLiteral(", reversed"));
    QVERIFY(heard(picture, QAccessible::NameChanged, sun + QStringLiteral(", reversed")));
    pressThroughTree(picture);
    QVERIFY(!picture->isMirrored());
    QCOMPARE(nameOf(picture), sun + QStringLiteral(", upright"));
    // The focus ring is drawn in the program's colour.
    const QImage shot = picture->grab().toImage();
    QCOMPARE(shot.pixelColor(1, picture->height() / 2), focusRingColour());
    picture->clearFocus();
    QVERIFY(picture->grab().toImage().pixelColor(1, picture->height() / 2) != focusRingColour());
}

void TestAccessibility::changingCaptionsRenameControls()
{
    WindowFixture f(true);
    MainWindow *w = f.window.get();
    auto *title = control<ClickLabel>(w, "Label16");
    QCOMPARE(nameOf(title), QStringLiteral("Celtic Cross"));
    g_heard.clear();
    w->action(QStringLiteral("Zodiac_Spread"))->trigger();
    const QString zodiac = Content::builtIn().spreadByItem(QStringLiteral("Zodiac_Spread"))->title;
    QCOMPARE(nameOf(title), zodiac);
    QVERIFY(heard(title, QAccessible::NameChanged));

    auto *end = control<QPushButton>(w, "Command20");
    control<QPushButton>(w, "Command19")->click();
    QCOMPARE(nameOf(end), QStringLiteral("End Reading"));
    w->laidCards()[0]->press();
    QCOMPARE(nameOf(end), QStringLiteral("End Card Spread"));
}

void TestAccessibility::tabFollowsTheScreen_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("laid");
    QTest::addColumn<QStringList>("stops");
    // Each list starts after the focus the step left: the first laid card, or the shuffle
    // button.
    QTest::newRow("large, question")
        << true << false
        << QStringList{"Text1", "Command5", "Command3", "Command4", "Command2", "Command19"};
    QTest::newRow("large, laid") << true << true
                                 << QStringList{"Image14",  "Image15",   "Image16",  "Image18",
                                                "Image19",  "Image20",   "Image21",  "Image22",
                                                "Image23",  "Command5",  "Command3", "Command4",
                                                "Command2", "Command20", "Image13"};
    QTest::newRow("small, question")
        << false << false << QStringList{"Text1", "Command3", "Command1", "Command4", "Command19"};
    QTest::newRow("small, laid") << false << true
                                 << QStringList{"Picture14", "Picture15", "Picture16", "Picture18",
                                                "Picture19", "Picture20", "Picture21", "Picture22",
                                                "Picture23", "Command3",  "Command1",  "Command4",
                                                "Command20", "Picture13"};
}

void TestAccessibility::tabFollowsTheScreen()
{
    QFETCH(bool, large);
    QFETCH(bool, laid);
    QFETCH(QStringList, stops);
    WindowFixture f(large);
    MainWindow *w = f.window.get();
    activate(w);
    auto *shuffle = control<QPushButton>(w, "Command19");
    if (laid) {
        shuffle->click();
        QCOMPARE(w->focusWidget(), w->laidCards()[0]);
    } else {
        shuffle->setFocus(Qt::TabFocusReason);
    }
    QCOMPARE(tabStops(w, int(stops.size())), stops);
}

void TestAccessibility::questionPromptIsReplacedByTyping_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::newRow("middle") << QPoint(120, 8);
    QTest::newRow("left edge") << QPoint(4, 4);
}

void TestAccessibility::questionPromptIsReplacedByTyping()
{
    QFETCH(QPoint, click);
    WindowFixture f(true);
    activate(f.window.get());
    auto *question = control<TextBox>(f.window.get(), "Text1");
    const QString prompt = question->toPlainText();
    QVERIFY(prompt.startsWith(QStringLiteral("Write your question here")));
    QTest::mouseClick(question->viewport(), Qt::LeftButton, {}, click);
    QVERIFY(question->hasFocus());
    QCOMPARE(question->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'),
             prompt);
    QTest::keyClicks(question, QStringLiteral("Will I find a new job?"));
    QCOMPARE(question->toPlainText(), QStringLiteral("Will I find a new job?"));
    // The question, once typed, is the user's: focus and clicks leave it as it is.
    question->clearFocus();
    QTest::mouseClick(question->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClicks(question, QStringLiteral("!"));
    QCOMPARE(question->toPlainText(), QStringLiteral("!Will I find a new job?"));
}

void TestAccessibility::shortcutsReachMenuCommands_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("item");
    for (bool large : {true, false}) {
        const char *layout = large ? "large" : "small";
        QTest::addRow("%s, F1", layout)
            << large << QKeySequence(Qt::Key_F1) << QStringLiteral("Program_Help_Text");
        QTest::addRow("%s, Ctrl+P", layout)
            << large << QKeySequence(Qt::CTRL | Qt::Key_P) << QStringLiteral("Print_Reading");
        QTest::addRow("%s, Ctrl+Q", layout)
            << large << QKeySequence(Qt::CTRL | Qt::Key_Q) << QStringLiteral("Quit");
    }
}

void TestAccessibility::shortcutsReachMenuCommands()
{
    QFETCH(bool, large);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, item);
    WindowFixture f(large);
    activate(f.window.get());
    QAction *command = f.window->action(item);
    // Only whether the key reaches the item matters here, not printing or help.
    if (item != QLatin1String("Quit"))
        QObject::disconnect(command, &QAction::triggered, nullptr, nullptr);
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::keySequence(f.window.get(), keys);
    QCOMPARE(triggered.count(), 1);
    if (item == QLatin1String("Quit"))
        QCOMPARE(f.ended, 1);
}

void TestAccessibility::escapeClosesCardWindow()
{
    WindowFixture f(false);
    activate(f.window.get());
    f.window->action(QStringLiteral("Sun"))->trigger();
    QPointer<CardWindow> card = f.window->cardWindow();
    QVERIFY(card);
    QTRY_COMPARE(QApplication::activeWindow(), card.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!card);
    // From the main window too.
    f.window->action(QStringLiteral("Sun"))->trigger();
    card = f.window->cardWindow();
    activate(f.window.get());
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!card);
}

void TestAccessibility::menusOpenWithAltAndTheirLetter_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("item");
    for (bool large : {true, false}) {
        const char *layout = large ? "large" : "small";
        QTest::addRow("%s, File > Credits", layout)
            << large << int(Qt::Key_F) << QStringLiteral("File") << int(Qt::Key_C)
            << QStringLiteral("Credits");
        QTest::addRow("%s, Card Spreads > Zodiac Spread", layout)
            << large << int(Qt::Key_S) << QStringLiteral("Card_Spreads") << int(Qt::Key_Z)
            << QStringLiteral("Zodiac_Spread");
        QTest::addRow("%s, Information > Program Help Text", layout)
            << large << int(Qt::Key_I) << QStringLiteral("Information") << int(Qt::Key_H)
            << QStringLiteral("Program_Help_Text");
    }
}

void TestAccessibility::menusOpenWithAltAndTheirLetter()
{
    QFETCH(bool, large);
    QFETCH(int, menuKey);
    QFETCH(QString, menu);
    QFETCH(int, itemKey);
    QFETCH(QString, item);
    WindowFixture f(large);
    MainWindow *w = f.window.get();
    activate(w);
    auto *question = control<TextBox>(w, "Text1");
    question->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(question, QStringLiteral("Love?"));
    QCOMPARE(question->toPlainText(), QStringLiteral("Love?"));

    QTest::keyClick(question, Qt::Key(menuKey), Qt::AltModifier);
    QMenu *opened = w->action(menu)->menu();
    QVERIFY(opened);
    QTRY_VERIFY(opened->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), opened);
    QCOMPARE(question->toPlainText(), QStringLiteral("Love?"));

    QSignalSpy chosen(w->action(item), &QAction::triggered);
    QTest::keyClick(opened, Qt::Key(itemKey));
    QCOMPARE(chosen.count(), 1);
    QTRY_VERIFY(!opened->isVisible());
    QCOMPARE(question->toPlainText(), QStringLiteral("Love?"));
}

void TestAccessibility::lateAltPressLeavesMenuOpen_data()
{
    QTest::addColumn<QList<int>>("late"); // key presses (+) and releases (-) of Alt, in order
    QTest::addColumn<bool>("open");
    const int press = Qt::Key_Alt;
    const int release = -Qt::Key_Alt;
    QTest::newRow("press, then release") << QList<int>{press, release} << true;
    QTest::newRow("release only") << QList<int>{release} << true;
    QTest::newRow("press, release, press again") << QList<int>{press, release, press} << false;
}

void TestAccessibility::lateAltPressLeavesMenuOpen()
{
    QFETCH(QList<int>, late);
    QFETCH(bool, open);
    WindowFixture f(true);
    MainWindow *w = f.window.get();
    activate(w);
    QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
    QMenu *decks = w->action(QStringLiteral("Card_Decks"))->menu();
    QTRY_VERIFY(decks->isVisible());
    // As the screen reader's bridge hands the keys back: posted to the window they came to.
    for (int key : late) {
        auto *event = new QKeyEvent(key > 0 ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Alt,
                                    key > 0 ? Qt::NoModifier : Qt::AltModifier);
        QCoreApplication::postEvent(w->windowHandle(), event);
        QCoreApplication::processEvents();
    }
    QCOMPARE(decks->isVisible(), open);
    QCOMPARE(QApplication::activePopupWidget() == decks, open);
}

void TestAccessibility::choicesAreTheTablesName_data()
{
    QTest::addColumn<QString>("deck");
    QTest::addColumn<QString>("spread");
    QTest::addColumn<QString>("name");
    QTest::newRow("78 cards, Celtic Cross")
        << QStringLiteral("Major_Minor_Arcane") << QStringLiteral("Celtic_Cross")
        << QStringLiteral("Celtic Cross, with the deck of 78 cards");
    QTest::newRow("22 cards, Zodiac")
        << QStringLiteral("Major_Arcane") << QStringLiteral("Zodiac_Spread")
        << Content::builtIn().spreadByItem(QStringLiteral("Zodiac_Spread"))->title.simplified() +
               QStringLiteral(", with the 22 cards of the Major "
                              "Arcana");
}

void TestAccessibility::choicesAreTheTablesName()
{
    QFETCH(QString, deck);
    QFETCH(QString, spread);
    QFETCH(QString, name);
    WindowFixture f(true);
    MainWindow *w = f.window.get();
    activate(w);
    w->action(deck)->trigger();
    w->action(spread)->trigger();
    QAccessibleInterface *table = tree(w->surface());
    QCOMPARE(table->role(), QAccessible::Grouping);
    QCOMPARE(table->text(QAccessible::Name), name);
    // The shuffle button, where the focus comes back to from the menus, lies on it.
    QAccessibleInterface *ancestor = tree(control<QPushButton>(w, "Command19"))->parent();
    while (ancestor && ancestor->object() != w->surface())
        ancestor = ancestor->parent();
    QVERIFY(ancestor);
}

namespace {

// The journal window opened from the menu, with the readings laid before in it, active.
JournalWindow *openJournal(WindowFixture &f)
{
    f.window->action(QStringLiteral("Reading_Journal"))->trigger();
    JournalWindow *journal = f.window->journalWindow();
    if (journal)
        activate(journal);
    return journal;
}

// Lays and ends a reading, which the journal keeps.
void layAndEnd(WindowFixture &f)
{
    control<QPushButton>(f.window.get(), "Command19")->click();
    control<QPushButton>(f.window.get(), "Command20")->click();
}

// The note of the reading chosen in the journal, as the file holds it.
QString savedNote(WindowFixture &f, JournalWindow *journal)
{
    const auto chosen = journal->selectedReading();
    if (!chosen)
        return QStringLiteral("<none chosen>");
    const auto entry = f.shell.journal().load(chosen->id);
    return entry ? entry->note : QStringLiteral("<not kept>");
}

// Every name and description the tree of `object` gives, the object's own first.
QStringList accessibleTexts(QAccessibleInterface *iface)
{
    QStringList texts{iface->text(QAccessible::Name), iface->text(QAccessible::Description)};
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i))
            texts << accessibleTexts(child);
    return texts;
}

} // namespace

void TestAccessibility::journalTabOrderFollowsReading_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestAccessibility::journalTabOrderFollowsReading()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    layAndEnd(f);
    layAndEnd(f);
    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    auto *search = control<QLineEdit>(journal, "JournalSearch");
    auto *note = control<QPlainTextEdit>(journal, "JournalNote");
    auto *cards = control<QPlainTextEdit>(journal, "JournalCards");
    search->setFocus(Qt::TabFocusReason);

    const QStringList order{"JournalList",   "JournalCards", "JournalNote", "LayAgain",
                            "DeleteReading", "ExportPdf",    "ExportText",  "JournalPatterns",
                            "CloseJournal",  "JournalSearch"};
    QCOMPARE(tabStops(journal, int(order.size())), order);
    // Shift+Tab goes back the same way.
    QStringList back;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(journal->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back << journal->focusWidget()->objectName();
    }
    QStringList expectedBack(order.rbegin() + 1, order.rend());
    expectedBack << order.last();
    QCOMPARE(back, expectedBack);

    // In the list the arrow keys choose a reading; Tab leaves it from any row.
    journal->list()->setFocus(Qt::TabFocusReason);
    const qint64 newest = journal->selectedReading()->id;
    QTest::keyClick(journal->list(), Qt::Key_Down);
    QVERIFY(journal->selectedReading()->id != newest);
    QTest::keyClick(journal->list(), Qt::Key_Tab);
    QCOMPARE(journal->focusWidget(), cards);

    // The cards box has a caret the arrow keys move line by line, for the screen reader.
    QVERIFY(cards->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QCOMPARE(cards->textCursor().blockNumber(), 0);
    QTest::keyClick(cards, Qt::Key_Down);
    QTest::keyClick(cards, Qt::Key_Down);
    QCOMPARE(cards->textCursor().blockNumber(), 2);
    QAccessibleTextInterface *text = tree(cards)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->cursorPosition(), cards->textCursor().position());

    // Typed into the note, Tab goes on to the buttons; the note has no tab in it.
    note->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(note, QStringLiteral("Pack light"));
    QTest::keyClick(note, Qt::Key_Tab);
    QCOMPARE(journal->focusWidget()->objectName(), QStringLiteral("LayAgain"));
    QCOMPARE(note->toPlainText(), QStringLiteral("Pack light"));
    QTest::keyClick(journal->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(journal->focusWidget(), note);
    // Ctrl+Tab goes on as well.
    QTest::keyClick(note, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(journal->focusWidget()->objectName(), QStringLiteral("LayAgain"));
    QCOMPARE(note->toPlainText(), QStringLiteral("Pack light"));
}

void TestAccessibility::journalClosesWithEscape_data()
{
    QTest::addColumn<QString>("from");
    for (const char *from :
         {"JournalSearch", "JournalList", "JournalCards", "JournalNote", "ExportText"})
        QTest::newRow(from) << QString::fromLatin1(from);
}

void TestAccessibility::journalClosesWithEscape()
{
    QFETCH(QString, from);
    WindowFixture f(true);
    layAndEnd(f);
    QPointer<JournalWindow> journal = openJournal(f);
    QVERIFY(journal);
    auto *note = control<QPlainTextEdit>(journal, "JournalNote");
    note->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(note, QStringLiteral("Slow down"));
    const qint64 id = journal->selectedReading()->id;
    QWidget *part = control<QWidget>(journal, qPrintable(from));
    part->setFocus(Qt::TabFocusReason);
    QTest::keyClick(part, Qt::Key_Escape);
    QTRY_VERIFY(!journal || !journal->isVisible());
    QCOMPARE(f.shell.journal().load(id)->note, QStringLiteral("Slow down"));
    // The main window goes on as it was.
    QVERIFY(f.window->isVisible());
}

void TestAccessibility::patternsCloseWithEscape_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("charts") << 0;
    QTest::newRow("tables") << 1;
}

void TestAccessibility::patternsCloseWithEscape()
{
    QFETCH(int, page);
    WindowFixture f(true);
    layAndEnd(f);
    QPointer<JournalWindow> journal = openJournal(f);
    QVERIFY(journal);
    control<QPushButton>(journal, "JournalPatterns")->click();
    QPointer<PatternsWindow> patterns = journal->patternsWindow();
    QVERIFY(patterns);
    activate(patterns);
    patterns->pages()->setCurrentIndex(page);
    QWidget *part = page == 0 ? control<QWidget>(patterns, "PatternsPeriod")
                              : static_cast<QWidget *>(patterns->cardTable());
    QVERIFY(part);
    part->setFocus(Qt::TabFocusReason);
    QTest::keyClick(part, Qt::Key_Escape);
    QTRY_VERIFY(!patterns);
    QVERIFY(journal && journal->isVisible());
}

void TestAccessibility::journalTellsWhatItSaved()
{
    WindowFixture f(true);
    layAndEnd(f);
    JournalWindow *journal = openJournal(f);
    QVERIFY(journal);
    auto *note = control<QPlainTextEdit>(journal, "JournalNote");
    auto *noteState = control<SpokenStatus>(journal, "JournalNoteState");
    auto *exportState = control<SpokenStatus>(journal, "JournalExportState");
    QCOMPARE(tree(noteState)->role(), QAccessible::Notification);
    QCOMPARE(tree(exportState)->role(), QAccessible::Notification);

    // The note, kept after the pause in typing (or now), is told as saved, each time.
    note->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(note, QStringLiteral("Pack light"));
    g_heard.clear();
    journal->keepNote();
    QCOMPARE(savedNote(f, journal), QStringLiteral("Pack light"));
    QVERIFY(heard(noteState, QAccessible::ObjectShow, QStringLiteral("Note saved.")));
    QVERIFY(noteState->isVisible());
    QTest::keyClicks(note, QStringLiteral(", and early"));
    g_heard.clear();
    journal->keepNote();
    QVERIFY(heard(noteState, QAccessible::ObjectShow, QStringLiteral("Note saved.")));
    // Nothing typed, nothing told.
    g_heard.clear();
    journal->keepNote();
    QVERIFY(!heard(noteState, QAccessible::ObjectShow));

    // The export, to the file chosen in the dialog, is told with the file's name.
    auto exportTo = [&](const QString &path) {
        control<QPushButton>(journal, "ExportText")->click();
        auto *dialog = journal->findChild<QFileDialog *>(QStringLiteral("ExportFile"));
        QVERIFY(dialog);
        g_heard.clear();
        emit dialog->fileSelected(path);
        dialog->close();
    };
    const QString saved = f.folder.filePath(QStringLiteral("kept reading.txt"));
    exportTo(saved);
    QVERIFY(QFileInfo(saved).size() > 0);
    const QString told = QStringLiteral("The reading is saved as kept reading.txt in %1.")
                             .arg(QDir::toNativeSeparators(f.folder.path()));
    QCOMPARE(exportState->text(), told);
    QVERIFY(heard(exportState, QAccessible::ObjectShow, told));
    QVERIFY(!journal->findChild<QMessageBox *>(QStringLiteral("ExportFailed")));

    // A failed export is told in an alert, and the line no longer says a file was saved.
    exportTo(f.folder.filePath(QStringLiteral("no such folder/reading.txt")));
    auto *failed = journal->findChild<QMessageBox *>(QStringLiteral("ExportFailed"));
    QVERIFY(failed && failed->isVisible());
    QCOMPARE(tree(failed)->role(), QAccessible::AlertMessage);
    QVERIFY(exportState->text().isEmpty());
    QVERIFY(!heard(exportState, QAccessible::ObjectShow));
    failed->close();
}

void TestAccessibility::alertsGiveTheirMessageOnce_data()
{
    QTest::addColumn<QString>("alert");
    QTest::newRow("delete a reading") << QStringLiteral("ConfirmDelete");
    QTest::newRow("export failed") << QStringLiteral("ExportFailed");
    QTest::newRow("print failed") << QStringLiteral("PrintFailed");
}

void TestAccessibility::alertsGiveTheirMessageOnce()
{
    QFETCH(QString, alert);
    WindowFixture f(true);
    QTest::keyClicks(control<TextBox>(f.window.get(), "Text1"), QStringLiteral("Which way?"));
    layAndEnd(f);
    QMessageBox *box = nullptr;
    if (alert == QLatin1String("PrintFailed")) {
        // Where the printer's file should go there is a folder: nothing can be printed.
        QVERIFY(QDir(f.folder.path()).mkdir(QFileInfo(f.printout()).fileName()));
        f.window->action(QStringLiteral("Print_Reading"))->trigger();
        box = f.window->findChild<QMessageBox *>(alert);
    } else {
        JournalWindow *journal = openJournal(f);
        QVERIFY(journal);
        if (alert == QLatin1String("ConfirmDelete")) {
            control<QPushButton>(journal, "DeleteReading")->click();
        } else {
            control<QPushButton>(journal, "ExportPdf")->click();
            auto *dialog = journal->findChild<QFileDialog *>(QStringLiteral("ExportFile"));
            QVERIFY(dialog);
            emit dialog->fileSelected(f.folder.filePath(QStringLiteral("missing/reading.pdf")));
            dialog->close();
        }
        box = journal->findChild<QMessageBox *>(alert);
    }
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    const QString message = box->text();
    QVERIFY(!message.isEmpty());
    const QStringList texts = accessibleTexts(tree(box));
    QCOMPARE(texts.filter(message).size(), 1);
    if (!box->informativeText().isEmpty())
        QCOMPARE(texts.filter(box->informativeText()).size(), 1);
    box->close();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
