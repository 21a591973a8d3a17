// The main window's card procedures: they put the current card on show in whichever detail
// area the layout has.
#include "content.h"
#include "controls.h"
#include "mainwindow.h"
#include "reading.h"

namespace sorel {

const Content &MainWindow::content() const
{
    return Content::builtIn();
}

void MainWindow::showCardPicture()
{
    const Card *card = content().card(m_state.currentCard);
    if (!card)
        return;
    // A missing or unreadable picture leaves the previous one in place.
    detailView().picture->loadPicture(card->pictureFile());
    if (m_state.currentOrientation == 2)
        turnPictureOver();
}

void MainWindow::turnPictureOver()
{
    detailView().picture->mirrorVertically();
}

void MainWindow::showCardHeader()
{
    prepareHeader();
    showHeader();
}

void MainWindow::showHeader()
{
    const Card *card = content().card(m_state.currentCard);
    if (!card)
        return;
    const DetailView view = detailView();
    if (view.alias) {
        view.label->setPlainText(card->label());
        view.alias->setPlainText(card->alias);
    } else {
        view.label->setPlainText(card->joinedLine());
    }
    view.positive->setPlainText(card->positive);
    view.reversed->setPlainText(card->reversed);
}

void MainWindow::showPositionMeaning(int slot)
{
    if (const auto heading = reading::cardSetup(m_state, content(), slot))
        detailView().heading->setPlainText(*heading);
}

void MainWindow::showInterpretation()
{
    if (const auto text = reading::whatMean(m_state, content()))
        detailView().interpretation->setPlainText(*text);
}

void MainWindow::showGeneralInterpretation()
{
    if (const auto text = reading::mean78(m_state, content()))
        detailView().interpretation->setPlainText(*text);
}

void MainWindow::lookUpCard(int card)
{
    m_state.currentCard = card;
    showLookedUpCard();
}

} // namespace sorel
