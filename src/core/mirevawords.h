#pragma once

#include "core/displaymode.h"
#include "core/readingrecord.h"

#include <QStringList>

namespace sorel {

class Clock;
class Content;
class RandomSource;

// What Mireva says: the sentences she reads a card in, and her answers. Each sentence is one
// request to the character, spoken in order.
namespace mireva {

// A fixed phrase followed by the text it introduces, as one sentence: joined by a blank, and
// ended with a full stop when the text ends without a stop of its own, so that her balloon
// reads as a sentence and her voice pauses where a listener expects it.
QString sentence(const QString &phrase, const QString &text);

// The reading of the card on show. The large layout names the card by its one-line label and
// alias; the small layout's card window names the alias apart and starts with a pause. She
// reads the card's own attribute line first and calls the other one its opposite; a looked-up
// card gets its general reading, without a position.
QStringList cardReading(const CardOnShow &shown, const Content &content, DisplayMode layout);

// A fresh pick from the answer list; empty when the pick falls outside it.
QString pickAnswer(const Content &content, RandomSource &random, const Clock &clock);

} // namespace mireva

} // namespace sorel
