#include "printing/readingprinter.h"

#include "core/content.h"
#include "core/reading.h"

namespace sorel {

namespace {
constexpr double kFontPoints = 10;
constexpr int kLinesBeforeTitle = 5;
constexpr int kLinesAtPageTop = 7;
constexpr int kPositionsPerPage = 3;
} // namespace

ReadingPrinter::ReadingPrinter(ReadingState &state, bool largeLayout, PrintSink &sink,
                               const Content &content, const PrintTables &tables)
    : m_state(state), m_largeLayout(largeLayout), m_sink(sink), m_content(content), m_tables(tables)
{
}

bool ReadingPrinter::line(const QString &text)
{
    return m_sink.printLine(text);
}

bool ReadingPrinter::emptyLines(int count)
{
    for (int i = 0; i < count; ++i)
        if (!line())
            return false;
    return true;
}

bool ReadingPrinter::lines(const QStringList &texts)
{
    for (const QString &text : texts)
        if (!line(text))
            return false;
    return true;
}

bool ReadingPrinter::printLastReading()
{
    if (!m_sink.setFontSize(kFontPoints) || !emptyLines(kLinesBeforeTitle))
        return false;

    // A spread code outside the catalogue has no branch: the page keeps its empty lines only.
    const Spread *spread = m_content.spread(m_state.spreadType);
    const QString *title = m_tables.title(m_state.spreadType);
    if (spread && title) {
        if (!line(*title) || !line())
            return false;
        // The cards come from the last draw whatever spread was chosen since; the spread
        // chosen now decides how many positions are printed and what they mean.
        for (int position = 1; position <= spread->cards; ++position) {
            m_state.currentCard = m_state.record.slotCard[position - 1];
            m_state.currentOrientation = m_state.record.slotOrientation[position - 1];
            if (!printCardHeader() || !printPositionMeaning(position) || !line() ||
                !printInterpretation())
                return false;
            if (position % kPositionsPerPage == 0 && position < spread->cards)
                if (!m_sink.newPage() || !emptyLines(kLinesAtPageTop))
                    return false;
        }
    }
    return m_sink.endDoc();
}

bool ReadingPrinter::printCardHeader()
{
    if (!emptyLines(2))
        return false;
    const PrintHeading *heading = m_tables.heading(m_state.currentCard, m_largeLayout);
    if (!heading)
        return true;
    return line(heading->nameLine) && lines(heading->aliasLines) && line() &&
           lines(m_state.currentOrientation == 1 ? heading->uprightLines : heading->reversedLines);
}

bool ReadingPrinter::printPositionMeaning(int position)
{
    if (!line())
        return false;
    const std::optional<QString> heading = reading::positionHeading(m_state, m_content, position);
    return !heading || line(*heading);
}

bool ReadingPrinter::printInterpretation()
{
    // The screen's choice of text, so that paper and screen cannot come to disagree on it.
    const std::optional<QString> text = reading::interpretation(m_state, m_content);
    return !text || lines(breakAtBlanks(*text, PrintTables::kTextWidth));
}

bool printReading(ReadingState &state, bool largeLayout, PrintSink &sink)
{
    return ReadingPrinter(state, largeLayout, sink, Content::builtIn(), PrintTables::builtIn())
        .printLastReading();
}

} // namespace sorel
