#include "programmenus.h"

#include "content.h"
#include "controls.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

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

QFont menuFont()
{
    return designFont(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace

ProgramMenus::ProgramMenus(QMainWindow *window, const Content &content, bool withMirevaItems)
    : QObject(window), m_window(window)
{
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    bar->setNativeMenuBar(false);
    // The desktop's small menu face keeps all eight captions, blanks included, on one line of
    // the small layout.
    bar->setFont(menuFont());

    QMenu *file = addMenu(nullptr, QStringLiteral("File"), QStringLiteral("     File        "));
    connect(addItem(file, QStringLiteral("Credits"), QStringLiteral("Credits"),
                    QStringLiteral("Who made this program")),
            &QAction::triggered, this, [this] { emit informationChosen(QStringLiteral("GD2")); });
    QMenu *cursor = addMenu(file, QStringLiteral("Cursor"), QStringLiteral("Cursor"));
    const std::tuple<const char *, const char *, const char *, PointerChoice> pointers[] = {
        {"Lace_Cursor", "Lace Cursor", "Use the animated lace pointer", PointerChoice::Lace},
        {"Blue_Cursor", "Blue Cursor", "Use the animated blue pointer", PointerChoice::Blue},
        {"Normal_Cursor", "Normal Cursor", "Use the plain arrow pointer", PointerChoice::Normal}};
    for (const auto &[name, caption, description, pointer] : pointers)
        connect(addItem(cursor, QString::fromLatin1(name), QString::fromLatin1(caption),
                        QString::fromLatin1(description)),
                &QAction::triggered, this, [this, p = pointer] { emit pointerChosen(p); });
    connect(addItem(file, QStringLiteral("Exit"), QStringLiteral("Exit"),
                    QStringLiteral("End the program")),
            &QAction::triggered, this, &ProgramMenus::quitChosen);

    QMenu *decks = addMenu(nullptr, QStringLiteral("Card_Decks"),
                           QStringLiteral("     Card Decks       "));
    QActionGroup *deckGroup = addGroup(QActionGroup::ExclusionPolicy::Exclusive);
    m_majorDeck = addMark(decks, deckGroup, QStringLiteral("Major_Arcane"),
                          QStringLiteral("22 Card Major Arcane"),
                          QStringLiteral("Read with the 22 cards of the Major Arcana"));
    connect(m_majorDeck, &QAction::triggered, this,
            [this] { emit deckChosen(DeckMode::MajorArcana22); });
    m_fullDeck = addMark(decks, deckGroup, QStringLiteral("Major_Minor_Arcane"),
                         QStringLiteral("78 Card Major / Minor Arcane"),
                         QStringLiteral("Read with the whole deck of 78 cards"));
    connect(m_fullDeck, &QAction::triggered, this,
            [this] { emit deckChosen(DeckMode::FullDeck78); });

    QMenu *cards = addMenu(nullptr, QStringLiteral("Manual"), QStringLiteral("     Cards        "));
    QMenu *major = addMenu(cards, QStringLiteral("Maj_Arcane"), QStringLiteral("Major Arcane"));
    for (const CardItem &item : kMajorItems) {
        const QString caption = QString::fromLatin1(item.caption);
        connect(addItem(major, QString::fromLatin1(item.name), caption,
                        QStringLiteral("Show the card %1").arg(caption)),
                &QAction::triggered, this, [this, card = item.card] { emit cardChosen(card); });
    }
    QMenu *minor = addMenu(cards, QStringLiteral("Min_Arcane"), QStringLiteral("Minor Arcane"));
    for (const CardItem &suit : kSuits) {
        const QString suitName = QString::fromLatin1(suit.caption);
        QMenu *suitMenu = addMenu(minor, suitName, suitName);
        for (const auto &[rank, offset] : kSuitRanks) {
            const QString caption = QString::fromLatin1(rank);
            connect(addItem(suitMenu, QString::fromLatin1(suit.name) + caption, caption,
                            QStringLiteral("Show the %1 of %2").arg(caption, suitName)),
                    &QAction::triggered, this,
                    [this, card = suit.card + offset] { emit cardChosen(card); });
        }
    }

    QMenu *spreads = addMenu(nullptr, QStringLiteral("Card_Spreads"),
                             QStringLiteral("      Card Spreads      "));
    // The choice of spread can be cleared, so the group may have no mark at all.
    m_spreadGroup = addGroup(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const char *name : kSpreadMenuOrder) {
        const Spread *spread = content.spreadByItem(QString::fromLatin1(name));
        if (!spread)
            continue;
        QAction *item = addMark(spreads, m_spreadGroup, spread->item, spread->caption,
                                QStringLiteral("Lay the cards in the %1").arg(spread->title));
        connect(item, &QAction::triggered, this, [this, code = spread->code] { emit spreadChosen(code); });
        m_spreads[spread->code] = item;
    }

    QMenu *audio = addMenu(nullptr, QStringLiteral("Audio_Control"),
                           QStringLiteral("     Audio Control      "));
    QMenu *selections =
        addMenu(audio, QStringLiteral("Music_Selections"), QStringLiteral("Music Selections"));
    m_track = addMark(selections, nullptr, QStringLiteral("Mireva2"),
                      QStringLiteral("Siesta in Granada"), QStringLiteral("The background music"));
    connect(m_track, &QAction::triggered, this, &ProgramMenus::trackChosen);
    QActionGroup *musicGroup = addGroup(QActionGroup::ExclusionPolicy::Exclusive);
    m_musicOn = addMark(audio, musicGroup, QStringLiteral("Music_ON"), QStringLiteral("Music ON"),
                        QStringLiteral("Play the background music"));
    connect(m_musicOn, &QAction::triggered, this, &ProgramMenus::musicOnChosen);
    m_musicOff = addMark(audio, musicGroup, QStringLiteral("Music_OFF"),
                         QStringLiteral("Music OFF"), QStringLiteral("Stop the background music"));
    connect(m_musicOff, &QAction::triggered, this, &ProgramMenus::musicOffChosen);
    if (withMirevaItems) {
        QActionGroup *mirevaGroup = addGroup(QActionGroup::ExclusionPolicy::Exclusive);
        m_mirevaOn = addMark(audio, mirevaGroup, QStringLiteral("Mireva_ON"),
                             QStringLiteral("Mireva ON"), QStringLiteral("Mireva may speak"));
        connect(m_mirevaOn, &QAction::triggered, this, &ProgramMenus::mirevaOnChosen);
        m_mirevaOff = addMark(audio, mirevaGroup, QStringLiteral("Mireva_OFF"),
                              QStringLiteral("Mireva OFF"), QStringLiteral("Silence Mireva"));
        connect(m_mirevaOff, &QAction::triggered, this, &ProgramMenus::mirevaOffChosen);
    }

    QMenu *print = addMenu(nullptr, QStringLiteral("Print_Control"),
                           QStringLiteral("     Print Control       "));
    connect(addItem(print, QStringLiteral("Print_Reading"), QStringLiteral("Print Reading"),
                    QStringLiteral("Print the last reading on the default printer")),
            &QAction::triggered, this, &ProgramMenus::printChosen);

    QMenu *info = addMenu(nullptr, QStringLiteral("Information"),
                          QStringLiteral("     Information      "));
    // Each item with the name of the window it opens.
    const std::tuple<const char *, const char *, const char *, const char *> windows[] = {
        {"Freq", "FAQ", "Frequently asked questions", "FAQ"},
        {"Program_History", "Program History", "The story of the program", "GD4"},
        {"Problem_Analysis", "Problem Analysis", "What to do when something does not work",
         "Form21"},
        {"Program_List", "Program Contents", "What the program contains", "Form2"},
        {"Program_Installation", "Program Installation", "How the program is installed",
         "Form19"},
        {"Program_Help_Text", "Program Help Text", "How to use the program", "RHelp"}};
    for (const auto &[name, caption, description, window] : windows)
        connect(addItem(info, QString::fromLatin1(name), QString::fromLatin1(caption),
                        QString::fromLatin1(description)),
                &QAction::triggered, this,
                [this, w = QString::fromLatin1(window)] { emit informationChosen(w); });

    // Quit is a top-level item without a menu of its own.
    auto *quit = new QAction(QStringLiteral("     Quit        "), m_window);
    quit->setObjectName(QStringLiteral("Quit"));
    quit->setStatusTip(QStringLiteral("End the program"));
    bar->addAction(quit);
    connect(quit, &QAction::triggered, this, &ProgramMenus::quitChosen);
}

void ProgramMenus::showMarks(const ReadingState &state)
{
    m_shown = state;
    (state.deckMode == DeckMode::FullDeck78 ? m_fullDeck : m_majorDeck)->setChecked(true);
    const auto spread = m_spreads.find(state.spreadType);
    if (state.spreadChosen && spread != m_spreads.end())
        spread->second->setChecked(true);
    else if (QAction *checked = m_spreadGroup->checkedAction())
        checked->setChecked(false);
    m_track->setChecked(true);
    (state.musicOn ? m_musicOn : m_musicOff)->setChecked(true);
    if (m_mirevaOn)
        (state.mirevaOn ? m_mirevaOn : m_mirevaOff)->setChecked(true);
}

QMenu *ProgramMenus::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *menu = parent ? parent->addMenu(caption) : m_window->menuBar()->addMenu(caption);
    menu->setFont(menuFont());
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->setAccessibleName(caption.trimmed());
    return menu;
}

QAction *ProgramMenus::addItem(QMenu *menu, const QString &name, const QString &caption,
                               const QString &description)
{
    auto *item = new QAction(caption, m_window);
    item->setObjectName(name);
    item->setStatusTip(description);
    item->setWhatsThis(description);
    menu->addAction(item);
    return item;
}

QAction *ProgramMenus::addMark(QMenu *menu, QActionGroup *group, const QString &name,
                               const QString &caption, const QString &description)
{
    QAction *item = addItem(menu, name, caption, description);
    item->setCheckable(true);
    if (group)
        group->addAction(item);
    // Connected first: the click's own change of the mark is undone before the choice is
    // reported; the window then shows the state the choice led to.
    connect(item, &QAction::triggered, this, [this] { showMarks(m_shown); });
    return item;
}

QActionGroup *ProgramMenus::addGroup(QActionGroup::ExclusionPolicy policy)
{
    auto *group = new QActionGroup(this);
    group->setExclusionPolicy(policy);
    return group;
}

} // namespace sorel
