#include "platform/character/agent.h"
#include "ui/information/informationwindow.h"
#include "ui/information/pagetext.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

using namespace sorel;

class TestInformationWindows : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Opening a window that is open already brings the same window back; there is never a
    // second copy.
    void opensOnce_data();
    void opensOnce();
    void unknownNameOpensNothing();
    // Each window puts itself at its place for the layout the program started in, at its size,
    // with the caption, black background and taskbar presence of its page.
    void placesItselfForTheLayout_data();
    void placesItselfForTheLayout();
    // A click on any part of the text or on the background closes the window, and so do Escape,
    // Space and Enter; the shell then no longer holds it and the menu opens a fresh one.
    void closesOnAnyClick_data();
    void closesOnAnyClick();
    // The background click of the large main window and shut-down close every open page.
    void shellClosesThemAll();
    // The fixed headings and lines stand letter for letter, in their colour, size and alignment.
    void showsTheFixedTexts_data();
    void showsTheFixedTexts();
    // Every part has text, and the whole text lies inside the window, the parts one under the
    // other in reading order.
    void textLiesWholeInTheWindow_data();
    void textLiesWholeInTheWindow();
    // The page is one read-only text with the keyboard in it: a screen reader gets the whole text
    // and follows the caret, which the arrow keys move line by line; typing changes nothing.
    void keyboardReadsThePage_data();
    void keyboardReadsThePage();

  private:
    std::unique_ptr<UnavailableAgentServer> m_agents;
    std::unique_ptr<Shell> m_shell;
};

namespace {

struct PageFacts {
    const char *name;
    QSize size;
    QPoint smallPlace;
    QPoint largePlace;
};

// As the layout of the pages gives them, in twips.
const PageFacts kPages[] = {
    {"FAQ", {5970, 7560}, {3375, 645}, {6075, 1050}},
    {"GD4", {6405, 6015}, {3375, 1860}, {6075, 3000}},
    {"Form21", {6150, 6435}, {3375, 1650}, {6075, 2180}},
    {"Form2", {5760, 5640}, {3675, 1890}, {6075, 3040}},
    {"Form19", {5745, 5805}, {3675, 1890}, {6075, 2850}},
    {"RHelp", {6045, 7845}, {3375, 645}, {6075, 770}},
    {"GD2", {5580, 5820}, {3825, 1650}, {6075, 2825}},
};

// The classic fixed border: 3 pixels each side and a 19-pixel title, in twips.
constexpr int kFrameWidthTwips = 2 * 45;
constexpr int kFrameHeightTwips = 285 + 2 * 45;

PageText *pageText(QWidget *window)
{
    return window->findChild<PageText *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<PagePart> partsOf(QWidget *window)
{
    PageText *text = pageText(window);
    return text ? text->parts() : QList<PagePart>();
}

// A point of the window where no part of the text lies.
std::optional<QPoint> backgroundPoint(QWidget *window)
{
    const QList<PagePart> parts = partsOf(window);
    for (int y = 0; y < window->height(); y += 2) {
        for (int x = 0; x < window->width(); x += 2) {
            const bool onText = std::any_of(parts.begin(), parts.end(), [x, y](const PagePart &p) {
                return p.place.contains(x, y);
            });
            if (!onText)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

void TestInformationWindows::initTestCase()
{
    installFontSubstitutions();
}

void TestInformationWindows::init()
{
    m_agents = std::make_unique<UnavailableAgentServer>();
    Shell::Config config;
    config.splashIntervalMs = 3600 * 1000; // the main window is not needed here
    config.endProgram = [] {};
    m_shell = std::make_unique<Shell>(*m_agents, ShellSlots{}, config);
    m_shell->start();

    const QByteArray expected = qgetenv("SOREL_EXPECT_LAYOUT");
    if (!expected.isEmpty())
        QCOMPARE(m_shell->displayMode() == DisplayMode::Small, expected == "small");
}

void TestInformationWindows::cleanup()
{
    m_shell.reset();
    m_agents.reset();
}

void TestInformationWindows::opensOnce_data()
{
    QTest::addColumn<QString>("name");
    for (const PageFacts &page : kPages)
        QTest::newRow(page.name) << QString::fromLatin1(page.name);
}

void TestInformationWindows::opensOnce()
{
    QFETCH(QString, name);
    QPointer<QWidget> first = showInformationWindow(*m_shell, name);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->objectName(), name);
    QCOMPARE(m_shell->window(name), first.data());

    first->hide(); // sent behind or out of sight
    QWidget *second = showInformationWindow(*m_shell, name);
    QCOMPARE(second, first.data());
    QVERIFY(second->isVisible());

    int copies = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        copies += w->objectName() == name ? 1 : 0;
    QCOMPARE(copies, 1);
}

void TestInformationWindows::unknownNameOpensNothing()
{
    const int before = int(QApplication::topLevelWidgets().size());
    QVERIFY(!showInformationWindow(*m_shell, QStringLiteral("Form5")));
    QVERIFY(!m_shell->window(QStringLiteral("Form5")));
    QCOMPARE(int(QApplication::topLevelWidgets().size()), before);
}

void TestInformationWindows::placesItselfForTheLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("smallPlace");
    QTest::addColumn<QPoint>("largePlace");
    for (const PageFacts &page : kPages)
        QTest::newRow(page.name) << QString::fromLatin1(page.name) << page.size << page.smallPlace
                                 << page.largePlace;
}

void TestInformationWindows::placesItselfForTheLayout()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QPoint, smallPlace);
    QFETCH(QPoint, largePlace);

    QWidget *window = showInformationWindow(*m_shell, name);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const Geometry &g = m_shell->geometry();
    const QPoint place = m_shell->screenWidthPixels() == 800 ? smallPlace : largePlace;
    // On the design screen: the whole screen in the small layout, zoomed and centred in the
    // large one.
    QCOMPARE(window->pos(), m_shell->screenPoint(place.x(), place.y()));
    QCOMPARE(window->size(), QSize(g.twipsToPixels(size.width() - kFrameWidthTwips),
                                   g.twipsToPixels(size.height() - kFrameHeightTwips)));
    QCOMPARE(window->minimumSize(), window->maximumSize()); // fixed border
    QCOMPARE(window->windowTitle(), QStringLiteral("Sorel Tarot - Mireva Edition v.9.0"));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(0, 0, 0));
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!window->accessibleName().isEmpty());
}

