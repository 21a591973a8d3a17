/*
 * Maps card numbers 1 .. 78 onto the Major Arcana, the four suits and the ranks by arithmetic on
 * the number, and gives the words for suits and ranks.
 */
#include "core/suits.h"

namespace sorel {

namespace {

constexpr int kCardsPerSuit = 14;

// The rank of each place in a suit, from its first card.
constexpr std::array<int, kCardsPerSuit> kRankByPlace{kKing, kQueen, kKnight, kPage, 1, 2, 3,
                                                      4,     5,      6,       7,     8, 9, 10};

} // namespace

bool isMajorArcana(int card)
{
    return card >= 1 && card <= kMajorArcanaCards;
}

std::optional<Suit> suitOf(int card)
{
    if (card <= kMajorArcanaCards || card > kDeckCards)
        return std::nullopt;
    // Card 23 gives (23 - 22 - 1) / 14 = 0, which is Batons; card 78 gives 55 / 14 = 3, which is
    // Pentacles.
    return kSuits[(card - kMajorArcanaCards - 1) / kCardsPerSuit];
}

int rankOf(int card)
{
    if (!suitOf(card))
        return 0;
    // Card 23 is place 0, the King (14); card 27 gives (27 - 23) % 14 = 4, which is the Ace (1).
    return kRankByPlace[(card - kMajorArcanaCards - 1) % kCardsPerSuit];
}

QString suitWord(Suit suit)
{
    switch (suit) {
    case Suit::Batons:
        return QStringLiteral("Batons");
    case Suit::Cups:
        return QStringLiteral("Cups");
    case Suit::Swords:
        return QStringLiteral("Swords");
    case Suit::Pentacles:
        // Pentacles falls through to the return after the switch, so every path returns a word.
        break;
    }
    return QStringLiteral("Pentacles");
}

QString rankWord(int rank)
{
    static const char *const kWords[] = {"Ace",  "Two",    "Three", "Four", "Five",
                                         "Six",  "Seven",  "Eight", "Nine", "Ten",
                                         "Page", "Knight", "Queen", "King"};
    if (rank < 1 || rank > kKing)
        return QString();
    // The array is indexed by rank minus one, so rank 11 gives "Page" and rank 14 gives "King".
    return QString::fromLatin1(kWords[rank - 1]);
}

} // namespace sorel
