#pragma once

#include <array>

namespace sorel {

enum class DeckMode { MajorArcana22, FullDeck78 };

// The last draw. Nothing clears it: it stays until the next shuffle overwrites it.
struct ReadingRecord {
    std::array<int, 13> drawnCards{};        // 0 before the first draw
    std::array<int, 13> slotCard{};
    std::array<double, 13> slotOrientation{}; // 1 upright, 2 reversed
    std::array<double, 12> slotHouse{};       // 1..12
};

// Everything the main window knows about the reading, kept apart from the widgets so the rules
// can be exercised without a window.
struct ReadingState {
    DeckMode deckMode = DeckMode::MajorArcana22;
    int spreadType = 2; // Celtic Cross
    ReadingRecord record;
    int currentCard = 0;
    double currentOrientation = 0;
    double currentHouse = 0;
};

} // namespace sorel
