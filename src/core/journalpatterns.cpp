/*
 * Builds the journal's pattern figures for a period from two of its queries. Reading counts per
 * month, deck and spread give each card's expected count under chance and each month's number of
 * readings. Card counts give each card's laid and reversed numbers and each month's card totals.
 * Spread sizes from the content feed both the chance figures and the card query, so both sides
 * count the same positions. Months are gathered in a map keyed by their first day, then laid out
 * without gaps.
 */
#include "core/journalpatterns.h"

#include "core/content.h"
#include "core/journal.h"

#include <algorithm>
#include <map>

namespace sorel {

namespace {

// An empty whole gives 0 instead of dividing by zero, so a month or period without cards shows 0;
// e.g. 3 of 12 gives 25.
double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0;
}

int deckCards(DeckMode deck)
{
    return deck == DeckMode::FullDeck78 ? kDeckCards : kMajorArcanaCards;
}

} // namespace

double MonthPattern::reversedShare() const
{
    return percent(reversed, cards);
}

double MonthPattern::majorShare() const
{
    return percent(fullDeckMajor, fullDeckCards);
}

double MonthPattern::suitShare(Suit suit) const
{
    return percent(fullDeckSuits[static_cast<std::size_t>(suit)], fullDeckCards);
}

double JournalPatterns::reversedShare() const
{
    return percent(reversed, cards);
}

std::vector<CardPattern> JournalPatterns::returning(int count) const
{
    std::vector<CardPattern> above;
    for (const CardPattern &card : cardCounts)
        if (card.laid > card.expected)
            above.push_back(card);
    // The stable sort keeps cards of equal surprise in card-number order, the order cardCounts
    // holds them in.
    std::stable_sort(above.begin(), above.end(), [](const CardPattern &a, const CardPattern &b) {
        return a.surprise() > b.surprise();
    });
    // A negative count leaves no cards.
    if (static_cast<int>(above.size()) > count)
        above.resize(std::max(count, 0));
    return above;
}

JournalPatterns journalPatterns(const Journal &journal, const Content &content, const QDate &from,
                                const QDate &to)
{
    JournalPatterns patterns;
    patterns.from = from;
    patterns.to = to;
    patterns.cardCounts.resize(kDeckCards);
    for (int card = 1; card <= kDeckCards; ++card)
        patterns.cardCounts[card - 1].card = card;

    std::map<int, int> laidBySpread;
    for (const Spread &spread : content.spreads())
        laidBySpread[spread.code] = spread.cards;
    std::map<QDate, MonthPattern> months;

    // Chance: each reading gives every card of its deck its share of the positions laid.
    double majorChance = 0;
    double minorChance = 0;
    // Major cards take chance from readings with either deck, minor cards only from full-deck
    // readings; e.g. 10 three-position readings with the 22 cards add 10 × 3/22 ≈ 1.36 to each
    // major card.
    for (const JournalReadingCount &count : journal.readingCounts(from, to)) {
        const auto laid = laidBySpread.find(count.spread);
        // A spread the content lacks lays no positions, so its readings add to the totals but not
        // to chance.
        const int positions = laid == laidBySpread.end() ? 0 : laid->second;
        const double chance = count.readings * chanceOfCard(positions, deckCards(count.deck));
        majorChance += chance;
        if (count.deck == DeckMode::FullDeck78)
            minorChance += chance;
        patterns.readings += count.readings;
        if (!count.month.isValid())
            continue; // a time the journal could not read counts in no month
        MonthPattern &month = months[count.month];
        month.month = count.month;
        month.readings += count.readings;
    }
    for (CardPattern &card : patterns.cardCounts)
        card.expected = isMajorArcana(card.card) ? majorChance : minorChance;

    for (const JournalCardCount &count : journal.cardCounts(from, to, laidBySpread)) {
        const int laid = count.upright + count.reversed;
        // A card number out of range still counts in the period's totals and in its month's
        // totals.
        if (count.card >= 1 && count.card <= kDeckCards) {
            CardPattern &card = patterns.cardCounts[count.card - 1];
            card.laid += laid;
            card.reversed += count.reversed;
        }
        patterns.cards += laid;
        patterns.reversed += count.reversed;
        if (!count.month.isValid())
            continue;
        MonthPattern &month = months[count.month];
        month.month = count.month;
        month.cards += laid;
        month.reversed += count.reversed;
        // Major and suit figures come only from full-deck readings, where every card could have
        // come up.
        if (count.deck == DeckMode::FullDeck78) {
            month.fullDeckCards += laid;
            if (isMajorArcana(count.card))
                month.fullDeckMajor += laid;
            else if (const auto suit = suitOf(count.card))
                month.fullDeckSuits[static_cast<std::size_t>(*suit)] += laid;
        }
    }

    // Every month between the first and the last, so that time runs evenly along a chart.
    if (!months.empty()) {
        const QDate last = months.rbegin()->first;
        // Steps month by month from the earliest key to the latest, since the map is sorted by
        // date; a month without figures gets an empty pattern carrying only its date.
        for (QDate month = months.begin()->first; month <= last; month = month.addMonths(1)) {
            const auto found = months.find(month);
            MonthPattern shown = found == months.end() ? MonthPattern{} : found->second;
            shown.month = month;
            patterns.months.push_back(shown);
        }
    }
    return patterns;
}

} // namespace sorel
