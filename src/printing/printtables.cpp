/*
 * Builds, from the content and three tab-separated files in a folder, the texts used on paper:
 * spread titles, card headings in a small and a large layout, and the major and general texts
 * already broken into lines. generate reads titles, second aliases and heading differences, then
 * builds both headings of each card with makePrintHeading. makePrintHeading rewrites aliases for
 * the large layout and calls attributeLines for the upright and reversed lines. checkLines
 * measures each line set by count and width. Faults never stop generation: they are gathered in
 * m_problems as messages while the entry is skipped or kept as it came out. builtIn generates once
 * from the compiled-in resources and keeps the result in a function-local static.
 */
#include "printing/printtables.h"

#include "core/content.h"
#include "core/tsv.h"

#include <QRegularExpression>

#include <algorithm>

namespace sorel {

namespace {

// Each prefix ends in two blanks; attributeLines cuts this many characters off the screen line and
// breaks after it.
const QString kPositivePrefix = QStringLiteral("POSITIVE ATTRIBUTES OF  ");
const QString kReversedPrefix = QStringLiteral("REVERSED ATTRIBUTES OF  ");
// In the large layout an alias beginning with kLord is rewritten, by a stated difference or by
// swapping in kMistress.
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
const std::map<QString, HeadingDifference::Change> kChangeNames{
    {QStringLiteral("word"), HeadingDifference::Change::Word},
    {QStringLiteral("first line"), HeadingDifference::Change::FirstLine},
    {QStringLiteral("prefix"), HeadingDifference::Change::Prefix},
    {QStringLiteral("large layout"), HeadingDifference::Change::LargeLayout}};

// Reverse lookup for messages; a value with no name gives an empty string.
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
    // An unreadable file adds one problem and yields no rows, so the callers' loops simply do
    // nothing.
    if (!readTextFile(path, &text)) {
        *problems << QStringLiteral("%1: cannot be read").arg(path);
        return result;
    }
    for (TsvRow &row : tsvRows(text, header, problems, path))
        result.push_back(std::move(row.fields));
    return result;
}

QStringList attributeLines(const Card &card, HeadingDifference::Line which,
                           const std::vector<HeadingDifference> &differences, QStringList *problems)
{
    const bool positive = which == HeadingDifference::Line::Positive;
    const QString &screenLine = positive ? card.positive : card.reversed;
    QString prefix = positive ? kPositivePrefix : kReversedPrefix;
    // The body is everything after as many characters as the prefix has, whether or not the screen
    // line really starts with it.
    QString body = screenLine.mid(prefix.size());
    // Commas go before any difference is applied, so for these cards a Word difference's `from`
    // must be written without commas.
    if (card.number >= 1 && card.number <= kLastMajorCard)
        body.remove(QLatin1Char(','));

    auto problem = [&](const HeadingDifference &d) {
        *problems << QStringLiteral("card %1: the %2 line has no \"%3\" to print differently")
                         .arg(card.number)
                         .arg(lineName(which), d.from);
    };
    for (const HeadingDifference &d : differences) {
        if (d.card != card.number || d.line != which)
            continue;
        // Prefix and Word differences are applied in file order before breaking; each one that
        // finds nothing to change is reported and the text stays as it was.
        if (d.change == HeadingDifference::Change::Prefix) {
            if (prefix == d.from)
                prefix = d.to;
            else
                problem(d);
        } else if (d.change == HeadingDifference::Change::Word) {
            // The escaped `from` is matched as whole words only, and every match in the body is
            // replaced.
            const QRegularExpression word(
                QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(d.from)));
            if (body.contains(word))
                body.replace(word, d.to);
            else
                problem(d);
        }
    }

    // The break never falls inside the prefix, so the first line always names an attribute.
    QStringList lines = breakAtBlanks(prefix + body, PrintTables::kHeadingWidth, prefix.size());
    // Three lines ["a", "b", "c"] become ["a", "b c"]; the joined second line may exceed
    // kHeadingWidth, which generate then reports through checkLines.
    if (lines.size() > 2) {
        *problems << QStringLiteral("card %1: the %2 line needs %3 lines of at most %4 characters")
                         .arg(card.number)
                         .arg(lineName(which))
                         .arg(lines.size())
                         .arg(PrintTables::kHeadingWidth);
        // Every word is still printed: the surplus joins the second line.
        lines = QStringList{lines.first(), lines.mid(1).join(QLatin1Char(' '))};
    }
    // Pads to exactly two lines, so a short attribute line still fills the two rows the heading
    // expects.
    while (lines.size() < 2)
        lines << QString();

