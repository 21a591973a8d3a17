/*
 * Prepares text for the speech queue and times speech without an engine. Text is split first into
 * sentence-sized chunks, cut when too long, then each sentence into clauses; every chunk is a
 * begin and length in UTF-16 units of the text it came from, never starting or ending in a blank.
 * Separate helpers map an engine's phones or phonemes to mouth shapes, count code points into
 * UTF-16 indexes, turn all-capital words into normal case, and pick a voice for a language id.
 * speechAtReadingPace builds word and mouth timings for silent speech from the text alone.
 */
#include "platform/character/speechtext.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace sorel {

// A value outside the enumeration falls back to "rest".
QString mouthName(Mouth mouth)
{
    switch (mouth) {
    case Mouth::Rest:
        return QStringLiteral("rest");
    case Mouth::Closed:
        return QStringLiteral("closed");
    case Mouth::Small:
        return QStringLiteral("small");
    case Mouth::Open:
        return QStringLiteral("open");
    case Mouth::Wide:
        return QStringLiteral("wide");
    case Mouth::Round:
        return QStringLiteral("round");
    case Mouth::Teeth:
        return QStringLiteral("teeth");
    }
    return QStringLiteral("rest");
}

namespace {

bool isSentenceEnd(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026';
}

bool isClauseEnd(QChar c)
{
    return c == u',' || c == u';' || c == u':' || c == u'-' || c == u'\u2013' || c == u'\u2014';
}

bool isClosing(QChar c)
{
    return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'\u201d' || c == u'\u2019';
}

int skipBlanks(const QString &text, int i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

// End (exclusive) of the sentence that starts at `from`: after its closing mark and any quote or
// bracket that closes with it, or at a line break, or at the end of the text. The search stops
// at `horizon`: a sentence that reaches it is too long anyway and gets cut.
int sentenceEnd(const QString &text, int from, int horizon)
{
    const int n = int(text.size());
    horizon = std::min(horizon, n);
    for (int i = from; i < horizon; ++i) {
        const QChar c = text.at(i);
        // A line break ends the sentence before itself; the caller then skips it as a blank.
        if (c == u'\n')
            return i;
        if (!isSentenceEnd(c))
            continue;
        int end = i + 1;
        // Repeated marks and closing quotes stay with the sentence: in `He said "Stop!" Then` the
        // end falls after the closing quote.
        while (end < n && (isSentenceEnd(text.at(end)) || isClosing(text.at(end))))
            ++end;
        // A mark followed by something other than a blank, as in "3.14", does not end the
        // sentence; the scan goes on after the run.
        if (end == n || text.at(end).isSpace())
            return end;
        i = end - 1;
    }
    return horizon;
}

// Where to cut a sentence that is too long: after the last clause mark in the window, else at the
// last blank, else inside an overlong word at the window's end (a word of thousands of letters
// would take seconds to synthesise and could never fit the balloon).
int cutPoint(const QString &text, int from, int maxLength)
{
    const int limit = std::min(int(text.size()), from + maxLength);
    // Only marks in the last two thirds of the window count: with maxLength 300, a mark within the
    // first 100 characters would leave too short a piece.
    for (int i = limit - 1; i > from + maxLength / 3; --i) {
        if (isClauseEnd(text.at(i)) && i + 1 < text.size() && text.at(i + 1).isSpace())
            return i + 1;
    }
    // Starting at limit itself lets a blank just past the window give a cut of exactly maxLength.
    for (int i = limit; i > from; --i) {
        if (i < text.size() && text.at(i).isSpace())
            return i;
    }
    int cut = limit;
    // A surrogate pair is never split: the cut moves back one so the whole pair goes to the next
    // chunk, unless that would leave this chunk empty.
    if (cut < text.size() && text.at(cut).isLowSurrogate() && cut - 1 > from)
        --cut;
    return cut;
}

} // namespace

std::vector<TextChunk> splitIntoChunks(const QString &text, int maxLength)
{
    std::vector<TextChunk> chunks;
    // A limit below 1 is treated as 1, so every chunk takes at least one character and the loop
    // always advances.
    maxLength = std::max(maxLength, 1);
    int i = skipBlanks(text, 0);
    while (i < text.size()) {
        int end =
            sentenceEnd(text, i, int(std::min<qint64>(qint64(i) + maxLength + 1, text.size())));
        if (end - i > maxLength)
            end = cutPoint(text, i, maxLength);
        int last = end;
        // Trailing blanks are trimmed and leading ones skipped, so text of blanks only gives no
        // chunks.
        while (last > i && text.at(last - 1).isSpace())
            --last;
        chunks.push_back({i, last - i});
        i = skipBlanks(text, end);
    }
    return chunks;
}

namespace {

// End (exclusive) of the clause starting at `from`: just after a clause mark followed by a
// blank, or the end of the sentence.
int clauseEnd(const QString &sentence, int from)
{
    const int n = int(sentence.size());
    // Only a comma, semicolon or colon followed by a blank splits; a mark at the sentence's last
    // character does not. "Well, then: go" gives "Well,", "then:" and "go".
    for (int i = from; i + 1 < n; ++i) {
        const QChar c = sentence.at(i);
        if ((c == u',' || c == u';' || c == u':') && sentence.at(i + 1).isSpace())
            return i + 1;
    }
    return n;
}

} // namespace

std::vector<TextChunk> splitIntoClauses(const QString &sentence)
{
    std::vector<TextChunk> pieces;
    int i = skipBlanks(sentence, 0);
    while (i < sentence.size()) {
        const int end = clauseEnd(sentence, i);
        int last = end;
        while (last > i && sentence.at(last - 1).isSpace())
            --last;
        pieces.push_back({i, last - i});
        i = skipBlanks(sentence, end);
    }
    return pieces;
}

// A word here is any run of non-blanks. One with two or more letters and none lowercase is lowered
// after its first letter: "HELLO" becomes "Hello", "NASA!" becomes "Nasa!", while the single
// letter "I" is left alone.
QString normaliseCaseForSpeech(const QString &text)
{
    QString out = text;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        int end = i;
        int letters = 0;
        bool lower = false;
        while (end < n && !text.at(end).isSpace()) {
            const QChar c = text.at(end);
            if (c.isLetter()) {
                ++letters;
                // A letter without case counts as lowercase, so words in scripts without case are
                // left unchanged.
                lower |= c.isLower() || (c.toUpper() == c && c.toLower() == c);
            }
            ++end;
        }
        if (letters >= 2 && !lower) {
            // The word's first letter keeps its capital unless a digit comes before it ("3RD").
            bool first = true;
            for (int k = i; k < end; ++k) {
                const QChar c = text.at(k);
                if (c.isLetter() && !first)
                    out[k] = c.toLower();
                if (c.isLetterOrNumber())
                    first = false;
            }
        }
        i = end;
    }
    return out;
}

