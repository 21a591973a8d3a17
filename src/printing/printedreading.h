#pragma once

#include "core/readingsession.h"
#include "printing/printtexts.h"

#include <vector>

namespace sorel {

class Content;

// One paragraph of a printed reading. The page wraps it at its own width; an empty text is an
// empty line.
struct PrintedParagraph {
    QString text;
    // The paper starts a new page before it.
    bool startsPage = false;

    bool operator==(const PrintedParagraph &) const = default;
};

using PrintedReading = std::vector<PrintedParagraph>;

// The printed reading: the spread's title, then for every position of the spread the card's
// name and aliases, the attributes of its orientation, the meaning of the position and the
// card's interpretation, three positions to a page; after them Mireva's summary, when she gave
// one, and the reader's note, when there is one. The cards are the last draw's, laid under the
// spread and deck of the snapshot.
PrintedReading printedReading(const ReadingSnapshot &reading, const Content &content,
                              const PrintTexts &texts);
// With the compiled-in content and print texts.
PrintedReading printedReading(const ReadingSnapshot &reading);

} // namespace sorel
