#pragma once

#include "core/content.h"
#include "core/random.h"
#include "core/readingstate.h"

#include <optional>
#include <utility>
#include <vector>

namespace sorel::reading {

// The three steps of a draw, in this order. Every candidate card is preceded by a reseed from
// the clock and is refused while it equals any of the thirteen entries, so a draw never repeats
// a card, nor a card the previous draw held at the same or a later position.
void drawCards(ReadingState &state, RandomSource &random, const Clock &clock);
void drawHouses(ReadingState &state, RandomSource &random);
void drawOrientations(ReadingState &state, RandomSource &random);
// Draw, houses, orientations, then each slot takes its card.
void shuffle(ReadingState &state, RandomSource &random, const Clock &clock);

// The name of a position of a spread: "1st" .. "13th"; empty outside 1..13.
QString positionName(int slot);

// Where the chosen spread lays its cards: each position with its place on the table, in
// position order. None while no spread is chosen.
std::vector<std::pair<int, SpreadPlace>> laidPlaces(const ReadingState &state,
                                                    const Content &content);

// A laid card is put on show: its card and orientation become the current ones.
void selectSlot(ReadingState &state, int slot);

// The meaning of position `slot` in the spread: sets the current house and returns the heading to
// show. Empty when the spread has no such position: house and heading then stay as they were.
std::optional<QString> positionHeading(ReadingState &state, const Content &content, int slot);

// The interpretation of the current card: the general text with the 78-card deck, else the
// Major Arcana paragraph of its house and orientation. Empty when the keys fall outside the
// tables: the box then keeps its text.
std::optional<QString> interpretation(const ReadingState &state, const Content &content);
std::optional<QString> generalInterpretation(const ReadingState &state, const Content &content);

} // namespace sorel::reading
