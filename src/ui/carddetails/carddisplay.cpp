#include "ui/carddetails/carddisplay.h"

#include "core/content.h"
#include "core/readingrecord.h"
#include "widgets/controls.h"

#include <QCoreApplication>

namespace sorel {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("sorel::CardDisplay", text);
}

void showPicture(PictureBox *picture, const Card &card, Orientation orientation)
{
    // A missing or unreadable picture leaves the previous one in place, and its name with it.
    if (picture->loadPicture(card.pictureFile())) {
        picture->setPictureNames(card.name, tr("%1, reversed").arg(card.name));
        picture->setPressable(true);
    }
    if (orientation == Orientation::Reversed)
        picture->mirrorVertically();
}

} // namespace

void showCard(const CardDetailBoxes &boxes, const CardOnShow &shown, const Content &content)
{
    const Card *card = content.card(shown.card);
    if (!card)
        return;
    showPicture(boxes.picture, *card, shown.orientation);
    if (boxes.alias) {
        boxes.label->setPlainText(card->label());
        boxes.alias->setPlainText(card->alias);
    } else {
        boxes.label->setPlainText(card->joinedLine());
    }
    boxes.positive->setPlainText(card->positive);
    boxes.reversed->setPlainText(card->reversed);
    boxes.heading->setPlainText(shown.heading);
    boxes.interpretation->setPlainText(shown.interpretation);

    if (!boxes.area)
        return;
    QString name = card->name;
    if (shown.orientation == Orientation::Reversed)
        name = tr("%1, reversed").arg(name);
    boxes.area->setAccessibleName(tr("%1: %2").arg(name, shown.heading.simplified()));
    boxes.interpretation->setFocus(Qt::OtherFocusReason);
}

void clearCardPicture(PictureBox *picture)
{
    picture->clearPicture();
    picture->setPressable(false);
    const QString none = tr("No card on show");
    picture->setPictureNames(none, none);
}

} // namespace sorel
