#include "core/readingsummary.h"

#include "core/content.h"
#include "core/suits.h"
#include "core/summarytexts.h"

#include <algorithm>
#include <array>
#include <map>

namespace sorel {

namespace {

// A text of the rules with its blanks filled in, starting with a capital letter.
class Filler {
  public:
    Filler(const SummaryTexts &texts, int cards) : m_texts(texts), m_cards(cards) {}

    QString operator()(const QString &rule, const QString &key, int count = 0,
                       const QString &first = QString(), const QString &last = QString()) const
    {
        QString said = m_texts.text(rule, key);
        if (said.isEmpty())
            return said;
        said.replace(QStringLiteral("{count}"), m_texts.number(count));
        said.replace(QStringLiteral("{cards}"), m_texts.number(m_cards));
        said.replace(QStringLiteral("{first}"), first);
        said.replace(QStringLiteral("{last}"), last);
        said[0] = said[0].toUpper();
        return said;
    }

  private:
    const SummaryTexts &m_texts;
    int m_cards;
};

// Which case of a count among the turned cards a sentence is chosen by.
QString share(int count, int cards)
{
    if (count == 0)
        return QStringLiteral("none");
    if (count == cards)
        return QStringLiteral("all");
    if (count == 1)
        return QStringLiteral("one");
    return 2 * count > cards ? QStringLiteral("most") : QStringLiteral("some");
}

QString cardName(const TurnedCard &turned, const Content &content)
{
    const Card *card = content.card(turned.card);
    if (!card)
        return QString();
    // The name as the cards' own table writes it, and how the card lies.
    return turned.orientation == Orientation::Reversed ? card->name + QStringLiteral(" reversed")
                                                       : card->name;
}

} // namespace

QStringList summarizeReading(const std::vector<TurnedCard> &turned, DeckMode deck, int spread,
                             const Content &content, const SummaryTexts &texts)
{
    const int cards = static_cast<int>(turned.size());
    if (cards < kFewestCardsSummedUp)
        return {};
    int major = 0;
    int reversed = 0;
    std::array<int, kSuits.size()> suits{};
    std::map<int, int> ranks;
    for (const TurnedCard &card : turned) {
        if (isMajorArcana(card.card))
            ++major;
        if (const auto suit = suitOf(card.card)) {
            ++suits[static_cast<std::size_t>(*suit)];
            ++ranks[rankOf(card.card)];
        }
        if (card.orientation == Orientation::Reversed)
            ++reversed;
    }
    const Filler say(texts, cards);
    QStringList sentences;
    sentences << say(SummaryTexts::kOpening, QStringLiteral("any"));

    // A reading of the Major Arcana alone is all Major Arcana by the deck's choice.
    sentences << say(SummaryTexts::kMajor,
                     deck == DeckMode::MajorArcana22 ? QStringLiteral("deck") : share(major, cards),
                     major);

    // A suit leads with two cards or more and more cards than any other.
    const auto most = std::max_element(suits.begin(), suits.end());
    const bool leads = *most >= 2 && std::count(suits.begin(), suits.end(), *most) == 1;
    if (leads)
        sentences << say(SummaryTexts::kLeads,
                         suitWord(kSuits[static_cast<std::size_t>(most - suits.begin())]));
    // A missing suit says something only among enough cards of the Minor Arcana, and only while
    // most suits are there.
    const int minor = cards - major;
    const auto missing = std::count(suits.begin(), suits.end(), 0);
    if (minor >= 4 && missing >= 1 && missing <= 2)
        for (std::size_t s = 0; s < suits.size(); ++s)
            if (suits[s] == 0)
                sentences << say(SummaryTexts::kMissing, suitWord(kSuits[s]));

    sentences << say(SummaryTexts::kReversed, share(reversed, cards), reversed);

    // The most repeated rank first; ranks repeated as often in the deck's order from the Ace.
    std::vector<std::pair<int, int>> repeated; // rank, count
    for (const auto &[rank, count] : ranks)
        if (count >= 2)
            repeated.emplace_back(rank, count);
    std::stable_sort(repeated.begin(), repeated.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &[rank, count] : repeated)
        sentences << say(SummaryTexts::kRank, rankWord(rank), count);

    const Spread *laid = content.spread(spread);
    if (laid && texts.namesEnds(spread)) {
        const auto at = [&](int slot) {
            return std::find_if(turned.begin(), turned.end(),
                                [slot](const TurnedCard &c) { return c.slot == slot; });
        };
        const auto first = at(1);
        const auto last = at(laid->cards);
        if (first != turned.end() && last != turned.end())
            sentences << say(SummaryTexts::kEnds, QString::number(spread), 0,
                             cardName(*first, content), cardName(*last, content));
    }
    sentences.removeAll(QString());
    return sentences;
}

} // namespace sorel