void TestInformationWindows::closesOnAnyClick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target"); // a part's name, "background" or a key
    for (const PageFacts &page : kPages) {
        const InformationPage *info = informationPage(QString::fromLatin1(page.name));
        QVERIFY(info);
        for (const InformationLabel &label : info->labels)
            QTest::addRow("%s %s", page.name, qPrintable(label.name)) << info->name << label.name;
        QTest::addRow("%s background", page.name) << info->name << QStringLiteral("background");
        for (const char *key : {"escape", "space", "enter"})
            QTest::addRow("%s %s", page.name, key) << info->name << QString::fromLatin1(key);
    }
}

void TestInformationWindows::closesOnAnyClick()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QPointer<QWidget> window = showInformationWindow(*m_shell, name);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const std::map<QString, Qt::Key> keys{{QStringLiteral("escape"), Qt::Key_Escape},
                                          {QStringLiteral("space"), Qt::Key_Space},
                                          {QStringLiteral("enter"), Qt::Key_Return}};
    if (target == QLatin1String("background")) {
        const auto point = backgroundPoint(window);
        QVERIFY(point);
        QTest::mouseClick(window->childAt(*point), Qt::LeftButton, {},
                          window->childAt(*point)->mapFrom(window, *point));
    } else if (keys.count(target)) {
        // The keys reach the text, which has the keyboard.
        QCOMPARE(window->focusWidget(), pageText(window));
        QTest::keyClick(window->focusWidget(), keys.at(target));
    } else {
        const QList<PagePart> parts = partsOf(window);
        const auto part = std::find_if(parts.begin(), parts.end(),
                                       [&target](const PagePart &p) { return p.name == target; });
        QVERIFY(part != parts.end());
        // On the part's first letters, whatever widget lies there.
        const QPoint point = part->place.topLeft() + QPoint(2, part->place.height() / 2);
        QWidget *under = window->childAt(point);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, point));
    }
    QTRY_VERIFY(window.isNull());
    QVERIFY(!m_shell->window(name));

    QPointer<QWidget> again = showInformationWindow(*m_shell, name);
    QVERIFY(again);
    QVERIFY(again->isVisible());
    QCOMPARE(m_shell->window(name), again.data());
}

