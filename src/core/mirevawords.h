#pragma once

#include <QStringList>

namespace sorel {

class Clock;
class Content;
class RandomSource;

// What Mireva says: the sentences she reads a card in, and her answers. Each sentence is one
// request to the character, spoken in order.
namespace mireva {

// The card as its detail boxes show it.
struct ShownCard {
    QString heading; // the meaning of the position, or the general heading of a looked-up card
    QString label;
    QString alias;
    QString positive;
    QString reversed;
    QString interpretation;
    double orientation = 1; // 1 upright, 2 reversed
};

// The heading of a card looked up rather than laid.
inline const QString kGeneralHeading = QStringLiteral("GENERAL INTERPRETATION:");

// The reading of the card on show in the large layout, and in the small layout's card window
// (which names the alias too and starts with a pause).
QStringList largeLayoutReading(const ShownCard &card);
QStringList smallLayoutReading(const ShownCard &card);

// A fresh pick from the answer list; empty when the pick falls outside it.
QString pickAnswer(const Content &content, RandomSource &random, const Clock &clock);

} // namespace mireva

} // namespace sorel
