/*
 * Turns card content into the sentences Mireva speaks and picks her answers. sentence() is the one
 * place where a phrase and its text are joined and closed with a stop. cardReading() builds each
 * line of a card's reading through sentence(), choosing the wording by layout, orientation and
 * whether the card was looked up. pickAnswer() draws one line from the content's answer list.
 */
#include "core/mirevawords.h"

#include "core/content.h"
#include "core/random.h"

namespace sorel::mireva {

namespace {

bool endsWithStop(const QString &text)
{
    // A full stop, exclamation mark, question mark, colon, semicolon or ellipsis at the end counts
    // as a stop, so no further full stop is added after it.
    static const QString kStops = QStringLiteral(".!?:;\u2026");
    return !text.isEmpty() && kStops.contains(text.back());
}

} // namespace

QString sentence(const QString &phrase, const QString &text)
{
    // With an empty phrase the trimmed text stands alone; e.g. the phrase "Card number" and the
    // text " 7 " give "Card number 7.".
    const QString said = text.trimmed();
    QString joined = phrase.isEmpty() ? said : phrase + QLatin1Char(' ') + said;
    if (!endsWithStop(joined))
        joined += QLatin1Char('.');
    return joined;
}

QStringList cardReading(const CardOnShow &shown, const Content &content, DisplayMode layout)
{
    const Card *card = content.card(shown.card);
    // An unknown card number yields no sentences at all.
    if (!card)
        return {};
    // The card's own attribute line follows its orientation, and the other line is read as its
    // opposite.
    const bool upright = shown.orientation == Orientation::Upright;
    const QString &own = upright ? card->positive : card->reversed;
    const QString &other = upright ? card->reversed : card->positive;
    const QString opposite = QStringLiteral("These attributes are the opposite of the");
    QStringList sentences;
    if (layout == DisplayMode::Large) {
        if (!shown.isLookedUp())
            sentences << sentence(QString(), shown.heading);
        sentences << sentence(QStringLiteral("Card number"), card->joinedLine())
                  << sentence(QStringLiteral("This card has the"), own);
        // A drawn card reads its opposite and then its meaning in this position; a looked-up card
        // instead words its opposite by orientation and closes with its general meaning.
        if (!shown.isLookedUp())
            return sentences << sentence(opposite, other)
                             << sentence(QStringLiteral("In this position the card means"),
                                         shown.interpretation);
        // A looked-up card names its opposite in other words when it lies upright.
        return sentences << (upright ? sentence(QStringLiteral("They are the opposite of the"),
                                                card->reversed)
                                     : sentence(opposite, card->positive))
                         << sentence(QStringLiteral("Generally speaking,"), shown.interpretation);
    }
    // The small layout opens a drawn card with a pause before its heading, and always reads the
    // alias as a sentence of its own.
    if (!shown.isLookedUp())
        sentences << sentence(QStringLiteral("..."), shown.heading);
    sentences << sentence(QStringLiteral("Card number"), card->label())
              << sentence(QStringLiteral("also known as"), card->alias)
              << sentence(QStringLiteral("This card has the"), own) << sentence(opposite, other)
              << sentence(shown.isLookedUp() ? QStringLiteral("Generally speaking,")
                                             : QStringLiteral("In this position the card means"),
                          shown.interpretation);
    return sentences;
}

QString pickAnswer(const Content &content, RandomSource &random, const Clock &clock)
{
    const QStringList &answers = content.answers();
    // The pick is read as one-based; any value outside 1 to the list's size, including any pick
    // from an empty list, gives an empty answer.
    const int k = randomChoice(static_cast<int>(answers.size()), random, clock);
    return k >= 1 && k <= answers.size() ? answers.at(k - 1) : QString();
}

} // namespace sorel::mireva
