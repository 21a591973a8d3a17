#include "platform/character/agent.h"
#include "ui/information/informationwindow.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <climits>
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
    // A click on any label or on the background closes the window, and so does Escape; the
    // shell then no longer holds it and the menu opens a fresh one.
    void closesOnAnyClick_data();
    void closesOnAnyClick();
    // The background click of the large main window and shut-down close every open page.
    void shellClosesThemAll();
    // The fixed headings and lines stand letter for letter, in their colour, size and alignment.
    void showsTheFixedTexts_data();
    void showsTheFixedTexts();
    // Every label has text, and its text fits in the part of the label the window shows.
    void textsFitTheirLabels_data();
    void textsFitTheirLabels();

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

QList<QLabel *> labelsOf(QWidget *window)
{
    return window->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// A point of the window that no label covers.
std::optional<QPoint> backgroundPoint(QWidget *window)
{
    for (int y = 0; y < window->height(); y += 2) {
        for (int x = 0; x < window->width(); x += 2) {
            if (!window->childAt(x, y))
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
    QTest::addColumn<QString>("target"); // a label's name, "background" or "escape"
    for (const PageFacts &page : kPages) {
        const InformationPage *info = informationPage(QString::fromLatin1(page.name));
        QVERIFY(info);
        for (const InformationLabel &label : info->labels)
            QTest::addRow("%s %s", page.name, qPrintable(label.name)) << info->name << label.name;
        QTest::addRow("%s background", page.name) << info->name << QStringLiteral("background");
        QTest::addRow("%s escape", page.name) << info->name << QStringLiteral("escape");
    }
}

void TestInformationWindows::closesOnAnyClick()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QPointer<QWidget> window = showInformationWindow(*m_shell, name);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    if (target == QLatin1String("background")) {
        const auto point = backgroundPoint(window);
        QVERIFY(point);
        QTest::mouseClick(window, Qt::LeftButton, {}, *point);
    } else if (target == QLatin1String("escape")) {
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        auto *label = window->findChild<QLabel *>(target, Qt::FindDirectChildrenOnly);
        QVERIFY(label);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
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
    QLabel *found = nullptr;
    for (QLabel *label : labelsOf(window)) {
        const QString shown = label->text();
        const bool hit = match == QLatin1String("exact")    ? shown == text
                         : match == QLatin1String("starts") ? shown.startsWith(text)
                                                            : shown.contains(text);
        if (hit && label->palette().color(QPalette::WindowText) == colour) {
            found = label;
            break;
        }
    }
    QVERIFY2(found, qPrintable(text));
    QCOMPARE(found->font().pointSizeF(), m_shell->geometry().pointSize(pointSize));
    QVERIFY(found->font().bold());
    QCOMPARE(bool(found->alignment() & Qt::AlignHCenter), centred);
    QVERIFY(found->isVisible());
}

void TestInformationWindows::textsFitTheirLabels_data()
{
    opensOnce_data();
}

void TestInformationWindows::textsFitTheirLabels()
{
    QFETCH(QString, name);
    QWidget *window = showInformationWindow(*m_shell, name);
    QVERIFY(window);
    const QList<QLabel *> labels = labelsOf(window);
    QVERIFY(!labels.isEmpty());
    for (QLabel *label : labels) {
        QVERIFY2(!label->text().trimmed().isEmpty(), qPrintable(label->objectName()));
        QVERIFY(!label->accessibleName().isEmpty());
        // Labels near the edges of a page may be partly covered by the window's border.
        const QRect text = label->contentsRect().translated(label->pos());
        const QRect visible = text.intersected(window->rect());
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, text.width(), INT_MAX), int(label->alignment()) | Qt::TextWordWrap,
            label->text());
        QVERIFY2(needed.width() <= visible.width() && needed.height() <= visible.height(),
                 qPrintable(QStringLiteral("%1 needs %2 x %3 pixels, shows %4 x %5")
                                .arg(label->objectName())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(visible.width())
                                .arg(visible.height())));
    }
}

QTEST_MAIN(TestInformationWindows)
#include "tst_informationwindows.moc"
