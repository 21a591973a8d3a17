/*
 * Builds the paper-only texts, spread titles and card headings for both layouts, from the screen
 * content and three tab-separated files in one folder. generate reads titles, second aliases and
 * heading differences, then runs makePrintHeading twice for each card 1 to 78. makePrintHeading
 * splits the aliases, rewrites "The Lord of" aliases for the large layout and builds both
 * attribute paragraphs through attributeParagraph. Every fault is added to one shared problem list
 * instead of stopping generation. The lookups hand out pointers into the finished maps, or null.
 */
#include "printing/printtexts.h"

#include "core/content.h"
#include "core/tsv.h"

#include <QRegularExpression>

#include <algorithm>

namespace sorel {

namespace {

// attributeParagraph cuts the screen line by the length of these prefixes, not by matching their
// text, so the screen's attribute lines are expected to begin with exactly these characters.
const QString kPositivePrefix = QStringLiteral("POSITIVE ATTRIBUTES OF  ");
const QString kReversedPrefix = QStringLiteral("REVERSED ATTRIBUTES OF  ");
// In the large layout every alias starting with kLord becomes kMistress, unless a LargeLayout
// difference of that card names another start.
const QString kLord = QStringLiteral("The Lord of ");
const QString kMistress = QStringLiteral("The Mistress of ");
// The Major Arcana print their keyword lists without commas; the minor cards' sentences keep
// their punctuation.
constexpr int kLastMajorCard = 22;

// The names of heading_differences.tsv, which the problem messages use too.
const std::map<QString, HeadingDifference::Line> kLineNames{
    {QStringLiteral("alias"), HeadingDifference::Line::Alias},
    {QStringLiteral("positive"), HeadingDifference::Line::Positive},
    {QStringLiteral("reversed"), HeadingDifference::Line::Reversed}};
// A row whose change column holds any other name is reported as unreadable and dropped.
const std::map<QString, HeadingDifference::Change> kChangeNames{
    {QStringLiteral("words"), HeadingDifference::Change::Words},
    {QStringLiteral("prefix"), HeadingDifference::Change::Prefix},
    {QStringLiteral("large layout"), HeadingDifference::Change::LargeLayout}};

// Reverse lookup by a linear scan over kLineNames; a line with no name yields an empty string.
QString lineName(HeadingDifference::Line line)
{
    for (const auto &[name, named] : kLineNames)
        if (named == line)
            return name;
    return QString();
}

// Data rows of one of our tab-separated print files, header checked and dropped.
std::vector<QStringList> readRows(const QString &path, const QString &header, QStringList *problems)
{
    std::vector<QStringList> result;
    QString text;
    // An unreadable file costs one problem and yields no rows, so generation goes on and the later
    // checks report what is missing.
    if (!readTextFile(path, &text)) {
        *problems << QStringLiteral("%1: cannot be read").arg(path);
        return result;
    }
    for (TsvRow &row : tsvRows(text, header, problems, path))
        result.push_back(std::move(row.fields));
    return result;
}

// Builds one attribute paragraph and applies the card's differences for that line in file order.
// For cards 1 to 22, "a, b, c" becomes "a b c" before any difference is applied.
QString attributeParagraph(const Card &card, HeadingDifference::Line which,
                           const std::vector<HeadingDifference> &differences, QStringList *problems)
{
    const bool positive = which == HeadingDifference::Line::Positive;
    const QString &screenLine = positive ? card.positive : card.reversed;
    QString prefix = positive ? kPositivePrefix : kReversedPrefix;
    QString body = screenLine.mid(prefix.size());
    if (card.number >= 1 && card.number <= kLastMajorCard)
        body.remove(QLatin1Char(','));

    for (const HeadingDifference &d : differences) {
        if (d.card != card.number || d.line != which)
            continue;
        bool matched = false;
        // Compares the whole current prefix, so a Prefix difference applied earlier changes what
        // later ones must match.
        if (d.change == HeadingDifference::Change::Prefix) {
            matched = prefix == d.from;
            if (matched)
                prefix = d.to;
        } else if (d.change == HeadingDifference::Change::Words) {
            // Word boundaries keep "art" from matching inside "heart"; escape makes `from`
            // literal, and replace changes every match, not just the first.
            const QRegularExpression words(
                QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(d.from)));
            matched = body.contains(words);
            if (matched)
                body.replace(words, d.to);
        }
        // Any difference that was not applied is reported by card number and line name.
        if (!matched)
            *problems << QStringLiteral("card %1: the %2 line has no \"%3\" to print differently")
                             .arg(card.number)
                             .arg(lineName(which), d.from);
    }
    return prefix + body;
}

} // namespace

