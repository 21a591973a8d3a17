#pragma once

#include "core/readingstate.h"

namespace sorel::testing {

// A draw written out by hand: thirteen different cards spread over the deck (for the full
// deck on both sides of 40), both orientations and every house. The current-card fields hold
// what a card click left behind, so that printing can be seen to overwrite them.
inline ReadingState fixedReading(DeckMode deck, int spread)
{
    ReadingState state;
    state.deckMode = deck;
    state.spreadType = spread;
    const int n = deck == DeckMode::MajorArcana22 ? 22 : 78;
    const int step = deck == DeckMode::MajorArcana22 ? 5 : 29;
    for (int i = 0; i < 13; ++i) {
        state.record.drawnCards[i] = (i * step) % n + 1;
        state.record.slotOrientation[i] = i % 3 == 1 ? 2 : 1;
    }
    state.record.slotCard = state.record.drawnCards;
    for (int i = 0; i < 12; ++i)
        state.record.slotHouse[i] = (i * 7) % 12 + 1;
    state.currentCard = 9;
    state.currentOrientation = 2;
    state.currentHouse = 11;
    return state;
}

} // namespace sorel::testing
