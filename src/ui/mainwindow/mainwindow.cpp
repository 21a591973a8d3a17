#include "mainwindow.h"

#include "content.h"
#include "controls.h"
#include "shell.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QMenuBar>
#include <QRadioButton>
#include "cardwindow.h"
#include <QPushButton>
#include "printersink.h"
#include "reading.h"
#include "readingprinter.h"
#include <QAction>

namespace sorel {

namespace {

// The Cards menu, in menu order, with the card each item shows.
struct CardItem {
    const char *name;
    const char *caption;
    int card;
};
constexpr CardItem kMajorItems[] = {
    {"Fool", "Fool", 22},
    {"Magician", "The Magician", 1},
    {"Priestess", "High Priestess", 2},
    {"Empress", "The Empress", 3},
    {"Emperor", "The Emperor", 4},
    {"Hierophant", "The Hierophant", 5},
    {"Lovers", "The Lovers", 6},
    {"Chariot", "The Chariot", 7},
    {"Strength", "Strength", 8},
    {"Hermit", "The Hermit", 9},
    {"Wheel", "Wheel of Fortune", 10},
    {"Justice", "Justice", 11},
    {"Hanged", "The Hanged Man", 12},
    {"Death", "Death", 13},
    {"Temperance", "Temperance", 14},
    {"Devil", "The Devil", 15},
    {"Tower", "The Tower", 16},
    {"Star", "The Star", 17},
    {"Moon", "The Moon", 18},
    {"Sun", "The Sun", 19},
    {"Judgement", "Judgement", 20},
    {"World", "The World", 21},
};
// Each suit's items: its King has the suit's first number, the others follow as offsets.
constexpr std::pair<const char *, int> kSuitRanks[] = {
    {"King", 0},   {"Queen", 1}, {"Knight", 2}, {"Page", 3},  {"Ten", 13},  {"Nine", 12},
    {"Eight", 11}, {"Seven", 10}, {"Six", 9},   {"Five", 8},  {"Four", 7},  {"Three", 6},
    {"Two", 5},    {"Ace", 4}};
constexpr CardItem kSuits[] = {
    {"B", "Batons", 23}, {"C", "Cups", 37}, {"S", "Swords", 51}, {"P", "Pentacles", 65}};

// The Card Spreads menu's order; captions and codes come with the spreads' content.
constexpr const char *kSpreadMenuOrder[] = {
    "Star_Spread",      "Celtic_Cross",        "French_Cross", "Daily_Horoscope",
    "Weekly_Horoscope", "Question_Answers",    "Planetary_Spread", "Consequences_Spread",
    "ThreePPF",         "NinePPF",             "Zodiac_Spread"};

} // namespace

MainWindow::MainWindow(Shell &shell, bool large)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_shell(shell), m_large(large), m_scale(large ? kLargeWindowScale : kSmallWindowScale),
      m_agent1(shell.agents())
{
    m_surface = new Surface(this);
    m_surface->setObjectName(QStringLiteral("Surface"));
    setCentralWidget(m_surface);
    connect(m_surface, &Surface::clicked, this, [this] { onBackgroundClick(); });
    connect(m_surface, &Surface::doubleClicked, this, [this] { onBackgroundDoubleClick(); });
}

MainWindow::~MainWindow() = default;

QRect MainWindow::place(double left, double top, double width, double height) const
{
    return m_shell.geometry().rect(m_scale, left, top, width, height);
}

QRadioButton *MainWindow::option(int number) const
{
    return m_options.value(number);
}

void MainWindow::load()
{
    runStep([this] { m_characterRef = loadCorvina(m_agent1); });
    setDefaults();
    runStep(m_shell.shellSlots().cursorOnLoad);
}

void MainWindow::quitProgram()
{
    m_shell.shutDown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window has no close box; a close request from the window system ends the program
    // the same way Quit does.
    if (m_shell.isShuttingDown()) {
        event->accept();
        return;
    }
    event->ignore();
    quitProgram();
}

void MainWindow::setChecked(const QString &name, bool checked)
{
    if (QAction *a = action(name))
        a->setChecked(checked);
}

void MainWindow::stackFrontToBack(const std::vector<QWidget *> &frontToBack)
{
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
        (*it)->raise();
}

QAction *MainWindow::addItem(QMenu *menu, const QString &name, const QString &caption,
                             const QString &description, bool checkable)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setStatusTip(description);
    a->setWhatsThis(description);
    if (checkable) {
        a->setCheckable(true);
        // Check marks change only when a handler sets them, never by the click itself.
        connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });
    }
    menu->addAction(a);
    m_actions.insert(name, a);
    return a;
}