    // FirstLine differences run after breaking and must match the whole first line as broken,
    // prefix included.
    for (const HeadingDifference &d : differences) {
        if (d.card != card.number || d.line != which ||
            d.change != HeadingDifference::Change::FirstLine)
            continue;
        if (lines.first() == d.from)
            lines.first() = d.to;
        else
            problem(d);
    }
    return lines;
}

} // namespace

// Greedy breaking: each line ends at the last blank at or before index `width`, so it is at most
// `width` characters. If that blank lies before `keep`, the first blank from max(width, keep)
// onward is used, and the line is longer than `width`. With no usable blank the rest stays whole
// as the last line. `keep` applies only to the first line; later lines use 1, which only refuses a
// blank at index 0. Example: "ab cd ef" at width 5 breaks at index 5 into "ab cd" and "ef". An
// empty text gives one empty line.
QStringList breakAtBlanks(const QString &text, int width, int keep)
{
    QStringList lines;
    QString rest = text;
    keep = std::max(keep, 1);
    while (rest.size() > width) {
        qsizetype at = rest.lastIndexOf(QLatin1Char(' '), width);
        if (at < keep)
            at = rest.indexOf(QLatin1Char(' '), std::max<qsizetype>(width, keep));
        if (at < 0)
            break;
        lines << rest.left(at);
        rest = rest.mid(at + 1);
        keep = 1;
    }
    lines << rest;
    return lines;
}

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
        // Only LargeLayout differences of this card count here, whatever their line field says;
        // the small layout ignores them, as attributeLines does.
        std::vector<const HeadingDifference *> unmatched;
        for (const HeadingDifference &d : differences)
            if (d.card == card.number && d.change == HeadingDifference::Change::LargeLayout)
                unmatched.push_back(&d);
        for (QString &alias : heading.aliasLines) {
            if (!alias.startsWith(kLord))
                continue;
            // The first unused difference whose `from` begins the alias wins; erasing it means
            // each difference rewrites at most one alias, and any left over is reported.
            const auto stated =
                std::find_if(unmatched.begin(), unmatched.end(),
                             [&](const HeadingDifference *d) { return alias.startsWith(d->from); });
            if (stated == unmatched.end()) {
                // With no stated difference, "The Lord of X" becomes "The Mistress of X".
                alias = kMistress + alias.mid(kLord.size());
                continue;
            }
            alias = (*stated)->to + alias.mid((*stated)->from.size());
            unmatched.erase(stated);
        }
        for (const HeadingDifference *d : unmatched)
            *problems
                << QStringLiteral("card %1: no alias starts \"%2\"").arg(card.number).arg(d->from);
    }

    heading.uprightLines =
        attributeLines(card, HeadingDifference::Line::Positive, differences, problems);
    heading.reversedLines =
        attributeLines(card, HeadingDifference::Line::Reversed, differences, problems);
    return heading;
}

const PrintTables &PrintTables::builtIn()
{
    // Built on first call and kept for the program's life, so the pointers the lookups return stay
    // valid throughout.
    static const PrintTables tables = generate(Content::builtIn(), QStringLiteral(":/print"));
    return tables;
}

