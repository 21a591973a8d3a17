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

void MainWindow::Image1()
{
    if (m_state.currentCard >= 40) {
        Image2();
        return;
    }
    const Card *card = content().card(m_state.currentCard);
    if (!card)
        return;
    // A missing or unreadable picture leaves the previous one in place.
    detailView().picture->loadPicture(card->pictureFile());
    if (m_state.currentOrientation == 2)
        Rotate();
}

void MainWindow::Image2()
{
    const Card *card = content().card(m_state.currentCard);
    if (!card || m_state.currentCard < 40)
        return;
    detailView().picture->loadPicture(card->pictureFile());
    if (m_state.currentOrientation == 2)
        Rotate();
}

void MainWindow::Rotate()
{
    detailView().picture->mirrorVertically();
}

void MainWindow::Rhead1()
{
    prepareHeader();
    if (m_state.currentCard >= 40) {
        Rhead2();
        return;
    }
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

void MainWindow::Rhead2()
{
    const Card *card = content().card(m_state.currentCard);
    if (!card || m_state.currentCard < 40)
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
    ShowSingleCard();
}

} // namespace sorel