QMenu *MainWindow::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->setAccessibleName(caption.trimmed());
    m_actions.insert(name, menu->menuAction());
    return menu;
}

bool MainWindow::isChecked(const QString &name) const
{
    const QAction *a = action(name);
    return a && a->isChecked();
}

void MainWindow::onItem(const QString &name, std::function<void()> handler)
{
    if (QAction *a = action(name))
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void MainWindow::createMenus(bool withMirevaItems)
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    bar->setNativeMenuBar(false);
    // The desktop's small menu face keeps all eight captions, blanks included, on one line of
    // the small layout.
    bar->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    QMenu *file = addMenu(nullptr, QStringLiteral("File"), QStringLiteral("     File        "));
    addItem(file, QStringLiteral("Credits"), QStringLiteral("Credits"),
            QStringLiteral("Who made this program"));
    QMenu *cursor = addMenu(file, QStringLiteral("Cursor"), QStringLiteral("Cursor"));
    addItem(cursor, QStringLiteral("Lace_Cursor"), QStringLiteral("Lace Cursor"),
            QStringLiteral("Use the animated lace pointer"));
    addItem(cursor, QStringLiteral("Blue_Cursor"), QStringLiteral("Blue Cursor"),
            QStringLiteral("Use the animated blue pointer"));
    addItem(cursor, QStringLiteral("Normal_Cursor"), QStringLiteral("Normal Cursor"),
            QStringLiteral("Use the plain arrow pointer"));
    addItem(file, QStringLiteral("Exit"), QStringLiteral("Exit"),
            QStringLiteral("End the program"));

    QMenu *decks = addMenu(nullptr, QStringLiteral("Card_Decks"),
                           QStringLiteral("     Card Decks       "));
    addItem(decks, QStringLiteral("Major_Arcane"), QStringLiteral("22 Card Major Arcane"),
            QStringLiteral("Read with the 22 cards of the Major Arcana"), true);
    addItem(decks, QStringLiteral("Major_Minor_Arcane"),
            QStringLiteral("78 Card Major / Minor Arcane"),
            QStringLiteral("Read with the whole deck of 78 cards"), true);

    QMenu *cards = addMenu(nullptr, QStringLiteral("Manual"), QStringLiteral("     Cards        "));
    QMenu *major = addMenu(cards, QStringLiteral("Maj_Arcane"), QStringLiteral("Major Arcane"));
    for (const CardItem &item : kMajorItems)
        addItem(major, QString::fromLatin1(item.name), QString::fromLatin1(item.caption),
                QStringLiteral("Show the card %1").arg(QString::fromLatin1(item.caption)))
            ->setData(item.card);
    QMenu *minor = addMenu(cards, QStringLiteral("Min_Arcane"), QStringLiteral("Minor Arcane"));
    for (const CardItem &suit : kSuits) {
        const QString suitName = QString::fromLatin1(suit.caption);
        QMenu *suitMenu = addMenu(minor, suitName, suitName);
        for (const auto &[rank, offset] : kSuitRanks) {
            const QString caption = QString::fromLatin1(rank);
            addItem(suitMenu, QString::fromLatin1(suit.name) + caption, caption,
                    QStringLiteral("Show the %1 of %2").arg(caption, suitName))
                ->setData(suit.card + offset);
        }
    }

    QMenu *spreads = addMenu(nullptr, QStringLiteral("Card_Spreads"),
                             QStringLiteral("      Card Spreads      "));
    for (const char *name : kSpreadMenuOrder) {
        if (const Spread *spread = content().spreadByItem(QString::fromLatin1(name)))
            addItem(spreads, spread->item, spread->caption,
                    QStringLiteral("Lay the cards in the %1").arg(spread->title), true);
    }

    QMenu *audio = addMenu(nullptr, QStringLiteral("Audio_Control"),
                           QStringLiteral("     Audio Control      "));
    QMenu *selections =
        addMenu(audio, QStringLiteral("Music_Selections"), QStringLiteral("Music Selections"));
    addItem(selections, QStringLiteral("Mireva2"), QStringLiteral("Siesta in Granada"),
            QStringLiteral("The background music"), true);
    addItem(audio, QStringLiteral("Music_ON"), QStringLiteral("Music ON"),
            QStringLiteral("Play the background music"), true);
    addItem(audio, QStringLiteral("Music_OFF"), QStringLiteral("Music OFF"),
            QStringLiteral("Stop the background music"), true);
    if (withMirevaItems) {
        addItem(audio, QStringLiteral("Mireva_ON"), QStringLiteral("Mireva ON"),
                QStringLiteral("Mireva may speak"), true);
        addItem(audio, QStringLiteral("Mireva_OFF"), QStringLiteral("Mireva OFF"),
                QStringLiteral("Silence Mireva"), true);
    }

    QMenu *print = addMenu(nullptr, QStringLiteral("Print_Control"),
                           QStringLiteral("     Print Control       "));
    addItem(print, QStringLiteral("Print_Reading"), QStringLiteral("Print Reading"),
            QStringLiteral("Print the last reading on the default printer"));

    QMenu *info = addMenu(nullptr, QStringLiteral("Information"),
                          QStringLiteral("     Information      "));
    addItem(info, QStringLiteral("Freq"), QStringLiteral("FAQ"),
            QStringLiteral("Frequently asked questions"));
    addItem(info, QStringLiteral("Program_History"), QStringLiteral("Program History"),
            QStringLiteral("The story of the program"));
    addItem(info, QStringLiteral("Problem_Analysis"), QStringLiteral("Problem Analysis"),
            QStringLiteral("What to do when something does not work"));
    addItem(info, QStringLiteral("Program_List"), QStringLiteral("Program Contents"),
            QStringLiteral("What the program contains"));
    addItem(info, QStringLiteral("Program_Installation"), QStringLiteral("Program Installation"),
            QStringLiteral("How the program is installed"));
    addItem(info, QStringLiteral("Program_Help_Text"), QStringLiteral("Program Help Text"),
            QStringLiteral("How to use the program"));

    // Quit is a top-level item without a menu of its own.
    auto *quit = new QAction(QStringLiteral("     Quit        "), this);
    quit->setObjectName(QStringLiteral("Quit"));
    quit->setStatusTip(QStringLiteral("End the program"));
    bar->addAction(quit);
    m_actions.insert(QStringLiteral("Quit"), quit);

    // Information windows and Credits: the large layout first empties the card picture.
    const std::pair<const char *, const char *> windows[] = {
        {"Credits", "GD2"},           {"Freq", "FAQ"},        {"Program_History", "GD4"},
        {"Problem_Analysis", "Form21"}, {"Program_List", "Form2"}, {"Program_Installation", "Form19"},
        {"Program_Help_Text", "RHelp"}};
    for (const auto &[item, window] : windows) {
        const QString name = QString::fromLatin1(window);
        onItem(QString::fromLatin1(item), [this, name] {
            clearCardPicture();
            if (m_shell.shellSlots().showInformation)
                runStep([&] { m_shell.shellSlots().showInformation(m_shell, name); });
        });
    }
    const std::pair<const char *, const char *> cursors[] = {
        {"Lace_Cursor", "Lace"}, {"Blue_Cursor", "Blue"}, {"Normal_Cursor", "Normal"}};
    for (const auto &[item, which] : cursors) {
        const QString name = QString::fromLatin1(which);
        onItem(QString::fromLatin1(item), [this, name] {
            if (m_shell.shellSlots().setCursor)
                runStep([&] { m_shell.shellSlots().setCursor(name); });
        });
    }
    for (const char *name : {"Exit", "Quit"})
        onItem(QString::fromLatin1(name), [this] {
            clearCardPicture();
            quitProgram();
        });
}

