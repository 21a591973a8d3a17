#pragma once

#include <QString>

#include <array>

namespace sorel {

enum class DeckMode { MajorArcana22, FullDeck78 };

// How a card lies: its picture upright, or upside down with its reversed meaning.
enum class Orientation { Upright = 1, Reversed = 2 };

// What lies on the table: the question panel waiting for a question, the cards of a reading,
// or (in the large layout) a card looked up from the Cards menu.
enum class TableShows { Question, Reading, LookedUpCard };

// The last draw: thirteen different cards, each with its orientation, and a house for the first
// twelve positions. Nothing clears it; the next shuffle overwrites it, and it remembers the cards
// the draw must avoid.
struct ReadingRecord {
    std::array<int, 13> drawnCards{}; // 0 before the first draw
    std::array<int, 13> slotCard{};
    std::array<Orientation, 13> slotOrientation = allUpright();
    std::array<int, 12> slotHouse{}; // 1..12

    bool operator==(const ReadingRecord &) const = default;

  private:
    static constexpr std::array<Orientation, 13> allUpright()
    {
        std::array<Orientation, 13> all{};
        all.fill(Orientation::Upright);
        return all;
    }
};

// The card on show: a card of the laid reading just turned, or a card looked up from the Cards
// menu, with the meaning its place gives it and the interpretation chosen for it.
struct CardOnShow {
    int card = 0;
    Orientation orientation = Orientation::Upright;
    // The position it lies in, 1..13; 0 for a card looked up from the menu.
    int slot = 0;
    // The house its interpretation was chosen by, 1..13; 0 for a looked-up card.
    int house = 0;
    // The meaning of its position, or the heading of a looked-up card.
    QString heading;
    QString interpretation;

    bool isLookedUp() const { return slot == 0; }
    bool operator==(const CardOnShow &) const = default;
};

} // namespace sorel
