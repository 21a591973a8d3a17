/*
 * Reads the program's data files into lookup tables and gathers everything wrong with them as
 * text, without stopping at the first fault. fromFolder runs one reader per file from a table of
 * member pointers, then checks the tables against each other and spell-checks the information
 * texts. builtIn does this once, for the compiled-in resource folder, with the text checks
 * skipped. Each reader fills its own table and reports through problem() as "file:line: what", so
 * a bad row is named but the read goes on. The lookups afterwards answer null or empty for keys
 * the tables lack.
 */
#include "core/content.h"

#include "core/spelling.h"
#include "core/tsv.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace sorel {

namespace {

// Text without lower-case letters passes, so an empty line, or one of only digits and signs,
// counts as upper case.
bool isUpperText(const QString &text)
{
    return text == text.toUpper();
}

} // namespace

QString Card::label() const
{
    return QStringLiteral("%1 - %2").arg(number).arg(name);
}

QString Card::joinedLine() const
{
    return label() + QStringLiteral("  - also known as -  ") + alias;
}

QString Card::pictureFile() const
{
    return QStringLiteral("Card%1.JPG").arg(number);
}

const Content &Content::builtIn()
{
    // A function-local static: the files are read on the first call only, and the reference
    // returned lasts as long as the program, which the pointers the lookups hand out depend on.
    static const Content content = fromFolder(QStringLiteral(":/content"), TextChecks::Skip);
    return content;
}

Content Content::fromFolder(const QString &folder, TextChecks textChecks)
{
    Content c;
    // Set before any reader runs, since checkSpelling and checkParagraph consult it while the
    // files are read.
    c.m_checkTexts = textChecks == TextChecks::Run;
    struct Source {
        const char *name;
        void (Content::*read)(const QString &);
    };
    // Each entry names a file in the folder and the member that parses its text; the readers share
    // only the tables and the problem list.
    const Source sources[] = {
        {"cards.tsv", &Content::readCards},
        {"spreads.tsv", &Content::readSpreads},
        {"spread_places.tsv", &Content::readPlaces},
        {"positions.tsv", &Content::readPositions},
        {"major_texts.tsv", &Content::readMajorTexts},
        {"general_texts.tsv", &Content::readGeneralTexts},
        {"answers.txt", &Content::readAnswers},
    };
    for (const Source &source : sources) {
        QString text;
        // A file that cannot be read gives one problem and its reader is skipped, so its table
        // stays empty and the reader's own count check (such as the 78 cards) is not reported on
        // top of it.
        if (!readTextFile(folder + QLatin1Char('/') + QLatin1String(source.name), &text)) {
            c.m_problems << QStringLiteral("%1: cannot be read").arg(QLatin1String(source.name));
            continue;
        }
        (c.*source.read)(text);
    }
    // Runs after every reader, since it compares the spreads with the places and positions tables.
    c.checkAcrossTables();
    c.checkInformationTexts(folder + QStringLiteral("/info"));
    return c;
}

void Content::checkSpelling(const QString &file, int line, const QString &text)
{
    if (!m_checkTexts)
        return;
    for (const QString &found : britishSpellings(text))
        problem(file, line, QStringLiteral("British spelling %1").arg(found));
}

void Content::checkInformationTexts(const QString &folder)
{
    const QDir info(folder);
    // Only files ending .txt, in name order, so problems come out in a stable order; a folder that
    // does not exist lists nothing and reports nothing.
    for (const QString &name : info.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QString file = QStringLiteral("info/") + name;
        QString text;
        if (!readTextFile(info.filePath(name), &text)) {
            m_problems << QStringLiteral("%1: cannot be read").arg(file);
            continue;
        }
        // Lines are numbered from 1 as split on '\n'; with the text checks skipped every
        // checkSpelling call returns at once, though the files are still read.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            checkSpelling(file, int(i + 1), lines[i]);
    }
}

void Content::problem(const QString &file, int line, const QString &what)
{
    // Every problem tied to a line takes this one form; problems of a whole file are appended
    // directly by the readers.
    m_problems << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what);
}

