/*
 * Builds the window's menu bar and turns its items into signals: each item's trigger emits a
 * choice, such as a card number, a spread code, a deck, a pointer or an information window name,
 * for the main window to act on. Items that carry a check mark are kept in exclusive groups, and
 * showMarks() sets them from a MenuMarks state that it also stores. Each mark's first connection
 * puts that stored state back before the choice is reported. The top-level captions are recorded
 * so that fitCaptionsTo() can restore them or narrow them to the window's width. The Mireva items
 * exist only when the constructor is asked for them.
 */
#include "ui/mainwindow/programmenus.h"

#include "core/content.h"
#include "widgets/accesskeys.h"
#include "widgets/controls.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace sorel {

namespace {

// The Cards menu, in menu order, with the card each item shows. Outside the class, the captions
// name the context that ProgramMenus::tr() looks them up in.
struct CardItem {
    // Untranslated and stable: used as the item's object name, which action() lookups and tests
    // find it by.
    const char *name;
    const char *caption;
    // The card number the item emits; the Fool is listed first but carries 22, while the others
    // run 1 to 21.
    int card;
};
// Menu order of the Major Arcana.
constexpr CardItem kMajorItems[] = {
    {"Fool", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Fool"), 22},
    {"Magician", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Magician"), 1},
    {"Priestess", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "High Priestess"), 2},
    {"Empress", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Empress"), 3},
    {"Emperor", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Emperor"), 4},
    {"Hierophant", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Hierophant"), 5},
    {"Lovers", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Lovers"), 6},
    {"Chariot", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Chariot"), 7},
    {"Strength", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Strength"), 8},
    {"Hermit", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Hermit"), 9},
    {"Wheel", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Wheel of Fortune"), 10},
    {"Justice", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Justice"), 11},
    {"Hanged", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Hanged Man"), 12},
    {"Death", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Death"), 13},
    {"Temperance", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Temperance"), 14},
    {"Devil", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Devil"), 15},
    {"Tower", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Tower"), 16},
    {"Star", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Star"), 17},
    {"Moon", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Moon"), 18},
    {"Sun", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The Sun"), 19},
    {"Judgement", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Judgement"), 20},
    {"World", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "The World"), 21},
};
// Each suit's items: its King has the suit's first number, the others follow as offsets.
constexpr std::pair<const char *, int> kSuitRanks[] = {
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "King"), 0},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Queen"), 1},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Knight"), 2},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Page"), 3},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Ten"), 13},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Nine"), 12},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Eight"), 11},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Seven"), 10},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Six"), 9},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Five"), 8},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Four"), 7},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Three"), 6},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Two"), 5},
    {QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Ace"), 4}};
// For a suit, `name` is the prefix of its items' object names and `card` is its King's number. For
// example, Cups starts at 37, so its Queen is 37+1 = 38, its Ace 37+4 = 41 and its Ten 37+13 = 50.
// Pentacles' Ten is 65+13 = 78, the last card.
constexpr CardItem kSuits[] = {{"B", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Batons"), 23},
                               {"C", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Cups"), 37},
                               {"S", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Swords"), 51},
                               {"P", QT_TRANSLATE_NOOP("sorel::ProgramMenus", "Pentacles"), 65}};

// The Card Spreads menu's order; captions and codes come with the spreads' content.
constexpr const char *kSpreadMenuOrder[] = {
    "Star_Spread",      "Celtic_Cross",     "French_Cross",     "Daily_Horoscope",
    "Weekly_Horoscope", "Question_Answers", "Planetary_Spread", "Consequences_Spread",
    "ThreePPF",         "NinePPF",          "Zodiac_Spread"};

} // namespace

// The order of the menus follows the order of the calls below. Every action is parented to the
// window, and every group to this object.
ProgramMenus::ProgramMenus(QMainWindow *window, const Content &content, bool withMirevaItems,
                           const QFont &font)
    : QObject(window), m_window(window), m_font(font)
{
    // menuBar() makes the bar if the window has none yet, so the menus below land on the same bar
    // that fitCaptionsTo() and addMenu() read back.
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // Kept inside the window rather than handed to a platform-wide menu bar, so the font set next
    // and the caption widths apply to it.
    bar->setNativeMenuBar(false);
    // The desktop's small menu face keeps all eight captions, blanks included, on one line of
    // the small layout.
    bar->setFont(m_font);

    // Top-level captions are padded with blanks for spacing, and fitCaptionsTo() trims them when
    // the bar is too wide.
    QMenu *file = addMenu(nullptr, QStringLiteral("File"), tr("     &File        "));
    connect(addItem(file, QStringLiteral("Credits"), tr("&Credits"), tr("Who made this program")),
            &QAction::triggered, this, [this] { emit informationChosen(QStringLiteral("GD2")); });
    QMenu *cursor = addMenu(file, QStringLiteral("Cursor"), tr("C&ursor"));
    // Each pointer item, given as object name, caption, status text and the choice it emits.
    const std::tuple<const char *, const char *, const char *, PointerChoice> pointers[] = {
        {"Lace_Cursor", QT_TR_NOOP("Lace Cursor"), QT_TR_NOOP("Use the animated lace pointer"),
         PointerChoice::Lace},
        {"Blue_Cursor", QT_TR_NOOP("Blue Cursor"), QT_TR_NOOP("Use the animated blue pointer"),
         PointerChoice::Blue},
        {"Normal_Cursor", QT_TR_NOOP("Normal Cursor"), QT_TR_NOOP("Use the plain arrow pointer"),
         PointerChoice::Normal}};
    // Structured bindings cannot be captured by a lambda in C++17, hence the init-capture `p =
    // pointer`.
    for (const auto &[name, caption, description, pointer] : pointers)
        connect(addItem(cursor, QString::fromLatin1(name), tr(caption), tr(description)),
                &QAction::triggered, this, [this, p = pointer] { emit pointerChosen(p); });
    connect(addItem(file, QStringLiteral("Reading_Journal"), tr("&Reading Journal"),
                    tr("Find, lay again and export the readings you have laid")),
            &QAction::triggered, this, &ProgramMenus::journalChosen);
    connect(addItem(file, QStringLiteral("Exit"), tr("E&xit"), tr("End the program")),
            &QAction::triggered, this, &ProgramMenus::quitChosen);

    QMenu *decks = addMenu(nullptr, QStringLiteral("Card_Decks"), tr("     Card &Decks       "));
    // Exclusive, so only one deck is marked at a time.
    QActionGroup *deckGroup = addGroup(QActionGroup::ExclusionPolicy::Exclusive);
    m_majorDeck =
        addMark(decks, deckGroup, QStringLiteral("Major_Arcane"), tr("22 Card Major Arcane"),
                tr("Read with the 22 cards of the Major Arcana"));
    connect(m_majorDeck, &QAction::triggered, this,
            [this] { emit deckChosen(DeckMode::MajorArcana22); });
    m_fullDeck =
        addMark(decks, deckGroup, QStringLiteral("Major_Minor_Arcane"),
                tr("78 Card Major / Minor Arcane"), tr("Read with the whole deck of 78 cards"));
    connect(m_fullDeck, &QAction::triggered, this,
            [this] { emit deckChosen(DeckMode::FullDeck78); });

    QMenu *cards = addMenu(nullptr, QStringLiteral("Manual"), tr("     &Cards        "));
    QMenu *major = addMenu(cards, QStringLiteral("Maj_Arcane"), tr("&Major Arcane"));
    // The caption is translated once and used for both the item text and its status text.
    for (const CardItem &item : kMajorItems) {
        const QString caption = tr(item.caption);
        connect(addItem(major, QString::fromLatin1(item.name), caption,
                        tr("Show the card %1").arg(caption)),
                &QAction::triggered, this, [this, card = item.card] { emit cardChosen(card); });
    }
    QMenu *minor = addMenu(cards, QStringLiteral("Min_Arcane"), tr("M&inor Arcane"));
    // Each suit gets a submenu holding fourteen items, Ten down to Ace in the order of kSuitRanks.
    for (const CardItem &suit : kSuits) {
        const QString suitName = tr(suit.caption);
        // The submenu's object name is the untranslated suit caption, such as "Cups", while its
        // text is the translated one.
        QMenu *suitMenu = addMenu(minor, QString::fromLatin1(suit.caption), suitName);
        for (const auto &[rank, offset] : kSuitRanks) {
            const QString caption = tr(rank);
            // The object name joins the suit prefix and the untranslated rank, so the Queen of
            // Cups is "CQueen".
            connect(addItem(suitMenu, QString::fromLatin1(suit.name) + QString::fromLatin1(rank),
                            caption, tr("Show the %1 of %2").arg(caption, suitName)),
                    &QAction::triggered, this,
                    [this, card = suit.card + offset] { emit cardChosen(card); });
        }
    }

    QMenu *spreads =
        addMenu(nullptr, QStringLiteral("Card_Spreads"), tr("      Card &Spreads      "));
    QActionGroup *spreadGroup = addGroup(QActionGroup::ExclusionPolicy::Exclusive);
    // The menu keeps the fixed order of kSpreadMenuOrder, but its captions, titles and codes come
    // from the content.
    for (const char *name : kSpreadMenuOrder) {
        const Spread *spread = content.spreadByItem(QString::fromLatin1(name));
        // A name the content does not know is skipped, so the menu can hold fewer than eleven
        // spreads.
        if (!spread)
            continue;
        // An ampersand of the caption is shown, not taken for the mark of an access key.
        QString caption = spread->caption;
        // Qt reads a single '&' as an access-key mark, so a caption "A & B" becomes "A && B" and
        // is shown as "A & B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = addMark(spreads, spreadGroup, spread->item, caption,
                                tr("Lay the cards in the %1").arg(spread->title));
        connect(item, &QAction::triggered, this,
                [this, code = spread->code] { emit spreadChosen(code); });
        // Indexed by code so that showMarks() can find the item for the session's spread.
        m_spreads[spread->code] = item;
    }

    QMenu *audio =
        addMenu(nullptr, QStringLiteral("Audio_Control"), tr("     &Audio Control      "));
    QMenu *selections = addMenu(audio, QStringLiteral("Music_Selections"), tr("Music &Selections"));
    // Passed no group: the track is the only selection, and showMarks() always checks it.
    m_track = addMark(selections, nullptr, QStringLiteral("Mireva2"), tr("Siesta in Granada"),
                      tr("The background music"));
    connect(m_track, &QAction::triggered, this, &ProgramMenus::trackChosen);
    QActionGroup *musicGroup = addGroup(QActionGroup::ExclusionPolicy::Exclusive);
    m_musicOn = addMark(audio, musicGroup, QStringLiteral("Music_ON"), tr("Music &ON"),
                        tr("Play the background music"));
    connect(m_musicOn, &QAction::triggered, this, &ProgramMenus::musicOnChosen);
    m_musicOff = addMark(audio, musicGroup, QStringLiteral("Music_OFF"), tr("Music O&FF"),
                         tr("Stop the background music"));
    connect(m_musicOff, &QAction::triggered, this, &ProgramMenus::musicOffChosen);
    // Without these items, m_mirevaOn and m_mirevaOff are not set here, and showMarks() tests
    // m_mirevaOn before touching either one.
    if (withMirevaItems) {
        QActionGroup *mirevaGroup = addGroup(QActionGroup::ExclusionPolicy::Exclusive);
        m_mirevaOn = addMark(audio, mirevaGroup, QStringLiteral("Mireva_ON"), tr("&Mireva ON"),
                             tr("Mireva may speak"));
        connect(m_mirevaOn, &QAction::triggered, this, &ProgramMenus::mirevaOnChosen);
        m_mirevaOff = addMark(audio, mirevaGroup, QStringLiteral("Mireva_OFF"), tr("M&ireva OFF"),
                              tr("Silence Mireva"));
        connect(m_mirevaOff, &QAction::triggered, this, &ProgramMenus::mirevaOffChosen);
    }
    audio->addSeparator();
    m_sumUp = addItem(audio, QStringLiteral("Mireva_Sums_Up"), tr("Mireva Sums &Up"),
                      tr("Mireva sums up the cards you have turned"));
    // Starts disabled and only enableSumUp() turns it on.
    m_sumUp->setEnabled(false);
    connect(m_sumUp, &QAction::triggered, this, &ProgramMenus::sumUpChosen);

    QMenu *print =
        addMenu(nullptr, QStringLiteral("Print_Control"), tr("     &Print Control       "));
    connect(addItem(print, QStringLiteral("Print_Reading"), tr("&Print Reading"),
                    tr("Print the last reading: choose the printer, copies and pages")),
            &QAction::triggered, this, &ProgramMenus::printChosen);
    connect(addItem(print, QStringLiteral("Print_Preview"), tr("Print Pre&view"),
                    tr("See the pages of the last reading as they will be printed")),
            &QAction::triggered, this, &ProgramMenus::previewChosen);

    QMenu *info = addMenu(nullptr, QStringLiteral("Information"), tr("     &Information      "));
    // Each item with the name of the window it opens.
    const std::tuple<const char *, const char *, const char *, const char *> windows[] = {
        {"Freq", QT_TR_NOOP("&FAQ"), QT_TR_NOOP("Frequently asked questions"), "FAQ"},
        {"Program_History", QT_TR_NOOP("Program Hi&story"), QT_TR_NOOP("The story of the program"),
         "GD4"},
        {"Problem_Analysis", QT_TR_NOOP("Problem &Analysis"),
         QT_TR_NOOP("What to do when something does not work"), "Form21"},
        {"Program_List", QT_TR_NOOP("Program &Contents"), QT_TR_NOOP("What the program contains"),
         "Form2"},
        {"Program_Installation", QT_TR_NOOP("Program &Installation"),
         QT_TR_NOOP("How the program is installed"), "Form19"},
        {"Program_Help_Text", QT_TR_NOOP("Program &Help Text"),
         QT_TR_NOOP("How to use the program"), "RHelp"}};
    // Information windows are named by string, and the lambda captures the string by value for use
    // when the item fires.
    for (const auto &[name, caption, description, windowName] : windows)
        connect(addItem(info, QString::fromLatin1(name), tr(caption), tr(description)),
                &QAction::triggered, this,
                [this, w = QString::fromLatin1(windowName)] { emit informationChosen(w); });

    // Quit is a top-level item without a menu of its own.
    auto *quit = new QAction(tr("     &Quit        "), m_window);
    quit->setObjectName(QStringLiteral("Quit"));
    quit->setStatusTip(tr("End the program"));
    bar->addAction(quit);
    m_barCaptions.emplace_back(quit, quit->text());
    connect(quit, &QAction::triggered, this, &ProgramMenus::quitChosen);

    // Alt and a letter open a menu of the bar, a letter chooses an item of an open menu; the
    // captions show as they are, the key's letter underlined. The lists of cards and spreads
    // take theirs from their captions.
    giveAccessKeys(bar);
    // Called after every menu exists, so that it covers the whole bar.
    keepMenusOpenOnLateAlt(bar);
    // The captions are read again after giveAccessKeys(), so the stored ones are the texts the
    // items now carry. fitCaptionsTo() then restores those texts rather than the ones first built.
    for (auto &[item, caption] : m_barCaptions)
        caption = item->text();
}

// The marks are only set here, never read back from the items, so the menus show exactly what the
// caller passes.
void ProgramMenus::showMarks(const MenuMarks &marks)
{
    // Stored so that each mark's first connection can put this state back after a click.
    m_shown = marks;
    (marks.deck == DeckMode::FullDeck78 ? m_fullDeck : m_majorDeck)->setChecked(true);
    // A spread code with no menu item leaves the spread marks as they were.
    if (const auto spread = m_spreads.find(marks.spread); spread != m_spreads.end())
        spread->second->setChecked(true);
    // Rechecked on every call, since a click on the item unchecks it and no group stops that.
    m_track->setChecked(true);
    (marks.musicOn ? m_musicOn : m_musicOff)->setChecked(true);
    if (m_mirevaOn)
        (marks.mirevaOn ? m_mirevaOn : m_mirevaOff)->setChecked(true);
}

void ProgramMenus::enableSumUp(bool enabled)
{
    m_sumUp->setEnabled(enabled);
}

// Each call starts from the full captions, so widening the window after a narrow call brings the
// padding back.
void ProgramMenus::fitCaptionsTo(int width)
{
    QMenuBar *bar = m_window->menuBar();
    for (const auto &[item, caption] : m_barCaptions)
        item->setText(caption);
    // The full captions are kept if the bar's preferred width fits. Otherwise every caption is cut
    // to two blanks on each side, so "     &File        " becomes "  &File  ".
    if (bar->sizeHint().width() <= width)
        return;
    const QString blanks(2, QLatin1Char(' '));
    for (const auto &[item, caption] : m_barCaptions)
        item->setText(blanks + caption.trimmed() + blanks);
}

// A null parent puts the menu on the bar and records its caption for fitCaptionsTo(). Submenus are
// not recorded.
QMenu *ProgramMenus::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *menu = parent ? parent->addMenu(caption) : m_window->menuBar()->addMenu(caption);
    if (!parent)
        m_barCaptions.emplace_back(menu->menuAction(), caption);
    menu->setFont(m_font);
    menu->setObjectName(name);
    // The bar or parent menu shows the menu through its menuAction(), so the action carries the
    // same name for action() lookups.
    menu->menuAction()->setObjectName(name);
    // Screen readers get the caption as shown, stripped of its padding blanks.
    menu->setAccessibleName(shownCaption(caption).trimmed());
    return menu;
}

QAction *ProgramMenus::addItem(QMenu *menu, const QString &name, const QString &caption,
                               const QString &description)
{
    // Parented to the window rather than to the menu, so the window owns every item.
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
    // Built by addItem(), with status and What's This texts set the same way as any other item.
    QAction *item = addItem(menu, name, caption, description);
    item->setCheckable(true);
    // The group is optional: a null group leaves the mark checkable on its own, as the music track
    // is.
    if (group)
        group->addAction(item);
    // Connected first: the click's own change of the mark is undone before the choice is
    // reported; the window then shows the state the choice led to.
    connect(item, &QAction::triggered, this, [this] { showMarks(m_shown); });
    return item;
}

QActionGroup *ProgramMenus::addGroup(QActionGroup::ExclusionPolicy policy)
{
    // Owned by this object, so it lives exactly as long as the menus' state.
    auto *group = new QActionGroup(this);
    group->setExclusionPolicy(policy);
    return group;
}

} // namespace sorel
