/*
 * Loads summary.tsv into a map keyed by (rule, case) and records every failed check as a line of
 * text instead of stopping. fromFolder reads the file. read then checks each row against the table
 * from rules(): its case, length, full stop and blanks. Afterwards it looks for cases that have no
 * text and for card names that disagree with the suit and rank words. The lookups text, number and
 * namesEnds give an empty string, the digits or false when nothing is stored. builtIn reads the
 * compiled-in resource folder once and keeps it.
 */
#include "core/summarytexts.h"

#include "core/content.h"
#include "core/suits.h"
#include "core/tsv.h"

#include <QRegularExpression>
#include <QSet>

namespace sorel {

namespace {

const QString kFile = QStringLiteral("summary.tsv");
constexpr int kLongestText = 240;
// The number words run from 2 to 13, so the rule number has twelve required cases, "2" .. "13".
constexpr int kFirstNumber = 2;
constexpr int kLastNumber = 13;

// What a rule's texts are for: the cases every file must give (none for a rule whose cases are
// free), the blanks its texts may hold and those each must hold.
struct Rule {
    QStringList cases;
    QStringList blanks;
    QStringList requiredBlanks;
};

// The cases of leads, missing and rank are exactly the words suitWord and rankWord give, so the
// file's keys must spell them the same way. The rule ends has no fixed cases; its keys are spread
// numbers checked against the content.
std::map<QString, Rule> rules()
{
    QStringList suits;
    for (Suit suit : kSuits)
        suits << suitWord(suit);
    QStringList ranks;
    for (int rank = 1; rank <= kKing; ++rank)
        ranks << rankWord(rank);
    QStringList numbers;
    for (int n = kFirstNumber; n <= kLastNumber; ++n)
        numbers << QString::number(n);
    const QString count = QStringLiteral("{count}");
    const QString cards = QStringLiteral("{cards}");
    const QString first = QStringLiteral("{first}");
    const QString last = QStringLiteral("{last}");
    // Each entry lists the cases, the allowed blanks and the required blanks. For example, rank
    // must hold {count}, ends must hold both {first} and {last}, and opening may hold {cards} but
    // need not.
    return {
        {SummaryTexts::kOpening, {{QStringLiteral("any")}, {cards}, {}}},
        {SummaryTexts::kMajor,
         {{QStringLiteral("deck"), QStringLiteral("all"), QStringLiteral("most"),
           QStringLiteral("some"), QStringLiteral("one"), QStringLiteral("none")},
          {count, cards},
          {}}},
        {SummaryTexts::kLeads, {suits, {}, {}}},
        {SummaryTexts::kMissing, {suits, {}, {}}},
        {SummaryTexts::kReversed,
         {{QStringLiteral("none"), QStringLiteral("one"), QStringLiteral("some"),
           QStringLiteral("most"), QStringLiteral("all")},
          {count, cards},
          {}}},
        {SummaryTexts::kRank, {ranks, {count}, {count}}},
        {SummaryTexts::kEnds, {{}, {first, last}, {first, last}}},
        {SummaryTexts::kNumber, {numbers, {}, {}}},
    };
}

} // namespace

const SummaryTexts &SummaryTexts::builtIn()
{
    // The built-in texts are checked against the built-in content. Their problems stay in the
    // object for callers to inspect.
    static const SummaryTexts texts = fromFolder(QStringLiteral(":/content"), Content::builtIn());
    return texts;
}

SummaryTexts SummaryTexts::fromFolder(const QString &folder, const Content &content)
{
    SummaryTexts texts;
    QString text;
    // An unreadable file leaves no texts and a single problem, and the check for missing cases is
    // skipped. Every lookup then gives empty, the digits or false.
    if (!readTextFile(folder + QLatin1Char('/') + kFile, &text)) {
        texts.m_problems << QStringLiteral("%1: cannot be read").arg(kFile);
        return texts;
    }
    texts.read(text, content);
    return texts;
}

void SummaryTexts::problem(int line, const QString &what)
{
    m_problems << QStringLiteral("%1:%2: %3").arg(kFile).arg(line).arg(what);
}

void SummaryTexts::read(const QString &text, const Content &content)
{
    const std::map<QString, Rule> known = rules();
    static const QRegularExpression blank(QStringLiteral("\\{[^}]*\\}"));
    // tsvRows is given m_problems and the file name, so its own problems land in the same list as
    // those found here.
    for (const TsvRow &row : tsvRows(text, QStringLiteral("rule\tkey\ttext"), &m_problems, kFile)) {
        const QString &rule = row.fields[0];
        const QString &key = row.fields[1];
        const QString &said = row.fields[2];
        const auto found = known.find(rule);
        if (found == known.end()) {
            problem(row.line, QStringLiteral("unknown rule \"%1\"").arg(rule));
            // A row with an unknown rule is dropped. A row whose case or text fails a check is
            // still stored below, because the checks only add problems.
            continue;
        }
        const Rule &r = found->second;
        if (rule == kEnds) {
            bool ok = false;
            // The key must parse as an integer that names a spread with at least two positions.
            // "abc" fails toInt and is flagged.
            const Spread *spread = content.spread(key.toInt(&ok));
            if (!ok || !spread || spread->cards < 2)
                problem(row.line,
                        QStringLiteral("\"%1\" is not a spread of two or more positions").arg(key));
        } else if (!r.cases.contains(key)) {
            problem(row.line, QStringLiteral("unknown case \"%1\" of %2").arg(key, rule));
        }
        // For example, " Yes." is flagged because it is not trimmed, and "Yes  now." because it
        // holds a doubled space.
        if (said.isEmpty() || said.size() > kLongestText || said != said.trimmed() ||
            said.contains(QStringLiteral("  ")))
            problem(row.line, QStringLiteral("text empty, longer than %1 characters or with "
                                             "blanks at its ends or doubled")
                                  .arg(kLongestText));
        // The numbers are words inside a sentence; every other text is one or more sentences.
        if (rule != kNumber && !said.endsWith(QLatin1Char('.')))
            problem(row.line, QStringLiteral("text does not end with a full stop"));
        // The blanks are gathered as a set, so a blank used twice counts once. Any brace group the
        // rule does not fill, such as "{cnt}", is flagged.
        QSet<QString> blanks;
        for (auto match = blank.globalMatch(said); match.hasNext();)
            blanks.insert(match.next().captured());
        for (const QString &b : std::as_const(blanks))
            if (!r.blanks.contains(b))
                problem(row.line, QStringLiteral("%1 is not filled in by %2").arg(b, rule));
        for (const QString &b : r.requiredBlanks)
            if (!blanks.contains(b))
                problem(row.line, QStringLiteral("text lacks %1").arg(b));
        // When a (rule, key) pair appears twice, emplace keeps the first text and flags the later
        // row.
        if (!m_texts.emplace(std::pair{rule, key}, said).second)
            problem(row.line, QStringLiteral("%1 \"%2\" given twice").arg(rule, key));
    }
    // This check runs after all rows, so a case counts wherever it stands in the file. Because
    // ends has no cases, no spread is required to name its ends.
    for (const auto &[rule, r] : known)
        for (const QString &key : r.cases)
            if (!m_texts.count({rule, key}))
                m_problems << QStringLiteral("%1: no text for %2 \"%3\"").arg(kFile, rule, key);
    // The words the texts are chosen by must be those of the cards' own names.
    for (int number = kMajorArcanaCards + 1; number <= kDeckCards; ++number) {
        // Card 23's name must start with "King " and end with " Batons". A card that the content
        // lacks is passed over without a problem.
        const Card *card = content.card(number);
        // Every number from 23 to 78 has a suit, so suitOf always gives a value here.
        const QString suit = suitWord(*suitOf(number));
        const QString rank = rankWord(rankOf(number));
        if (card && (!card->name.startsWith(rank + QLatin1Char(' ')) ||
                     !card->name.endsWith(QLatin1Char(' ') + suit)))
            m_problems << QStringLiteral("%1: card %2 \"%3\" is not named by its rank %4 and "
                                         "suit %5")
                              .arg(kFile)
                              .arg(number)
                              .arg(card->name, rank, suit);
    }
}

QString SummaryTexts::text(const QString &rule, const QString &key) const
{
    const auto it = m_texts.find({rule, key});
    return it == m_texts.end() ? QString() : it->second;
}

QString SummaryTexts::number(int n) const
{
    // number(3) gives the file's text for case "3"; number(20) has no text, so it gives "20".
    const QString word = text(kNumber, QString::number(n));
    return word.isEmpty() ? QString::number(n) : word;
}

bool SummaryTexts::namesEnds(int spread) const
{
    // True whenever a row of ends with this spread number was stored, even if that row was flagged
    // as a problem.
    return m_texts.count({kEnds, QString::number(spread)}) == 1;
}

} // namespace sorel