void MainWindow::createOptionButtons(QWidget *deckBox, QWidget *spreadBox)
{
    auto *deckGroup = new QButtonGroup(this);
    for (int n = 1; n <= 2; ++n) {
        auto *button = new QRadioButton(deckBox);
        describe(button, QStringLiteral("Option%1").arg(n),
                 n == 1 ? QStringLiteral("22 card deck") : QStringLiteral("78 card deck"));
        button->hide();
        deckGroup->addButton(button, n);
        m_options.insert(n, button);
    }
    connect(deckGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_state.deckMode = id == 1 ? DeckMode::MajorArcana22 : DeckMode::FullDeck78;
    });

    auto *spreadGroup = new QButtonGroup(this);
    for (int n = 3; n <= 13; ++n) {
        auto *button = new QRadioButton(spreadBox);
        describe(button, QStringLiteral("Option%1").arg(n), QStringLiteral("Spread choice"));
        button->hide();
        spreadGroup->addButton(button, n);
        m_options.insert(n, button);
    }
    // Setting a spread button sets the spread code, so the two always agree.
    connect(spreadGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        if (const Spread *spread = content().spreadByOption(id))
            m_state.spreadType = spread->code;
    });
}

std::pair<QString, QString> MainWindow::ownAndOtherLine(double orientation, const QString &positive,
                                                        const QString &reversed)
{
    if (orientation == 1)
        return {positive, reversed};
    return {reversed, positive};
}

