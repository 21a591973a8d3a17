#pragma once

#include <QString>

#include <array>
#include <optional>

namespace sorel {

// Where a card stands in the deck, told by its number: the Major Arcana are 1 .. 22; each suit
// of the Minor Arcana follows with fourteen cards, King, Queen, Knight, Page, Ace, Two .. Ten.
enum class Suit { Batons, Cups, Swords, Pentacles };

inline constexpr std::array<Suit, 4> kSuits{Suit::Batons, Suit::Cups, Suit::Swords,
                                            Suit::Pentacles};
inline constexpr int kMajorArcanaCards = 22;
inline constexpr int kDeckCards = 78;
// Ranks of the Minor Arcana: the Ace is 1, the numbered cards 2 .. 10, then the court.
inline constexpr int kPage = 11;
inline constexpr int kKnight = 12;
inline constexpr int kQueen = 13;
inline constexpr int kKing = 14;

bool isMajorArcana(int card);
// None for the Major Arcana and numbers outside the deck.
std::optional<Suit> suitOf(int card);
// 1 .. 14 for a card of the Minor Arcana, 0 for any other.
int rankOf(int card);
// The words the cards' names use for a suit and a rank ("Cups", "Queen"); empty for a rank
// outside 1 .. 14.
QString suitWord(Suit suit);
QString rankWord(int rank);

} // namespace sorel
