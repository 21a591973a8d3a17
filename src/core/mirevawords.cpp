#include "core/mirevawords.h"

#include "core/content.h"
#include "core/random.h"

namespace sorel::mireva {

namespace {

// The card's own attribute line by its orientation, and the other one.
std::pair<QString, QString> ownAndOtherLine(const ShownCard &card)
{
    if (card.orientation == 1)
        return {card.positive, card.reversed};
    return {card.reversed, card.positive};
}

} // namespace

QStringList largeLayoutReading(const ShownCard &card)
{
    const auto [own, other] = ownAndOtherLine(card);
    if (card.heading != kGeneralHeading)
        return {card.heading, QStringLiteral("Card number") + card.label,
                QStringLiteral("This card has the") + own,
                QStringLiteral("These attributes are the opposite of the") + other,
                QStringLiteral("In this position the card means") + card.interpretation};
    // A looked-up card: upright, its opposite is named in other words.
    return {QStringLiteral("Card number") + card.label, QStringLiteral("This card has the") + own,
            card.orientation == 1
                ? QStringLiteral("They are the opposite of the") + card.reversed
                : QStringLiteral("These attributes are the opposite of the") + card.positive,
            QStringLiteral("Generally speaking,") + card.interpretation};
}

QStringList smallLayoutReading(const ShownCard &card)
{
    const auto [own, other] = ownAndOtherLine(card);
    const bool general = card.heading == kGeneralHeading;
    QStringList sentences;
    if (!general)
        sentences << QStringLiteral("...") + card.heading;
    sentences << QStringLiteral("Card number") + card.label
              << QStringLiteral("also known as") + card.alias
              << QStringLiteral("This card has the") + own
              << QStringLiteral("These attributes are the opposite of the") + other;
    sentences << (general ? QStringLiteral("Generally speaking,")
                          : QStringLiteral("In this position the card means")) +
                     card.interpretation;
    return sentences;
}

QString pickAnswer(const Content &content, RandomSource &random, const Clock &clock)
{
    const QStringList &answers = content.answers();
    const int k = randomChoice(static_cast<int>(answers.size()), random, clock);
    return k >= 1 && k <= answers.size() ? answers.at(k - 1) : QString();
}

} // namespace sorel::mireva
