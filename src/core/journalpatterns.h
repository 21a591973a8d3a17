#pragma once

#include "core/suits.h"

#include <QDate>

#include <array>
#include <cmath>
#include <vector>

namespace sorel {

class Content;
class Journal;

// How often one card lay on the table in the kept readings, against what chance would give:
// each reading lays its spread's positions from the 22 or the 78 cards of its deck, every card
// of the deck equally likely.
struct CardPattern {
    int card = 0;
    int laid = 0;
    int reversed = 0;
    double expected = 0;

    // How many times more often than chance; 0 where chance gives nothing.
    double ratio() const { return expected > 0 ? laid / expected : 0; }
    // How far above chance, in the spread chance itself gives a count (its square root): a
    // card of the 22 and one of the 78, a few readings and many, are weighed alike.
    double surprise() const { return expected > 0 ? (laid - expected) / std::sqrt(expected) : 0; }
};

// The readings of one month and their laid cards. The shares of the Major Arcana and of the
// suits are told among the cards of readings with the full deck, where each card could have
// come up.
struct MonthPattern {
    QDate month; // its first day
    int readings = 0;
    int cards = 0;
    int reversed = 0;
    int fullDeckCards = 0;
    int fullDeckMajor = 0;
    std::array<int, kSuits.size()> fullDeckSuits{};

    // Percentages, 0 where there is nothing to count.
    double reversedShare() const;
    double majorShare() const;
    double suitShare(Suit suit) const;
};

// The patterns of the kept readings of a period: every card's count against chance, and each
// month from the first reading's to the last one's, months without readings included.
struct JournalPatterns {
    QDate from; // the period asked for; invalid ends are open
    QDate to;
    int readings = 0;
    int cards = 0;
    int reversed = 0;
    std::vector<CardPattern> cardCounts; // cards 1 .. 78, by number
    std::vector<MonthPattern> months;

    // The cards that keep returning: those laid more often than chance would give, the most
    // surprising first, at most `count`.
    std::vector<CardPattern> returning(int count) const;
    // The share of reversed cards of the period, in percent.
    double reversedShare() const;
};

// What chance gives one card of a deck: its share of the positions laid.
inline constexpr double chanceOfCard(int positions, int deckCards)
{
    return deckCards > 0 ? double(positions) / deckCards : 0;
}

// The patterns of the journal's readings from `from` to `to` (local dates, both included;
// invalid for an open end), from two queries of the journal.
JournalPatterns journalPatterns(const Journal &journal, const Content &content,
                                const QDate &from = QDate(), const QDate &to = QDate());

} // namespace sorel