void Content::checkParagraph(const QString &file, int line, const QString &paragraph, int minLength,
                             int maxLength, QSet<QString> &seen)
{
    if (!m_checkTexts)
        return;
    // The bounds are inclusive: with 180 and 301, paragraphs of 180 or 301 characters pass, 179 or
    // 302 are reported.
    if (paragraph.size() < minLength || paragraph.size() > maxLength)
        problem(file, line, QStringLiteral("paragraph of %1 characters").arg(paragraph.size()));
    if (!isUpperText(paragraph))
        problem(file, line, QStringLiteral("paragraph not upper case"));
    if (paragraph.contains(QLatin1Char('\r')))
        problem(file, line, QStringLiteral("paragraph holds a line break"));
    // Each reader makes its own set, so a repeat is found within one file, not across files.
    if (seen.contains(paragraph))
        problem(file, line, QStringLiteral("paragraph repeats an earlier one"));
    seen.insert(paragraph);
    checkSpelling(file, line, paragraph);
}

// The attribute-line checks below run whatever m_checkTexts says; only the spelling check follows
// it.
void Content::readCards(const QString &text)
{
    const QString file = QStringLiteral("cards.tsv");
    for (const TsvRow &row : tsvRows(
             text, QStringLiteral("number\tname\talias\tpositive\treversed"), &m_problems, file)) {
        bool ok = false;
        Card card;
        card.number = row.fields[0].toInt(&ok);
        card.name = row.fields[1];
        card.alias = row.fields[2];
        card.positive = row.fields[3];
        card.reversed = row.fields[4];
        // The expected number is the count of cards kept so far plus one, and every row is kept,
        // so a misnumbered row is reported alone: rows numbered 1, 2, 5, 4 report only the third.
        // card() later indexes by row position, not by this field.
        if (!ok || card.number != static_cast<int>(m_cards.size()) + 1)
            problem(file, row.line, QStringLiteral("cards must be numbered 1, 2, 3 ... in order"));
        if (card.name.isEmpty() || card.alias.isEmpty())
            problem(file, row.line, QStringLiteral("empty name or alias"));
        const std::pair<QString, QString> lines[] = {
            {QStringLiteral("POSITIVE ATTRIBUTES OF  "), card.positive},
            {QStringLiteral("REVERSED ATTRIBUTES OF  "), card.reversed}};
        // Each line must begin with its prefix and hold more than it, so a line of the prefix
        // alone is reported too.
        for (const auto &[prefix, line] : lines) {
            if (!line.startsWith(prefix) || line.size() == prefix.size())
                problem(file, row.line,
                        QStringLiteral("attribute line must start \"%1\"").arg(prefix));
            if (line.size() > 127)
                problem(file, row.line, QStringLiteral("attribute line longer than 127"));
            if (!isUpperText(line))
                problem(file, row.line, QStringLiteral("attribute line not upper case"));
            checkSpelling(file, row.line, line);
        }
        // Kept even when reported, so the numbering of later rows and the count check still count
        // this row.
        m_cards.push_back(card);
    }
    if (m_cards.size() != 78)
        m_problems << QStringLiteral("%1: %2 cards, expected 78").arg(file).arg(m_cards.size());
}

void Content::readSpreads(const QString &text)
{
    const QString file = QStringLiteral("spreads.tsv");
    for (const TsvRow &row :
         tsvRows(text, QStringLiteral("spread\titem\tcaption\ttitle\toption\tcards"), &m_problems,
                 file)) {
        bool ok1 = false, ok2 = false, ok3 = false;
        Spread s{row.fields[0].toInt(&ok1),
                 row.fields[1],
                 row.fields[2],
                 row.fields[3],
                 row.fields[4].toInt(&ok2),
                 row.fields[5].toInt(&ok3)};
        // The code must follow the rows already kept, as card numbers do; option and card count
        // are checked inclusively, 3..13 and 1..13. A row out of range is still kept.
        if (!ok1 || !ok2 || !ok3 || s.code != static_cast<int>(m_spreads.size()) + 1 ||
            s.option < 3 || s.option > 13 || s.cards < 1 || s.cards > 13)
            problem(file, row.line,
                    QStringLiteral("spread code, option or card count out of range"));
        m_spreads.push_back(s);
    }
    if (m_spreads.size() != 11)
        m_problems << QStringLiteral("%1: %2 spreads, expected 11").arg(file).arg(m_spreads.size());
}

