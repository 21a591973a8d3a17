#pragma once

#include "core/readingsession.h"

namespace sorel::testing {

// A draw written out by hand: thirteen different cards spread over the deck (for the full
// deck on both sides of 40), both orientations and every house.
inline ReadingSnapshot fixedReading(DeckMode deck, int spread, bool largeLayout = true)
{
    ReadingSnapshot reading;
    reading.deck = deck;
    reading.spread = spread;
    reading.largeLayout = largeLayout;
    const int n = deck == DeckMode::MajorArcana22 ? 22 : 78;
    const int step = deck == DeckMode::MajorArcana22 ? 5 : 29;
    for (int i = 0; i < 13; ++i) {
        reading.record.drawnCards[i] = (i * step) % n + 1;
        reading.record.slotOrientation[i] =
            i % 3 == 1 ? Orientation::Reversed : Orientation::Upright;
    }
    reading.record.slotCard = reading.record.drawnCards;
    for (int i = 0; i < 12; ++i)
        reading.record.slotHouse[i] = (i * 7) % 12 + 1;
    return reading;
}

} // namespace sorel::testing