void TestInformationWindows::shellClosesThemAll()
{
    QList<QPointer<QWidget>> open;
    for (const PageFacts &page : kPages)
        open << showInformationWindow(*m_shell, QString::fromLatin1(page.name));
    for (const auto &window : open)
        QVERIFY(window && window->isVisible());
    m_shell->closeInformationWindows();
    for (const auto &window : open)
        QTRY_VERIFY(window.isNull());
}

void TestInformationWindows::showsTheFixedTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("match"); // exact, starts or contains
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<bool>("centred");

    const QColor red(255, 0, 0), orange(255, 192, 128), white(255, 255, 255);
    auto row = [](const char *name, const char *text, const char *match, const QColor &colour,
                  double size, bool centred) {
        QTest::addRow("%s: %s", name, text)
            << QString::fromLatin1(name) << QString::fromLatin1(text) << QString::fromLatin1(match)
            << colour << size << centred;
    };
    for (const char *question :
         {"1. Is or will the program be available in another language?",
          "2.  Why did you include music in a Tarot Program?", "3.  Does the program really work?",
          "4.  Which card deck and spread is best?", "5.  Is Tarot occult?"})
        row("FAQ", question, "contains", orange, 8.25, false);
    row("Form19", "Installation Instructions", "exact", red, 13.5, true);
    row("Form2", "This program uses the following files: ", "exact", red, 9.75, true);
    // The files the program reads, the card faces first (tst_runtimecheck compares the whole
    // list with what the file check reads).
    row("Form2", "Card1.JPG - Card78.JPG\nCardBack.png, Deck.png, Wagon.png\n", "starts", orange,
        9.75, false);
    row("Form2", "If any files are missing, please contact the author:", "exact", red, 9.75, true);
    row("Form21", "Problem Analysis", "exact", red, 13.5, true);
    row("Form21", "1. Pictures ugly - Set the display settings to 256 colors or better.", "starts",
        orange, 8.25, false);
    row("Form21", "2. Screen is too big or too small - Adjust display settings.", "contains",
        orange, 8.25, false);
    row("Form21", "3. Can not hear music - Check volume, cables, power to speakers.", "contains",
        orange, 8.25, false);
    row("Form21", "4. Lady does not speak or blink eyes -", "starts", orange, 8.25, false);
    row("Form21", "", "starts", white, 8.25, false); // the closing note
    row("GD4", "History of Sorel Tarot - Orvanel", "exact", red, 9.75, true);
    row("RHelp", "  Use the following steps to read your cards:", "exact", red, 9.75, false);
    row("RHelp", "Keys: Tab and Shift+Tab move between controls.", "starts", orange, 8.25, false);
    row("RHelp", "Reading Technique: -", "starts", red, 8.25, false);
    row("RHelp", "Note: Every reading is kept in the reading journal as soon as it is laid",
        "starts", red, 8.25, false);
    row("GD2", "Credits", "exact", red, 13.5, true);
    row("GD2", "Sorel Tarot Software Program", "exact", red, 8.25, true);
    row("GD2", "Card Deck", "exact", red, 8.25, true);
    row("GD2", "Mireva, the Fortune Teller", "exact", red, 8.25, true);
    row("GD2", "Music Selections:", "exact", red, 8.25, true);
    row("GD2", "Siesta in Granada", "exact", orange, 8.25, true);
}

void TestInformationWindows::showsTheFixedTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, match);
    QFETCH(QColor, colour);
    QFETCH(double, pointSize);
    QFETCH(bool, centred);

    QWidget *window = showInformationWindow(*m_shell, name);
    QVERIFY(window);
    std::optional<PagePart> found;
    for (const PagePart &part : partsOf(window)) {
        const QString &shown = part.text;
        const bool hit = match == QLatin1String("exact")    ? shown == text
                         : match == QLatin1String("starts") ? shown.startsWith(text)
                                                            : shown.contains(text);
        if (hit && part.colour == colour) {
            found = part;
            break;
        }
    }
    QVERIFY2(found, qPrintable(text));
    QCOMPARE(found->font.pointSizeF(), m_shell->geometry().pointSize(pointSize));
    QVERIFY(found->font.bold());
    QCOMPARE(bool(found->alignment & Qt::AlignHCenter), centred);
    QVERIFY(window->rect().contains(found->place));
}