void Content::readPlaces(const QString &text)
{
    const QString file = QStringLiteral("spread_places.tsv");
    for (const TsvRow &row :
         tsvRows(text, QStringLiteral("spread\tslot\tlarge_left\tlarge_top\tsmall_left\tsmall_top"),
                 &m_problems, file)) {
        // All six fields must be numbers; a row with any other field is skipped, not stored.
        bool ok[6] = {};
        int v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = row.fields[i].toInt(&ok[i]);
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) {
            problem(file, row.line, QStringLiteral("not a number"));
            continue;
        }
        // emplace keeps the first place for a (spread, slot) key and reports every later row with
        // the same key.
        if (!m_places
                 .emplace(std::pair{v[0], v[1]},
                          SpreadPlace{QPointF(v[2], v[3]), QPointF(v[4], v[5])})
                 .second)
            problem(file, row.line, QStringLiteral("place given twice"));
    }
}

void Content::readPositions(const QString &text)
{
    const QString file = QStringLiteral("positions.tsv");
    for (const TsvRow &row :
         tsvRows(text, QStringLiteral("spread\tslot\theading\thouse"), &m_problems, file)) {
        // ok3 starts true because a "random" house is not parsed and stays 0, the value Position
        // keeps for a house taken from the draw.
        bool ok1 = false, ok2 = false, ok3 = true;
        const int spread = row.fields[0].toInt(&ok1);
        const int slot = row.fields[1].toInt(&ok2);
        Position p{row.fields[2], 0};
        if (row.fields[3] != QLatin1String("random"))
            p.house = row.fields[3].toInt(&ok3);
        // Houses 1..13 are checked only when the house is a number; a row out of range is skipped,
        // not stored.
        if (!ok1 || !ok2 || !ok3 || spread < 1 || spread > 11 || slot < 1 || slot > 13 ||
            (row.fields[3] != QLatin1String("random") && (p.house < 1 || p.house > 13)) ||
            p.heading.isEmpty()) {
            problem(file, row.line, QStringLiteral("spread, slot, heading or house out of range"));
            continue;
        }
        if (!m_positions.emplace(std::pair{spread, slot}, p).second)
            problem(file, row.line, QStringLiteral("position given twice"));
    }
}

void Content::readMajorTexts(const QString &text)
{
    const QString file = QStringLiteral("major_texts.tsv");
    QSet<QString> seen;
    for (const TsvRow &row :
         tsvRows(text, QStringLiteral("card\thouse\torientation\ttext"), &m_problems, file)) {
        bool ok1 = false, ok2 = false, ok3 = false;
        const int card = row.fields[0].toInt(&ok1);
        const int house = row.fields[1].toInt(&ok2);
        const int orientation = row.fields[2].toInt(&ok3);
        const QString &paragraph = row.fields[3];
        // Rows whose keys are out of range are skipped before their paragraph is checked.
        if (!ok1 || !ok2 || !ok3 || card < 1 || card > 22 || house < 1 || house > 13 ||
            orientation < 1 || orientation > 2) {
            problem(file, row.line, QStringLiteral("card, house or orientation out of range"));
            continue;
        }
        // The paragraph is checked before it is stored, so a row whose key repeats an earlier one
        // is still checked, then reported as given twice.
        checkParagraph(file, row.line, paragraph, 180, 301, seen);
        if (!m_majorTexts.emplace(std::tuple{card, house, orientation}, paragraph).second)
            problem(file, row.line, QStringLiteral("paragraph given twice"));
    }
    // The keys allowed above span 22 cards x 13 houses x 2 orientations = 572, so this count holds
    // only when every key is filled exactly once.
    if (m_majorTexts.size() != 572)
        m_problems
            << QStringLiteral("%1: %2 paragraphs, expected 572").arg(file).arg(m_majorTexts.size());
}