PrintTables PrintTables::generate(const Content &content, const QString &folder)
{
    PrintTables t;
    const QString dir = folder + QLatin1Char('/');

    for (const QStringList &row : readRows(dir + QStringLiteral("titles.tsv"),
                                           QStringLiteral("spread\ttitle"), &t.m_problems)) {
        bool ok = false;
        const int spread = row[0].toInt(&ok);
        // A row needs a numeric spread the content knows and a non-empty title; a later row for
        // the same spread overwrites an earlier one.
        if (!ok || !content.spread(spread) || row[1].isEmpty())
            t.m_problems << QStringLiteral("titles.tsv: no spread %1").arg(row[0]);
        else
            t.m_titles[spread] = row[1];
    }
    // Every spread of the content must have a title; these gaps are only reported, and title()
    // then returns null for them.
    for (const Spread &spread : content.spreads())
        if (!t.m_titles.count(spread.code))
            t.m_problems << QStringLiteral("titles.tsv: spread %1 has no title").arg(spread.code);

    std::map<int, QString> secondAliases;
    for (const QStringList &row : readRows(dir + QStringLiteral("second_aliases.tsv"),
                                           QStringLiteral("card\talias"), &t.m_problems)) {
        bool ok = false;
        const int card = row[0].toInt(&ok);
        // Same checks as for titles; a later row for a card replaces the earlier alias.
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
        // `to` is not checked, so an empty `to` deletes the matched text.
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

    // Cards 1 to 78 each get both layouts; a card the content lacks is reported and gets no
    // heading.
    for (int number = 1; number <= 78; ++number) {
        const Card *card = content.card(number);
        if (!card) {
            t.m_problems << QStringLiteral("card %1 is missing").arg(number);
            continue;
        }
        const auto second = secondAliases.find(number);
        const QString secondAlias = second == secondAliases.end() ? QString() : second->second;
        for (const bool large : {false, true}) {
            PrintHeading heading =
                makePrintHeading(*card, secondAlias, differences, large, &t.m_problems);
            const QString what =
                QStringLiteral("card %1 (%2 layout)")
                    .arg(number)
                    .arg(large ? QStringLiteral("large") : QStringLiteral("small"));
            // The name must be exactly one line, the aliases one or two, and each attribute block
            // exactly two.
            t.checkLines({heading.nameLine}, kHeadingWidth, 1, 1, what + QStringLiteral(" name"));
            t.checkLines(heading.aliasLines, kHeadingWidth, 1, 2, what + QStringLiteral(" alias"));
            t.checkLines(heading.uprightLines, kHeadingWidth, 2, 2,
                         what + QStringLiteral(" upright"));
            t.checkLines(heading.reversedLines, kHeadingWidth, 2, 2,
                         what + QStringLiteral(" reversed"));
            (large ? t.m_largeHeadings : t.m_smallHeadings)[number] = std::move(heading);
        }
    }

    // Major texts cover cards 1 to kLastMajorCard, houses 1 to 13 and orientations 1 to 2; each
    // must break into 4 to 6 lines, while general texts must take 5 to 7.
    for (int card = 1; card <= kLastMajorCard; ++card) {
        for (int house = 1; house <= 13; ++house) {
            for (int orientation = 1; orientation <= 2; ++orientation) {
                const std::optional<QString> text = content.majorText(card, house, orientation);
                if (!text) {
                    t.m_problems << QStringLiteral("no text for card %1, house %2, orientation %3")
                                        .arg(card)
                                        .arg(house)
                                        .arg(orientation);
                    continue;
                }
                const QStringList lines = breakAtBlanks(*text, kTextWidth);
                t.checkLines(lines, kTextWidth, 4, 6,
                             QStringLiteral("text of card %1, house %2, orientation %3")
                                 .arg(card)
                                 .arg(house)
                                 .arg(orientation));
                t.m_majorTexts[{card, house, orientation}] = lines;
            }
        }
    }
    for (int card = 1; card <= 78; ++card) {
        const std::optional<QString> text = content.generalText(card);
        if (!text) {
            t.m_problems << QStringLiteral("no general text for card %1").arg(card);
            continue;
        }
        const QStringList lines = breakAtBlanks(*text, kTextWidth);
        t.checkLines(lines, kTextWidth, 5, 7, QStringLiteral("general text of card %1").arg(card));
        t.m_generalTexts[card] = lines;
    }
    // Both layouts report the same fault of a shared line once.
    t.m_problems.removeDuplicates();
    return t;
}

void PrintTables::checkLines(const QStringList &lines, int width, int minLines, int maxLines,
                             const QString &what)
{
    // checkLines only reports; it never shortens or rebreaks the lines it is given.
    if (lines.size() < minLines || lines.size() > maxLines)
        m_problems << QStringLiteral("%1: %2 lines, expected %3 to %4")
                          .arg(what)
                          .arg(lines.size())
                          .arg(minLines)
                          .arg(maxLines);
    for (const QString &line : lines)
        if (line.size() > width)
            m_problems << QStringLiteral("%1: \"%2\" is longer than %3 characters")
                              .arg(what, line)
                              .arg(width);
}

const QString *PrintTables::title(int spread) const
{
    // Lookups return null when absent, and otherwise a pointer into this object's maps, valid as
    // long as the tables are.
    const auto it = m_titles.find(spread);
    return it == m_titles.end() ? nullptr : &it->second;
}

const PrintHeading *PrintTables::heading(int card, bool largeLayout) const
{
    const auto &headings = largeLayout ? m_largeHeadings : m_smallHeadings;
    const auto it = headings.find(card);
    return it == headings.end() ? nullptr : &it->second;
}

const QStringList *PrintTables::majorText(int card, int house, int orientation) const
{
    const auto it = m_majorTexts.find({card, house, orientation});
    return it == m_majorTexts.end() ? nullptr : &it->second;
}

const QStringList *PrintTables::generalText(int card) const
{
    const auto it = m_generalTexts.find(card);
    return it == m_generalTexts.end() ? nullptr : &it->second;
}

} // namespace sorel
