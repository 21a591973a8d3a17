/*
 * Lays out a reading: shuffle draws thirteen distinct cards with a clock reseed before each
 * candidate, then houses and orientations from the same generator, then copies the cards into the
 * positions. The remaining functions read the record against Content to give position names, table
 * places, position meanings and the texts of a turned or looked-up card.
 */
#include "core/reading.h"

#include <algorithm>
#include <cmath>

namespace sorel::reading {

namespace {
// Narrows r to float, then floors and adds one, giving 1..n; for example r = 0.25 and n = 12 give
// floor(3) + 1 = 4.
int scaled(double r, int n)
{
    return static_cast<int>(std::floor(static_cast<float>(r) * n)) + 1;
}
} // namespace

void drawCards(ReadingRecord &record, DeckMode deck, RandomSource &random, const Clock &clock)
{
    auto &drawn = record.drawnCards;
    // Card numbers run 1..22 for the Major Arcana deck and 1..78 otherwise.
    const int n = deck == DeckMode::MajorArcana22 ? 22 : 78;
    int i = 0;
    // A refused candidate leaves i unchanged, so the loop runs until thirteen cards are accepted.
    while (i < 13) {
        random.reseed(static_cast<float>(clock.secondsSinceMidnight()));
        const int candidate = scaled(random.next(), n);
        // The search covers all thirteen entries, so cards the previous draw left at position i
        // and later are refused too; zeros from before the first draw never match.
        if (std::find(drawn.begin(), drawn.end(), candidate) != drawn.end())
            continue;
        drawn[i++] = candidate;
    }
}

void drawHouses(ReadingRecord &record, RandomSource &random)
{
    // No reseed here: houses continue the sequence after the last card's draw.
    for (int &house : record.slotHouse)
        house = scaled(random.next(), 12);
}

void drawOrientations(ReadingRecord &record, RandomSource &random)
{
    for (Orientation &orientation : record.slotOrientation)
        orientation = scaled(random.next(), 2) == 1 ? Orientation::Upright : Orientation::Reversed;
}

void shuffle(ReadingRecord &record, DeckMode deck, RandomSource &random, const Clock &clock)
{
    drawCards(record, deck, random, clock);
    drawHouses(record, random);
    drawOrientations(record, random);
    // Positions take their cards only after houses and orientations are drawn.
    record.slotCard = record.drawnCards;
}

QString positionName(int slot)
{
    static const char *const kNames[13] = {"1st", "2nd", "3rd",  "4th",  "5th",  "6th", "7th",
                                           "8th", "9th", "10th", "11th", "12th", "13th"};
    return slot >= 1 && slot <= 13 ? QString::fromLatin1(kNames[slot - 1]) : QString();
}

std::vector<std::pair<int, SpreadPlace>> laidPlaces(int spreadCode, const Content &content)
{
    std::vector<std::pair<int, SpreadPlace>> places;
    const Spread *spread = content.spread(spreadCode);
    // An unknown spread code gives an empty list.
    if (!spread)
        return places;
    for (int slot = 1; slot <= spread->cards; ++slot)
        if (const auto at = content.place(spread->code, slot))
            places.emplace_back(slot, *at);
    return places;
}

std::optional<PositionMeaning> positionMeaning(int spread, int slot, const ReadingRecord &record,
                                               const Content &content)
{
    const std::optional<Position> position = content.position(spread, slot);
    if (!position)
        return std::nullopt;
    PositionMeaning meaning{position->heading, position->house};
    // A position without a house of its own reads its card in the house the draw gave it.
    if (meaning.house == 0 && slot >= 1 && slot <= 12)
        meaning.house = record.slotHouse[slot - 1];
    return meaning;
}

std::optional<QString> interpretation(DeckMode deck, int card, int house, Orientation orientation,
                                      const Content &content)
{
    if (deck == DeckMode::MajorArcana22 && card >= 1 && card <= 22)
        return content.majorText(card, house, static_cast<int>(orientation));
    return content.generalText(card);
}

std::optional<CardOnShow> turnedCard(int spread, int slot, DeckMode deck,
                                     const ReadingRecord &record, const Content &content)
{
    const std::optional<PositionMeaning> meaning = positionMeaning(spread, slot, record, content);
    if (!meaning)
        return std::nullopt;
    CardOnShow shown;
    // positionMeaning has already confirmed the position, and slot indexes the arrays from 0.
    shown.card = record.slotCard[slot - 1];
    if (!content.card(shown.card))
        return std::nullopt;
    shown.orientation = record.slotOrientation[slot - 1];
    shown.slot = slot;
    shown.house = meaning->house;
    shown.heading = meaning->heading;
    shown.interpretation = interpretation(deck, shown.card, shown.house, shown.orientation, content)
                               .value_or(QString());
    return shown;
}

std::optional<CardOnShow> lookedUpCard(int card, const Content &content)
{
    if (!content.card(card))
        return std::nullopt;
    CardOnShow shown;
    // Slot, house and orientation keep their defaults of 0, 0 and upright, which mark the card as
    // looked up.
    shown.card = card;
    shown.heading = kGeneralHeading;
    shown.interpretation = content.generalText(card).value_or(QString());
    return shown;
}

} // namespace sorel::reading