Mouth mouthForCmuPhone(QStringView phone)
{
    // Built on the first call. The lookup matches the whole phone string exactly; anything not
    // listed gets Small.
    static const QHash<QString, Mouth> mouths{
        {QStringLiteral("pau"), Mouth::Rest}, {QStringLiteral("p"), Mouth::Closed},
        {QStringLiteral("b"), Mouth::Closed}, {QStringLiteral("m"), Mouth::Closed},
        {QStringLiteral("f"), Mouth::Teeth},  {QStringLiteral("v"), Mouth::Teeth},
        {QStringLiteral("th"), Mouth::Teeth}, {QStringLiteral("dh"), Mouth::Teeth},
        {QStringLiteral("w"), Mouth::Round},  {QStringLiteral("uw"), Mouth::Round},
        {QStringLiteral("uh"), Mouth::Round}, {QStringLiteral("ow"), Mouth::Round},
        {QStringLiteral("oy"), Mouth::Round}, {QStringLiteral("ao"), Mouth::Round},
        {QStringLiteral("aw"), Mouth::Open},  {QStringLiteral("iy"), Mouth::Wide},
        {QStringLiteral("ih"), Mouth::Wide},  {QStringLiteral("ey"), Mouth::Wide},
        {QStringLiteral("eh"), Mouth::Wide},  {QStringLiteral("y"), Mouth::Wide},
        {QStringLiteral("aa"), Mouth::Open},  {QStringLiteral("ae"), Mouth::Open},
        {QStringLiteral("ah"), Mouth::Open},  {QStringLiteral("ay"), Mouth::Open},
    };
    // Schwa, r, l, the tongue and throat consonants: the jaw barely moves.
    return mouths.value(phone.toString(), Mouth::Small);
}

Mouth mouthForPhoneme(QStringView phoneme)
{
    // Apart from the two prefixes below, only the first character decides, and case matters.
    if (phoneme.isEmpty() || phoneme.front() == u'_')
        return Mouth::Rest;
    // Diphthongs take the shape they open with, except the two that start rounded.
    if (phoneme.startsWith(u"oU") || phoneme.startsWith(u"OI"))
        return Mouth::Round;
    switch (phoneme.front().unicode()) {
    case 'p':
    case 'b':
    case 'm':
        return Mouth::Closed;
    case 'f':
    case 'v':
    case 'T':
    case 'D':
        return Mouth::Teeth;
    case 'w':
    case 'u':
    case 'U':
    case 'O':
    case 'o':
    case '0':
        return Mouth::Round;
    case 'i':
    case 'I':
    case 'e':
    case 'E':
    case 'j':
        return Mouth::Wide;
    case 'a':
    case 'A':
    case '&':
    case 'V':
    case 'Q':
        return Mouth::Open;
    default:
        // Schwa, r, l, the tongue and throat consonants: the jaw barely moves.
        return Mouth::Small;
    }
}

