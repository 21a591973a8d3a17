#pragma once

#include "core/content.h"
#include "core/random.h"
#include "core/readingrecord.h"

#include <optional>
#include <utility>
#include <vector>

namespace sorel::reading {

// The three steps of a draw, in this order. Every candidate card is preceded by a reseed from
// the clock and is refused while it equals any of the thirteen entries, so a draw never repeats
// a card, nor a card the previous draw held at the same or a later position.
void drawCards(ReadingRecord &record, DeckMode deck, RandomSource &random, const Clock &clock);
void drawHouses(ReadingRecord &record, RandomSource &random);
void drawOrientations(ReadingRecord &record, RandomSource &random);
// Draw, houses, orientations, then each position takes its card.
void shuffle(ReadingRecord &record, DeckMode deck, RandomSource &random, const Clock &clock);

// The name of a position of a spread: "1st" .. "13th"; empty outside 1..13.
QString positionName(int slot);

// Where a spread lays its cards: each position with its place on the table, in position
// order. None for a code outside the catalogue.
std::vector<std::pair<int, SpreadPlace>> laidPlaces(int spread, const Content &content);

// What position `slot` of a spread means, and the house its card is read in: the position's
// own house, or the one the draw gave the position. None when the spread has no such position.
struct PositionMeaning {
    QString heading;
    int house = 0;
};
std::optional<PositionMeaning> positionMeaning(int spread, int slot, const ReadingRecord &record,
                                               const Content &content);

// The interpretation of a card: with the 78-card deck its general text; with the 22-card deck
// the Major Arcana paragraph of its house and orientation. A card the 22-card deck has no
// paragraph for (a card of a 78-card reading still on the table after the deck was changed)
// keeps its general text. None for keys outside the tables.
std::optional<QString> interpretation(DeckMode deck, int card, int house, Orientation orientation,
                                      const Content &content);

// A laid card turned over: its card, orientation, position meaning and interpretation. None
// when the spread has no such position or the card is not in the catalogue.
std::optional<CardOnShow> turnedCard(int spread, int slot, DeckMode deck,
                                     const ReadingRecord &record, const Content &content);
// A card looked up from the Cards menu: upright, with its general interpretation.
std::optional<CardOnShow> lookedUpCard(int card, const Content &content);

// The heading of a card looked up rather than laid.
inline const QString kGeneralHeading = QStringLiteral("GENERAL INTERPRETATION:");

} // namespace sorel::reading
