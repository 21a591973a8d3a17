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

// Cards below 40 are served by Image1 and Rhead1, the rest by Image2 and Rhead2; both halves
// do the same.
void MainWindow::Image1()
{
    if (m_state.currentCard >= 40)
        Image2();
    else
        showPicture();
}

void MainWindow::Image2()
{
    if (m_state.currentCard >= 40)
        showPicture();
}

void MainWindow::showPicture()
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

void MainWindow::Rhead1()
{
    prepareHeader();
    if (m_state.currentCard >= 40)
        Rhead2();
    else
        showHeader();
}

void MainWindow::Rhead2()
{
    if (m_state.currentCard >= 40)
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

void MainWindow::CardSetup(int slot)
{
    if (const auto heading = reading::cardSetup(m_state, content(), slot))
        detailView().heading->setPlainText(*heading);
}

void MainWindow::Whatmean()
{
    if (const auto text = reading::whatMean(m_state, content()))
        detailView().interpretation->setPlainText(*text);
}

void MainWindow::Mean78()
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
