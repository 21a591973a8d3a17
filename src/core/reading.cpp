#include "core/reading.h"

#include <algorithm>
#include <cmath>

namespace sorel::reading {

namespace {
int scaled(double r, int n)
{
    return static_cast<int>(std::floor(static_cast<float>(r) * n)) + 1;
}
} // namespace

void drawCards(ReadingState &state, RandomSource &random, const Clock &clock)
{
    auto &drawn = state.record.drawnCards;
    int i = 0;
    while (i < 13) {
        random.reseed(static_cast<float>(clock.secondsSinceMidnight()));
        const int n = state.deckMode == DeckMode::MajorArcana22 ? 22 : 78;
        const int candidate = scaled(random.next(), n);
        if (std::find(drawn.begin(), drawn.end(), candidate) != drawn.end())
            continue;
        drawn[i++] = candidate;
    }
}

void drawHouses(ReadingState &state, RandomSource &random)
{
    for (double &house : state.record.slotHouse)
        house = scaled(random.next(), 12);
}

void drawOrientations(ReadingState &state, RandomSource &random)
{
    for (double &orientation : state.record.slotOrientation)
        orientation = scaled(random.next(), 2);
}

void shuffle(ReadingState &state, RandomSource &random, const Clock &clock)
{
    drawCards(state, random, clock);
    drawHouses(state, random);
    drawOrientations(state, random);
    state.record.slotCard = state.record.drawnCards;
}

void selectSlot(ReadingState &state, int slot)
{
    if (slot < 1 || slot > 13)
        return;
    state.currentCard = state.record.slotCard[slot - 1];
    state.currentOrientation = state.record.slotOrientation[slot - 1];
}

std::optional<QString> positionHeading(ReadingState &state, const Content &content, int slot)
{
    const std::optional<Position> position = content.position(state.spreadType, slot);
    if (!position)
        return std::nullopt;
    if (position->house != 0)
        state.currentHouse = position->house;
    else if (slot >= 1 && slot <= 12)
        state.currentHouse = state.record.slotHouse[slot - 1];
    return position->heading;
}

std::optional<QString> generalInterpretation(const ReadingState &state, const Content &content)
{
    return content.generalText(state.currentCard);
}

std::optional<QString> interpretation(const ReadingState &state, const Content &content)
{
    if (state.deckMode == DeckMode::FullDeck78)
        return generalInterpretation(state, content);
    if (state.currentCard < 1 || state.currentCard > 22)
        return std::nullopt;
    const double house = state.currentHouse;
    if (house != std::floor(house) || house < 1 || house > 13)
        return std::nullopt;
    return content.majorText(state.currentCard, static_cast<int>(house),
                             state.currentOrientation == 1 ? 1 : 2);
}

QString positionName(int slot)
{
    static const char *const kNames[13] = {"1st", "2nd", "3rd",  "4th",  "5th",  "6th", "7th",
                                           "8th", "9th", "10th", "11th", "12th", "13th"};
    return slot >= 1 && slot <= 13 ? QString::fromLatin1(kNames[slot - 1]) : QString();
}

std::vector<std::pair<int, SpreadPlace>> laidPlaces(const ReadingState &state,
                                                    const Content &content)
{
    std::vector<std::pair<int, SpreadPlace>> places;
    const Spread *spread = state.spreadChosen ? content.spread(state.spreadType) : nullptr;
    if (!spread)
        return places;
    for (int slot = 1; slot <= spread->cards; ++slot)
        if (const auto at = content.place(spread->code, slot))
            places.emplace_back(slot, *at);
    return places;
}

} // namespace sorel::reading