QString MainWindow::pickAnswer()
{
    const QStringList &answers = content().answers();
    const int k = randomChoice(static_cast<int>(answers.size()), m_shell.random(), m_shell.clock());
    return k >= 1 && k <= answers.size() ? answers.at(k - 1) : QString();
}

void MainWindow::connectReadingMenus()
{
    connect(action(QStringLiteral("Major_Arcane")), &QAction::triggered, this,
            [this] { chooseDeck(DeckMode::MajorArcana22); });
    connect(action(QStringLiteral("Major_Minor_Arcane")), &QAction::triggered, this,
            [this] { chooseDeck(DeckMode::FullDeck78); });
    for (const Spread &spread : content().spreads()) {
        const QString item = spread.item;
        if (QAction *a = action(item))
            connect(a, &QAction::triggered, this, [this, item] { chooseSpread(item); });
    }
    connect(action(QStringLiteral("Print_Reading")), &QAction::triggered, this, &MainWindow::printLastReading);
    // Every item of the Cards menu carries the number of its card.
    for (QAction *a : std::as_const(m_actions)) {
        bool isCard = false;
        const int number = a->data().toInt(&isCard);
        if (isCard && number >= 1)
            connect(a, &QAction::triggered, this, [this, number] { lookUpCard(number); });
    }
}

void MainWindow::connectTable()
{
    for (int i = 0; i < 13; ++i) {
        const int slot = i + 1;
        // Laid cards can be turned from the keyboard too, in slot order.
        slotCards[i]->setFocusPolicy(Qt::StrongFocus);
        if (i > 0)
            setTabOrder(slotCards[i - 1], slotCards[i]);
        connect(slotCards[i], &PictureBox::clicked, this, [this, slot] { slotClicked(slot); });
        connect(slotLabels[i], &ClickLabel::clicked, this, [this, slot] { slotClicked(slot); });
    }
    connect(Command19, &QPushButton::clicked, this, &MainWindow::shuffleAndLay);
    connect(Command20, &QPushButton::clicked, this, &MainWindow::endReading);
}