PrintHeading makePrintHeading(const Card &card, const QString &secondAlias,
                              const std::vector<HeadingDifference> &differences, bool largeLayout,
                              QStringList *problems)
{
    PrintHeading heading;
    heading.nameLine = QStringLiteral("%1  %2").arg(card.number).arg(card.name);

    // Two aliases that the screen joins with a comma stand on lines of their own on paper.
    heading.aliasLines = card.alias.split(QStringLiteral(", "));
    if (!secondAlias.isEmpty())
        heading.aliasLines << secondAlias;
    if (largeLayout) {
        // Each LargeLayout difference is used up by the first "The Lord of" alias it prefixes, so
        // it rewrites at most one alias; those left over are reported.
        std::vector<const HeadingDifference *> unmatched;
        for (const HeadingDifference &d : differences)
            if (d.card == card.number && d.change == HeadingDifference::Change::LargeLayout)
                unmatched.push_back(&d);
        for (QString &alias : heading.aliasLines) {
            if (!alias.startsWith(kLord))
                continue;
            const auto stated =
                std::find_if(unmatched.begin(), unmatched.end(),
                             [&](const HeadingDifference *d) { return alias.startsWith(d->from); });
            if (stated == unmatched.end()) {
                // kLord is 12 characters, so "The Lord of X" keeps " X" after the new start: "The
                // Mistress of X".
                alias = kMistress + alias.mid(kLord.size());
                continue;
            }
            // Only the `from` part is swapped; the rest of the alias stays as the screen has it.
            alias = (*stated)->to + alias.mid((*stated)->from.size());
            unmatched.erase(stated);
        }
        for (const HeadingDifference *d : unmatched)
            *problems
                << QStringLiteral("card %1: no alias starts \"%2\"").arg(card.number).arg(d->from);
    }

    // The attribute paragraphs do not depend on the layout, so both layouts report the same
    // faults; generate removes the repeats.
    heading.upright =
        attributeParagraph(card, HeadingDifference::Line::Positive, differences, problems);
    heading.reversed =
        attributeParagraph(card, HeadingDifference::Line::Reversed, differences, problems);
    return heading;
}

const PrintTexts &PrintTexts::builtIn()
{
    // A function-local static, so it is built on the first call only, from the Qt resource folder
    // ":/print".
    static const PrintTexts texts = generate(Content::builtIn(), QStringLiteral(":/print"));
    return texts;
}

PrintTexts PrintTexts::generate(const Content &content, const QString &folder)
{
    PrintTexts t;
    const QString dir = folder + QLatin1Char('/');

    for (const QStringList &row : readRows(dir + QStringLiteral("titles.tsv"),
                                           QStringLiteral("spread\ttitle"), &t.m_problems)) {
        bool ok = false;
        const int spread = row[0].toInt(&ok);
        // Rejects rows whose spread is not a number, is not in the content, or has an empty title.
        if (!ok || !content.spread(spread) || row[1].isEmpty())
            t.m_problems << QStringLiteral("titles.tsv: no spread %1").arg(row[0]);
        else
            t.m_titles[spread] = row[1];
    }
    // Every spread of the content needs a title; one without a title prints only its empty lines.
    for (const Spread &spread : content.spreads())
        if (!t.m_titles.count(spread.code))
            t.m_problems << QStringLiteral("titles.tsv: spread %1 has no title").arg(spread.code);

    std::map<int, QString> secondAliases;
    for (const QStringList &row : readRows(dir + QStringLiteral("second_aliases.tsv"),
                                           QStringLiteral("card\talias"), &t.m_problems)) {
        bool ok = false;
        const int card = row[0].toInt(&ok);
        if (!ok || !content.card(card) || row[1].isEmpty())
            t.m_problems << QStringLiteral("second_aliases.tsv: no card %1").arg(row[0]);
        else
            secondAliases[card] = row[1];
    }

    std::vector<HeadingDifference> differences;
    for (const QStringList &row :
         readRows(dir + QStringLiteral("heading_differences.tsv"),
                  QStringLiteral("card\tline\tchange\tfrom\tto"), &t.m_problems)) {
        bool ok = false;
        HeadingDifference d;
        d.card = row[0].toInt(&ok);
        const auto line = kLineNames.find(row[1]);
        const auto change = kChangeNames.find(row[2]);
        // `to` may be empty, which deletes the matched text; `from` may not.
        if (!ok || !content.card(d.card) || line == kLineNames.end() ||
            change == kChangeNames.end() || row[3].isEmpty()) {
            t.m_problems << QStringLiteral("heading_differences.tsv: cannot read \"%1\"")
                                .arg(row.join(QLatin1Char('\t')));
            continue;
        }
        d.line = line->second;
        d.change = change->second;
        d.from = row[3];
        d.to = row[4];
        differences.push_back(d);
    }

    // A missing card is reported and gets no heading, so heading() returns null for it and the
    // printer prints no heading block.
    for (int number = 1; number <= 78; ++number) {
        const Card *card = content.card(number);
        if (!card) {
            t.m_problems << QStringLiteral("card %1 is missing").arg(number);
            continue;
        }
        const auto second = secondAliases.find(number);
        const QString secondAlias = second == secondAliases.end() ? QString() : second->second;
        for (const bool large : {false, true})
            (large ? t.m_largeHeadings : t.m_smallHeadings)[number] =
                makePrintHeading(*card, secondAlias, differences, large, &t.m_problems);
    }
    // Both layouts report the same fault of a shared line once.
    t.m_problems.removeDuplicates();
    return t;
}

const QString *PrintTexts::title(int spread) const
{
    const auto it = m_titles.find(spread);
    // The pointer stays valid while this object lives, since std::map nodes do not move when other
    // entries change.
    return it == m_titles.end() ? nullptr : &it->second;
}

const PrintHeading *PrintTexts::heading(int card, bool largeLayout) const
{
    const auto &headings = largeLayout ? m_largeHeadings : m_smallHeadings;
    const auto it = headings.find(card);
    return it == headings.end() ? nullptr : &it->second;
}

} // namespace sorel