void Content::readGeneralTexts(const QString &text)
{
    const QString file = QStringLiteral("general_texts.tsv");
    QSet<QString> seen;
    for (const TsvRow &row : tsvRows(text, QStringLiteral("card\ttext"), &m_problems, file)) {
        bool ok = false;
        const int card = row.fields[0].toInt(&ok);
        const QString &paragraph = row.fields[1];
        // Unlike readCards, a misnumbered row is skipped, so every row after a gap is reported
        // too: rows 1, 2, 4, 5 report both 4 and 5, since 3 is still expected.
        if (!ok || card != static_cast<int>(m_generalTexts.size()) + 1) {
            problem(file, row.line, QStringLiteral("cards must be numbered 1, 2, 3 ... in order"));
            continue;
        }
        checkParagraph(file, row.line, paragraph, 240, 343, seen);
        m_generalTexts.emplace(card, paragraph);
    }
    if (m_generalTexts.size() != 78)
        m_problems << QStringLiteral("%1: %2 paragraphs, expected 78")
                          .arg(file)
                          .arg(m_generalTexts.size());
}

void Content::readAnswers(const QString &text)
{
    const QString file = QStringLiteral("answers.txt");
    // A final newline leaves one empty last element, dropped here so it is neither checked nor
    // counted; any other empty line stays and is reported as an answer of 0 characters.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].size() < 3 || lines[i].size() > 50)
            problem(file, i + 1, QStringLiteral("answer of %1 characters").arg(lines[i].size()));
        checkSpelling(file, i + 1, lines[i]);
    }
    m_answers = lines;
    if (m_answers.size() != 500)
        m_problems
            << QStringLiteral("%1: %2 answers, expected 500").arg(file).arg(m_answers.size());
    // Repeated answers are allowed; only the number of different ones is held to its expected
    // count.
    const auto distinct = QSet<QString>(m_answers.begin(), m_answers.end()).size();
    if (distinct != 482)
        m_problems
            << QStringLiteral("%1: %2 different answers, expected 482").arg(file).arg(distinct);
}

void Content::checkAcrossTables()
{
    // Every spread has a place and a position meaning for each of its slots, and no more.
    for (const Spread &s : m_spreads) {
        // A slot counts as laid when it is within the spread's card count: a spread of 3 cards
        // needs entries for slots 1 to 3 and none for 4 to 13, and a mismatch either way is
        // reported.
        for (int slot = 1; slot <= 13; ++slot) {
            const bool laid = slot <= s.cards;
            if (laid != (m_places.count({s.code, slot}) == 1))
                m_problems << QStringLiteral(
                                  "spread %1 slot %2: place does not match the spread's cards")
                                  .arg(s.code)
                                  .arg(slot);
            if (laid != (m_positions.count({s.code, slot}) == 1))
                m_problems << QStringLiteral(
                                  "spread %1 slot %2: position does not match the spread's cards")
                                  .arg(s.code)
                                  .arg(slot);
        }
    }
}

const Card *Content::card(int number) const
{
    // Cards are stored in row order, so number n is entry n - 1; numbers outside 1..size give
    // null.
    if (number < 1 || number > static_cast<int>(m_cards.size()))
        return nullptr;
    return &m_cards[number - 1];
}

std::optional<Position> Content::position(int spread, int slot) const
{
    const auto it = m_positions.find({spread, slot});
    if (it == m_positions.end())
        return std::nullopt;
    return it->second;
}

const Spread *Content::spread(int code) const
{
    // Linear search; the first spread with the code wins, and the pointer stays valid for the life
    // of this Content.
    for (const Spread &s : m_spreads)
        if (s.code == code)
            return &s;
    return nullptr;
}

const Spread *Content::spreadByOption(int option) const
{
    for (const Spread &s : m_spreads)
        if (s.option == option)
            return &s;
    return nullptr;
}

const Spread *Content::spreadByItem(const QString &item) const
{
    for (const Spread &s : m_spreads)
        if (s.item == item)
            return &s;
    return nullptr;
}

std::optional<SpreadPlace> Content::place(int spread, int slot) const
{
    const auto it = m_places.find({spread, slot});
    if (it == m_places.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> Content::majorText(int card, int house, int orientation) const
{
    // Any orientation other than 1 is looked up as 2, the only other orientation the reader
    // accepts.
    const auto it = m_majorTexts.find({card, house, orientation == 1 ? 1 : 2});
    if (it == m_majorTexts.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> Content::generalText(int card) const
{
    const auto it = m_generalTexts.find(card);
    if (it == m_generalTexts.end())
        return std::nullopt;
    return it->second;
}

} // namespace sorel
