#pragma once

#include <array>

namespace sorel {

enum class DeckMode { MajorArcana22, FullDeck78 };

// What lies on the table: the question panel waiting for a question, the cards of a reading,
// or (in the large layout) a card looked up from the Cards menu.
enum class TableShows { Question, Reading, LookedUpCard };

// The last draw. Nothing clears it: it stays until the next shuffle overwrites it.
struct ReadingRecord {
    std::array<int, 13> drawnCards{}; // 0 before the first draw
    std::array<int, 13> slotCard{};
    std::array<double, 13> slotOrientation{}; // 1 upright, 2 reversed
    std::array<double, 12> slotHouse{};       // 1..12

    bool operator==(const ReadingRecord &) const = default;
};

// Everything the main window knows about the reading, kept apart from the widgets so the rules
// can be exercised without a window.
struct ReadingState {
    DeckMode deckMode = DeckMode::MajorArcana22;
    int spreadType = 2; // Celtic Cross
    // Whether the spread is chosen for the next reading; its choice can be cleared.
    bool spreadChosen = true;
    TableShows table = TableShows::Question;
    // Whether the large layout shows the card details under the table: from the first card
    // shown until the table is cleared.
    bool detailsShown = false;
    bool musicOn = true;
    // Whether Mireva may speak on her own (the large layout's Mireva ON and OFF).
    bool mirevaOn = false;
    ReadingRecord record;
    int currentCard = 0;
    double currentOrientation = 0;
    double currentHouse = 0;
};

} // namespace sorel