bool MainWindow::shuffleButtonShown() const
{
    return !Command19->isHidden();
}

void MainWindow::layTable()
{
    for (PictureBox *card : slotCards)
        card->hide();
    Label23->hide();
    Label24->hide();
    Text1->hide();
    for (const auto &[slot, at] : placesOfChosenSpread())
        laySlot(slot, at);
    Command19->hide();
    Command20->show();
}

void MainWindow::clearTable()
{
    for (PictureBox *card : slotCards)
        card->hide();
    Command20->hide();
    Command19->show();
}

void MainWindow::showQuestionPanel()
{
    Picture4->show();
    Label23->show();
    Text1->clear();
    Text1->show();
    Label24->show();
    Command19->show();
}

void MainWindow::chooseDeck(DeckMode mode)
{
    const bool full = mode == DeckMode::FullDeck78;
    setChecked(full ? QStringLiteral("Major_Minor_Arcane") : QStringLiteral("Major_Arcane"), true);
    option(full ? 2 : 1)->setChecked(true);
    setChecked(full ? QStringLiteral("Major_Arcane") : QStringLiteral("Major_Minor_Arcane"), false);
}

void MainWindow::clearSpreadChoice()
{
    // Option buttons of one group can only all be cleared with the group's exclusivity off.
    QRadioButton *first = option(3);
    QButtonGroup *group = first ? first->group() : nullptr;
    if (group)
        group->setExclusive(false);
    for (int n = 3; n <= 13; ++n)
        option(n)->setChecked(false);
    if (group)
        group->setExclusive(true);
    for (const Spread &spread : content().spreads())
        setChecked(spread.item, false);
}

void MainWindow::chooseSpread(const QString &item)
{
    // No change of spread while a reading is laid or a looked-up card is on show.
    if (!shuffleButtonShown())
        return;
    const Spread *spread = content().spreadByItem(item);
    if (!spread)
        return;
    clearSpreadChoice();
    option(spread->option)->setChecked(true);
    setChecked(item, true);
    showSpreadTitle(spread->title);
}

void MainWindow::printLastReading()
{
    // Without a printer the sink refuses every line and nothing is printed; the user hears of
    // it in a message that does not hold up the reading.
    const auto printer = m_shell.makePrinter();
    if (printReading(m_state, isLargeLayout(), *printer))
        return;
    if (!m_printFailure) {
        m_printFailure = new QMessageBox(
            QMessageBox::Warning, tr("Print Reading"),
            tr("The reading could not be printed. Check that a printer is set up, switched on "
               "and accepting print jobs, then try again."),
            QMessageBox::Ok, this);
        m_printFailure->setObjectName(QStringLiteral("PrintFailed"));
        m_printFailure->setWindowModality(Qt::NonModal);
        m_printFailure->setAttribute(Qt::WA_DeleteOnClose);
        m_printFailure->setAccessibleName(tr("Printing failed"));
        m_printFailure->setAccessibleDescription(m_printFailure->text());
    }
    m_printFailure->show();
    m_printFailure->raise();
}

std::vector<std::pair<int, SpreadPlace>> MainWindow::placesOfChosenSpread() const
{
    std::vector<std::pair<int, SpreadPlace>> places;
    for (int n = 3; n <= 13; ++n) {
        if (!option(n)->isChecked())
            continue;
        if (const Spread *spread = content().spreadByOption(n)) {
            for (int slot = 1; slot <= spread->cards; ++slot)
                if (const auto at = content().place(spread->code, slot))
                    places.emplace_back(slot, *at);
        }
        break;
    }
    return places;
}

void MainWindow::drawReading()
{
    reading::shuffle(m_state, m_shell.random(), m_shell.clock());
}

} // namespace sorel
