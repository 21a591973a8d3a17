#pragma once

#include "core/readingstate.h"
#include "printing/printsink.h"
#include "printing/printtables.h"

namespace sorel {

class Content;

// The printed reading: the spread's title, then for every position of the spread the card's
// heading, the meaning of the position and the card's interpretation, three positions to a
// page. Like the screen procedures it works through the main window's current-card fields:
// each position sets the card, orientation and house in turn, and the last position's values
// stay there afterwards.
//
// Every procedure answers false once the printer has refused something; nothing more is sent
// after that.
class ReadingPrinter {
  public:
    ReadingPrinter(ReadingState &state, bool largeLayout, PrintSink &sink, const Content &content,
                   const PrintTables &tables);

    // The whole reading, from the font size to the end of the document.
    bool printLastReading();
    // The heading block of the current card with the attributes of its orientation; every card
    // prints the same block.
    bool printCardHeader();
    // The meaning of position `position` of the current spread; sets the current house as the
    // screen does when it shows a position.
    bool printPositionMeaning(int position);
    // The interpretation of the current card, line by line.
    bool printInterpretation();

  private:
    bool line(const QString &text = QString());
    bool emptyLines(int count);
    bool lines(const QStringList &texts);

    ReadingState &m_state;
    bool m_largeLayout;
    PrintSink &m_sink;
    const Content &m_content;
    const PrintTables &m_tables;
};

// "Print Reading": prints the reading laid last under the spread chosen now, with the built-in
// tables. Returns whether the document reached the printer whole.
bool printReading(ReadingState &state, bool largeLayout, PrintSink &sink);

} // namespace sorel
