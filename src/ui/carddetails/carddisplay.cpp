#include "ui/carddetails/carddisplay.h"

#include "core/content.h"
#include "core/mirevawords.h"
#include "core/reading.h"
#include "core/readingstate.h"
#include "widgets/controls.h"

#include <QCoreApplication>

namespace sorel {

CardDisplay::CardDisplay(ReadingState &state, const Content &content,
                         std::function<CardDetailBoxes()> boxes, std::function<void()> beforeHeader)
    : m_state(state), m_content(content), m_boxes(std::move(boxes)),
      m_beforeHeader(std::move(beforeHeader))
{
}

void CardDisplay::showTurnedCard(int slot) const
{
    showPicture();
    showHeader();
    showPositionMeaning(slot);
    showInterpretation();
    presentDetails();
}

void CardDisplay::showLookedUpCard() const
{
    showPicture();
    showHeader();
    m_boxes().heading->setPlainText(mireva::kGeneralHeading);
    showGeneralInterpretation();
    presentDetails();
}

void CardDisplay::presentDetails() const
{
    const Card *card = m_content.card(m_state.currentCard);
    const CardDetailBoxes boxes = m_boxes();
    if (!card || !boxes.area)
        return;
    QString name = card->name;
    if (m_state.currentOrientation == 2)
        name = QCoreApplication::translate("CardDisplay", "%1, reversed").arg(name);
    boxes.area->setAccessibleName(QCoreApplication::translate("CardDisplay", "%1: %2")
                                      .arg(name, boxes.heading->toPlainText().simplified()));
    boxes.interpretation->setFocus(Qt::OtherFocusReason);
}

void CardDisplay::showPicture() const
{
    const Card *card = m_content.card(m_state.currentCard);
    if (!card)
        return;
    // A missing or unreadable picture leaves the previous one in place, and its name with it.
    PictureBox *picture = m_boxes().picture;
    if (picture->loadPicture(card->pictureFile())) {
        picture->setPictureNames(
            card->name, QCoreApplication::translate("CardDisplay", "%1, reversed").arg(card->name));
        picture->setPressable(true);
    }
    if (m_state.currentOrientation == 2)
        turnPictureOver();
}

void CardDisplay::turnPictureOver() const
{
    m_boxes().picture->mirrorVertically();
}

void CardDisplay::clearPicture() const
{
    PictureBox *picture = m_boxes().picture;
    picture->clearPicture();
    // Nothing to turn over: no Tab stop.
    picture->setPressable(false);
    const QString none = QCoreApplication::translate("CardDisplay", "No card on show");
    picture->setPictureNames(none, none);
}

void CardDisplay::showHeader() const
{
    if (m_beforeHeader)
        m_beforeHeader();
    const Card *card = m_content.card(m_state.currentCard);
    if (!card)
        return;
    const CardDetailBoxes boxes = m_boxes();
    if (boxes.alias) {
        boxes.label->setPlainText(card->label());
        boxes.alias->setPlainText(card->alias);
    } else {
        boxes.label->setPlainText(card->joinedLine());
    }
    boxes.positive->setPlainText(card->positive);
    boxes.reversed->setPlainText(card->reversed);
}

void CardDisplay::showPositionMeaning(int slot) const
{
    if (const auto heading = reading::positionHeading(m_state, m_content, slot))
        m_boxes().heading->setPlainText(*heading);
}

void CardDisplay::showInterpretation() const
{
    if (const auto text = reading::interpretation(m_state, m_content))
        m_boxes().interpretation->setPlainText(*text);
}

void CardDisplay::showGeneralInterpretation() const
{
    if (const auto text = reading::generalInterpretation(m_state, m_content))
        m_boxes().interpretation->setPlainText(*text);
}

} // namespace sorel
