// The main window's table procedures shared by both layouts: deck and spread choice, the draw,
// and the menus that lead to them.
#include "content.h"
#include "mainwindow.h"
#include "printersink.h"
#include "reading.h"
#include "readingprinter.h"
#include "shell.h"

#include <QAction>
#include <QButtonGroup>
#include <QRadioButton>

namespace sorel {

namespace {
// Cards menu: the Major Arcana items and their card numbers.
constexpr std::pair<const char *, int> kMajorItems[] = {
    {"Fool", 22},     {"Magician", 1},    {"Priestess", 2}, {"Empress", 3}, {"Emperor", 4},
    {"Hierophant", 5}, {"Lovers", 6},     {"Chariot", 7},   {"Strength", 8}, {"Hermit", 9},
    {"Wheel", 10},    {"Justice", 11},    {"Hanged", 12},   {"Death", 13},  {"Temperance", 14},
    {"Devil", 15},    {"Tower", 16},      {"Star", 17},     {"Moon", 18},   {"Sun", 19},
    {"Judgement", 20}, {"World", 21}};
// Suit letter and first card number; rank and its offset from the suit's King.
constexpr std::pair<char, int> kSuitBase[] = {{'B', 23}, {'C', 37}, {'S', 51}, {'P', 65}};
constexpr std::pair<const char *, int> kRankOffset[] = {
    {"King", 0}, {"Queen", 1}, {"Knight", 2}, {"Page", 3}, {"Ace", 4},   {"Two", 5},  {"Three", 6},
    {"Four", 7}, {"Five", 8},  {"Six", 9},    {"Seven", 10}, {"Eight", 11}, {"Nine", 12}, {"Ten", 13}};
} // namespace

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
    connect(action(QStringLiteral("Print_Reading")), &QAction::triggered, this, &MainWindow::PSetup);
    for (const auto &[name, card] : kMajorItems) {
        const int number = card;
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, number] { lookUpCard(number); });
    }
    for (const auto &[letter, base] : kSuitBase) {
        for (const auto &[rank, offset] : kRankOffset) {
            const int number = base + offset;
            connect(action(QLatin1Char(letter) + QString::fromLatin1(rank)), &QAction::triggered,
                    this, [this, number] { lookUpCard(number); });
        }
    }
}

void MainWindow::chooseDeck(DeckMode mode)
{
    const bool full = mode == DeckMode::FullDeck78;
    setChecked(full ? QStringLiteral("Major_Minor_Arcane") : QStringLiteral("Major_Arcane"), true);
    option(full ? 2 : 1)->setChecked(true);
    setChecked(full ? QStringLiteral("Major_Arcane") : QStringLiteral("Major_Minor_Arcane"), false);
}

void MainWindow::Clear_Spread_Choice()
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
    Clear_Spread_Choice();
    option(spread->option)->setChecked(true);
    setChecked(item, true);
    showSpreadTitle(spread->title);
}

void MainWindow::PSetup()
{
    const auto printer = makeDefaultPrinterSink();
    if (printer)
        printReading(m_state, isLargeLayout(), *printer);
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