void TestInformationWindows::textLiesWholeInTheWindow_data()
{
    opensOnce_data();
}

void TestInformationWindows::textLiesWholeInTheWindow()
{
    QFETCH(QString, name);
    QWidget *window = showInformationWindow(*m_shell, name);
    QVERIFY(window);
    PageText *text = pageText(window);
    QVERIFY(text);
    QCOMPARE(text->geometry(), window->rect());
    // Nothing lies out of view, below the window's edge.
    QVERIFY(text->textHeight() <= window->height());
    const QList<PagePart> parts = partsOf(window);
    const InformationPage *page = informationPage(name);
    QVERIFY(page);
    QCOMPARE(parts.size(), qsizetype(page->labels.size()));
    int below = 0;
    for (const PagePart &part : parts) {
        QVERIFY2(!part.text.trimmed().isEmpty(), qPrintable(part.name));
        QVERIFY2(window->rect().contains(part.place),
                 qPrintable(QStringLiteral("%1 lies at %2,%3 %4 x %5 in %6 x %7")
                                .arg(part.name)
                                .arg(part.place.x())
                                .arg(part.place.y())
                                .arg(part.place.width())
                                .arg(part.place.height())
                                .arg(window->width())
                                .arg(window->height())));
        // Each part lies below the one before it.
        QVERIFY2(part.place.top() >= below, qPrintable(part.name));
        below = part.place.bottom() + 1;
        // Its lines are as long as its letters need, every one inside the window.
        const QFontMetrics metrics(part.font);
        for (const QString &line : part.text.split(QLatin1Char('\n')))
            QVERIFY2(metrics.horizontalAdvance(line.split(QLatin1Char(' ')).first()) <=
                         window->width(),
                     qPrintable(line));
    }
}

void TestInformationWindows::keyboardReadsThePage_data()
{
    opensOnce_data();
}

void TestInformationWindows::keyboardReadsThePage()
{
    QFETCH(QString, name);
    QWidget *window = showInformationWindow(*m_shell, name);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    PageText *text = pageText(window);
    QVERIFY(text);
    QCOMPARE(QApplication::focusWidget(), text);
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(text);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), informationPage(name)->accessibleName);
    QVERIFY(iface->state().focusable);
    QVERIFY(iface->state().readOnly);
    QAccessibleTextInterface *reader = iface->textInterface();
    QVERIFY(reader);
    // The screen reader has every part's text, in reading order.
    QStringList parts;
    for (const PagePart &part : text->parts())
        parts << part.text;
    const QString whole = reader->text(0, reader->characterCount());
    QCOMPARE(whole.split(QChar::ParagraphSeparator).join(QLatin1Char('\n')),
             parts.join(QLatin1Char('\n')));

    // The caret starts at the top and goes down a line at a time, where the reader follows it.
    QCOMPARE(reader->cursorPosition(), 0);
    int lines = 0;
    int caret = 0;
    for (;;) {
        QTest::keyClick(text, Qt::Key_Down);
        if (reader->cursorPosition() == caret)
            break;
        QVERIFY(reader->cursorPosition() > caret);
        caret = reader->cursorPosition();
        ++lines;
    }
    QVERIFY(lines >= int(parts.size()) - 1);
    QCOMPARE(caret, text->textCursor().position());
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(reader->cursorPosition(), 0);

    // Keys that type leave the page as it is, and Tab stays on it, the window's only stop.
    QTest::keyClicks(text, QStringLiteral("xy"));
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(reader->text(0, reader->characterCount()), whole);
    QCOMPARE(QApplication::focusWidget(), text);
    QVERIFY(window->isVisible());
}

QTEST_MAIN(TestInformationWindows)
#include "tst_informationwindows.moc"
