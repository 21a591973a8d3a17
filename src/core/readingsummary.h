#pragma once

#include "core/readingrecord.h"

#include <QStringList>

#include <vector>

namespace sorel {

class Content;
class SummaryTexts;

// A turned card of a reading: its position, the card and how it lies.
struct TurnedCard {
    int slot = 0;
    int card = 0;
    Orientation orientation = Orientation::Upright;
};

// The fewest turned cards a reading is summed up from.
inline constexpr int kFewestCardsSummedUp = 2;

// What Mireva says when she sums up the turned cards of a reading, one sentence after another,
// from the facts of the draw: a word on the cards she looks at; how many are Major Arcana
// (with the 22-card deck all of them, by choice); the suit that leads and, among four or more
// cards of the Minor Arcana, one or two suits that are missing; how many cards are reversed;
// every rank of the Minor Arcana that repeats, the most repeated first; and, where the spread's
// first and last positions are a situation and its outcome, those two cards named together
// when both are turned. Nothing for fewer than two cards.
QStringList summarizeReading(const std::vector<TurnedCard> &turned, DeckMode deck, int spread,
                             const Content &content, const SummaryTexts &texts);

} // namespace sorel
