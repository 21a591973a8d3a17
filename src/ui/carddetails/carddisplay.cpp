/*
 * Fills either layout's detail boxes with the card on show and builds the text a screen reader
 * says for it. showCard looks the card up in Content, sets the picture through showPicture, fills
 * each text box and names the group. spokenDetails joins the position, heading and interpretation,
 * and leaves out the position for a looked-up card. clearCardPicture returns the picture box to
 * its empty, unpressable state.
 */
#include "ui/carddetails/carddisplay.h"

#include "core/content.h"
#include "core/reading.h"
#include "core/readingrecord.h"
#include "widgets/controls.h"

#include <QCoreApplication>
#include <QPixmap>

namespace sorel {

namespace {

QString tr(const char *text)
{
    // Every string here is translated under the single context "sorel::CardDisplay".
    return QCoreApplication::translate("sorel::CardDisplay", text);
}

void showPicture(PictureBox *picture, const Card &card, const CardOnShow &shown,
                 const QPixmap &face, const QSize &faceFileSize)
{
    // A missing or unreadable picture leaves the previous one in place, and its name with it.
    if (!face.isNull()) {
        picture->setPicture(face, faceFileSize);
        picture->setPictureNames(cardAndWayUp(card, Orientation::Upright),
                                 cardAndWayUp(card, Orientation::Reversed));
        picture->setPressable(true);
        picture->setAccessibleDescription(spokenDetails(shown, !shown.isLookedUp()));
    }
    // A reversed card is shown by mirroring the box's picture vertically.
    if (shown.orientation == Orientation::Reversed)
        picture->mirrorVertically();
}

} // namespace

QString cardAndWayUp(const Card &card, Orientation orientation)
{
    return orientation == Orientation::Reversed ? tr("%1, reversed").arg(card.name)
                                                : tr("%1, upright").arg(card.name);
}

QString spokenDetails(const CardOnShow &shown, bool withPosition)
{
    QStringList said;
    // When a card has been looked up, there is no slot to name, so the position sentence is left
    // out even if withPosition is true.
    if (withPosition && !shown.isLookedUp())
        said << tr("%1 card.").arg(reading::positionName(shown.slot));
    said << shown.heading.simplified() << shown.interpretation.simplified();
    // QString() compares equal to an empty string, so a blank part is dropped instead of leaving a
    // double space: a heading of "  Past  " with an empty interpretation gives just "Past" after
    // any position sentence.
    said.removeAll(QString());
    return said.join(QLatin1Char(' '));
}

void showCard(const CardDetailBoxes &boxes, const CardOnShow &shown, const Content &content,
              const QPixmap &face, const QSize &faceFileSize)
{
    const Card *card = content.card(shown.card);
    // A card number that Content does not know leaves every box as it was.
    if (!card)
        return;
    showPicture(boxes.picture, *card, shown, face, faceFileSize);
    // With an alias box, the label and the alias fill separate boxes; without one, joinedLine
    // fills the label box alone.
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

    // The group gets a name only in layouts that have one, for example "The Sun, upright: Past".
    if (boxes.area)
        boxes.area->setAccessibleName(
            tr("%1: %2").arg(cardAndWayUp(*card, shown.orientation), shown.heading.simplified()));
}

void clearCardPicture(PictureBox *picture)
{
    picture->clearPicture();
    // It is the card's picture all along, a button while there is a card to turn over.
    picture->makeButton();
    picture->setPressable(false);
    const QString none = tr("No card on show");
    picture->setPictureNames(none, none);
    picture->setAccessibleDescription(QString());
}

} // namespace sorel
