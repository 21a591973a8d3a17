// The main window's table procedures shared by both layouts: deck and spread choice, the draw,
// and the menus that lead to them.
#include "content.h"
#include "controls.h"
#include "mainwindow.h"
#include "printersink.h"
#include "reading.h"
#include "readingprinter.h"
#include "shell.h"

#include <QAction>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

namespace sorel {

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
