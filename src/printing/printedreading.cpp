/*
 * Turns a reading snapshot into the paper's text as a flat list of paragraphs, where an empty
 * paragraph is a blank line and a flag marks where a sheet must begin. The local Writer holds a
 * pending page break until the next paragraph is written, whether text or blank, and that
 * paragraph then carries it. printedReading walks the spread's positions in order. It takes each
 * card's heading from the print texts, and each position's meaning and interpretation from the
 * reading helpers. It then appends the summary and the note. The one-argument overload binds the
 * built-in content and texts.
 */
#include "printing/printedreading.h"

#include "core/content.h"
#include "core/reading.h"

#include <QCoreApplication>

namespace sorel {

namespace {
constexpr int kLinesBeforeTitle = 5;
constexpr int kLinesAtPageTop = 7;
// A break follows every third position except the last: a spread of 7 breaks after positions 3 and
// 6, and a spread of 3 never breaks.
constexpr int kPositionsPerPage = 3;

class Writer {
  public:
    explicit Writer(PrintedReading &out) : m_out(out) {}

    void paragraph(const QString &text)
    {
        // The flag is consumed by whichever paragraph comes first after newPage, so a new sheet
        // opens with the blank lines the caller writes next.
        m_out.push_back({text, m_newPage});
        m_newPage = false;
    }
    void emptyLines(int count)
    {
        for (int i = 0; i < count; ++i)
            paragraph(QString());
    }
    void newPage() { m_newPage = true; }

  private:
    // Writer appends into the caller's vector through this reference and is only used as a local
    // beside it.
    PrintedReading &m_out;
    bool m_newPage = false;
};
} // namespace

PrintedReading printedReading(const ReadingSnapshot &reading, const Content &content,
                              const PrintTexts &texts)
{
    PrintedReading out;
    Writer page(out);
    // These blank lines are written before the lookups, so an unknown spread or missing title
    // still yields five empty paragraphs rather than an empty reading.
    page.emptyLines(kLinesBeforeTitle);
    // A spread code outside the catalogue has no title and no positions.
    const Spread *spread = content.spread(reading.spread);
    const QString *title = texts.title(reading.spread);
    if (!spread || !title)
        return out;
    page.paragraph(*title);
    page.emptyLines(1);
    for (int position = 1; position <= spread->cards; ++position) {
        // Slots are indexed from 0 while positions count from 1; the record is read for every
        // position up to spread->cards.
        const int card = reading.record.slotCard[position - 1];
        const Orientation orientation = reading.record.slotOrientation[position - 1];
        page.emptyLines(2);
        // Without a heading for the card, its name, aliases and orientation line are left out, but
        // the surrounding blank lines are still written so the layout keeps its spacing.
        if (const PrintHeading *heading = texts.heading(card, reading.largeLayout)) {
            page.paragraph(heading->nameLine);
            for (const QString &alias : heading->aliasLines)
                page.paragraph(alias);
            page.emptyLines(1);
            page.paragraph(orientation == Orientation::Upright ? heading->upright
                                                               : heading->reversed);
        }
        page.emptyLines(1);
        const auto meaning =
            reading::positionMeaning(spread->code, position, reading.record, content);
        if (meaning)
            page.paragraph(meaning->heading);
        page.emptyLines(1);
        // The screen's choice of text, so that paper and screen cannot come to disagree on it.
        if (meaning) {
            if (const auto text = reading::interpretation(reading.deck, card, meaning->house,
                                                          orientation, content))
                page.paragraph(*text);
        }
        if (position % kPositionsPerPage == 0 && position < spread->cards) {
            page.newPage();
            page.emptyLines(kLinesAtPageTop);
        }
    }
    // Mireva's summary of the reading, when she gave one, after the last card.
    if (!reading.summary.isEmpty()) {
        page.emptyLines(2);
        page.paragraph(QCoreApplication::translate("sorel::PrintedReading", "MIREVA SUMS UP:"));
        page.emptyLines(1);
        page.paragraph(reading.summary);
    }
    // The reader's own note closes the reading, one paragraph for each of its lines.
    if (!reading.note.trimmed().isEmpty()) {
        page.emptyLines(1);
        page.paragraph(QCoreApplication::translate("sorel::PrintedReading", "Note:"));
        for (const QString &line : reading.note.split(QLatin1Char('\n')))
            page.paragraph(line);
    }
    return out;
}

PrintedReading printedReading(const ReadingSnapshot &reading)
{
    return printedReading(reading, Content::builtIn(), PrintTexts::builtIn());
}

} // namespace sorel