int utf16IndexOfCodePoint(const QString &text, int codePoint)
{
    int index = 0;
    // A surrogate pair counts as one code point, a lone surrogate as one too. In "a😀b" code point
    // 2 is at index 3; a count beyond the text gives its size.
    for (int counted = 0; counted < codePoint && index < text.size(); ++counted) {
        const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size() &&
                          text.at(index + 1).isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return index;
}

namespace {

Mouth mouthForLetter(QChar letter)
{
    // Lowered first; any letter not listed, accented ones included, gets Small.
    switch (letter.toLower().unicode()) {
    case 'a':
        return Mouth::Open;
    case 'e':
    case 'i':
    case 'y':
        return Mouth::Wide;
    case 'o':
    case 'u':
    case 'w':
        return Mouth::Round;
    case 'm':
    case 'b':
    case 'p':
        return Mouth::Closed;
    case 'f':
    case 'v':
        return Mouth::Teeth;
    default:
        return Mouth::Small;
    }
}

} // namespace

// For "Hello, world.": "Hello," has 5 letters, so 110 + 275 = 385 ms; its shapes Small, Wide,
// Small, Round allow 385 / 110 = 3 steps, at 0, 128 and 256 ms, then Rest at 330; the comma adds
// 220, so "world." starts at 605, ends at 990 and adds 420, giving a length of 1410 + 110 = 1520
// ms.
Speech speechAtReadingPace(const QString &text)
{
    // About 150 words a minute, with the pauses a reader makes at commas and full stops.
    constexpr int kWordBaseMs = 110;
    constexpr int kLetterMs = 55;
    // Reached at 18 letters: 110 + 55 × 18 = 1100.
    constexpr int kMaxWordMs = 1100;
    constexpr int kClausePauseMs = 220;
    constexpr int kSentencePauseMs = 420;
    constexpr int kShapeMs = 110;

    Speech speech;
    static const QRegularExpression word(QStringLiteral("\\S+"));
    int time = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString token = match.captured();
        QString letters;
        for (QChar c : token) {
            if (c.isLetterOrNumber())
                letters += c;
        }
        const int wordMs =
            std::min(kMaxWordMs, kWordBaseMs + kLetterMs * std::max<int>(1, int(letters.size())));
        // The word's place covers the whole token, punctuation included, as a UTF-16 offset in the
        // text.
        speech.words.push_back({int(match.capturedStart()), int(match.capturedLength()), time});

        std::vector<Mouth> shapes;
        for (QChar c : letters) {
            const Mouth m = mouthForLetter(c);
            if (shapes.empty() || shapes.back() != m)
                shapes.push_back(m);
        }
        // A token without letters or digits, such as a dash, still gets one Small shape and 110 +
        // 55 = 165 ms.
        if (shapes.empty())
            shapes.push_back(Mouth::Small);
        const int steps = std::max(1, std::min<int>(int(shapes.size()), wordMs / kShapeMs));
        for (int s = 0; s < steps; ++s) {
            // Spreads the shapes evenly over the steps, so when there are more shapes than steps
            // some are skipped rather than squeezed.
            const Mouth m = shapes[size_t(s) * shapes.size() / size_t(steps)];
            speech.mouths.push_back({time + s * wordMs / steps, m});
        }
        time += wordMs;
        // The mouth rests half a shape before the word ends, so it closes between words.
        speech.mouths.push_back({time - kShapeMs / 2, Mouth::Rest});

        const QChar last = token.back();
        // A closing quote after the mark also counts, so `"Stop!"` gets the sentence pause.
        if (isSentenceEnd(last) ||
            (token.size() > 1 && isClosing(last) && isSentenceEnd(token.at(token.size() - 2))))
            time += kSentencePauseMs;
        else if (isClauseEnd(last))
            time += kClausePauseMs;
    }
    // Blank text gives no words and length 0; otherwise one shape's time is added after the last
    // pause.
    speech.durationMs = speech.words.empty() ? 0 : time + kShapeMs;
    return speech;
}

QString voiceForLanguage(int languageId)
{
    static const QHash<int, QString> voices{
        {1033, QStringLiteral("en-us")}, {2057, QStringLiteral("en")},
        {3081, QStringLiteral("en")},    {4105, QStringLiteral("en-us")},
        {1031, QStringLiteral("de")},    {1036, QStringLiteral("fr")},
        {3084, QStringLiteral("fr")},    {1034, QStringLiteral("es")},
        {3082, QStringLiteral("es")},    {2058, QStringLiteral("es-419")},
        {1040, QStringLiteral("it")},    {1043, QStringLiteral("nl")},
        {1046, QStringLiteral("pt-br")}, {2070, QStringLiteral("pt")},
        {1053, QStringLiteral("sv")},    {1030, QStringLiteral("da")},
        {1044, QStringLiteral("nb")},    {1035, QStringLiteral("fi")},
        {1045, QStringLiteral("pl")},    {1029, QStringLiteral("cs")},
        {1049, QStringLiteral("ru")},    {1032, QStringLiteral("el")},
        {1055, QStringLiteral("tr")},    {1038, QStringLiteral("hu")},
    };
    // Any id not in the table gets "en-us".
    return voices.value(languageId, QStringLiteral("en-us"));
}

} // namespace sorel
