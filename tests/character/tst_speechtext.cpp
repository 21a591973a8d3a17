/*
 * Checks the text helpers that speech is built on: cutting a request into pieces for synthesis and
 * a sentence into clauses, recasting capitals, mapping Flite phones and espeak-ng phonemes to
 * mouth shapes, turning espeak-ng code-point positions into UTF-16 indices, timing words when
 * there is no voice, and choosing a voice for a language. Each check is data-driven: a _data slot
 * fills a table, and the matching slot fetches one row per run. The splitting checks rebuild the
 * text from the returned begin and length offsets, so they test positions as well as strings.
 */
#include "platform/character/speechtext.h"

#include <QRegularExpression>
#include <QTest>

using namespace sorel;

// Registers Mouth with Qt's meta-type system, so it can be a QTest column type and be read back
// with QFETCH in both mouth checks.
Q_DECLARE_METATYPE(sorel::Mouth)

class TestSpeechText : public QObject {
    Q_OBJECT
  private slots:
    // A request is cut at sentence ends, long sentences after a clause or between words, and
    // words longer than a piece inside the word; no character but blanks is lost and the
    // pieces keep the text's order.
    void splitsIntoSentences_data();
    void splitsIntoSentences();
    // A sentence is synthesised clause by clause, cut after commas, semicolons and colons and
    // nowhere else, however long a clause is. Nothing but blanks is lost and the order is kept.
    void splitsIntoClauses_data();
    void splitsIntoClauses();
    // Words in capitals are read as words: all but their first capital become lower case, in
    // place; everything else stays as written.
    void normalisesCapitalsForSpeech_data();
    void normalisesCapitalsForSpeech();
    // Each of Flite's phones moves the mouth into the shape that sound needs.
    void choosesMouthForCmuPhone_data();
    void choosesMouthForCmuPhone();
    // Each espeak-ng phoneme moves the mouth into the shape that sound needs.
    void choosesMouthForPhoneme_data();
    void choosesMouthForPhoneme();
    // espeak-ng counts code points; a character outside the basic plane takes two UTF-16 units.
    void convertsCodePointIndex_data();
    void convertsCodePointIndex();
    // Without a voice the words still come one after another, with longer pauses at full stops
    // than at commas and longer at commas than between words.
    void readsAtAnUnhurriedPace_data();
    void readsAtAnUnhurriedPace();
    // Windows language identifiers choose an espeak-ng voice; unknown ones get US English.
    void choosesVoiceForLanguage_data();
    void choosesVoiceForLanguage();
};

void TestSpeechText::splitsIntoSentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QStringList>("pieces");
    // With a 220-character limit, every row up to the clause cut fits in one piece. Those rows
    // therefore test only where sentences end: after '.', '?' or '!' followed by a blank, or at a
    // line break. A decimal point, leading dots or a closing quote do not end a sentence.
    QTest::newRow("two sentences") << "The Moon rises. The Sun sets." << 220
                                   << QStringList{"The Moon rises.", "The Sun sets."};
    QTest::newRow("question and exclamation")
        << "Will it rain? Yes!  Soon." << 220 << QStringList{"Will it rain?", "Yes!", "Soon."};
    QTest::newRow("decimal point")
        << "It costs 3.5 coins today." << 220 << QStringList{"It costs 3.5 coins today."};
    QTest::newRow("leading dots") << "...Will I travel far?" << 220
                                  << QStringList{"...Will I travel far?"};
    QTest::newRow("quote closes with sentence")
        << "She said \"go.\" Then she left." << 220
        << QStringList{"She said \"go.\"", "Then she left."};
    QTest::newRow("line break") << "First line\nSecond line" << 220
                                << QStringList{"First line", "Second line"};
    // Limit 12 on a 25-character text. It is cut after the comma ('aaaa bbbb,' is 10), then
    // between words ('cccc dddd' is 9, and adding ' eeee' would make 14), leaving 'eeee'.
    QTest::newRow("clause cut") << "aaaa bbbb, cccc dddd eeee" << 12
                                << QStringList{"aaaa bbbb,", "cccc dddd", "eeee"};
    // Limit 5 with a 16-letter word: three hard cuts of five letters, after which the leftover 'p'
    // joins ' qr', because 'p qr' is 4 characters and fits.
    QTest::newRow("word longer than a piece is cut")
        << "abcdefghijklmnop qr" << 5 << QStringList{"abcde", "fghij", "klmno", "p qr"};
    // Lengths count UTF-16 units, and the character after 'ab' takes two, so a cut at 3 would
    // split it. Instead the first piece stops at 2 and the next holds that character with 'c' for
    // 3 units.
    QTest::newRow("cut keeps a character outside the basic plane whole")
        << QStringLiteral("ab\U0001F319cd") << 3
        << QStringList{QStringLiteral("ab"), QStringLiteral("\U0001F319c"), QStringLiteral("d")};
    // A question pasted without a single blank: read in pieces, never as one 100,000-letter word.
    QStringList overlong(454, QString(220, u'x'));
    overlong.append(QString(120, u'x'));
    QTest::newRow("100,000 letters without a blank") << QString(100000, u'x') << 220 << overlong;
    QTest::newRow("surrounding blanks")
        << "  Hello there.   " << 220 << QStringList{"Hello there."};
    // A text of blanks alone, like an empty text, yields no pieces at all rather than an empty
    // piece.
    QTest::newRow("blank") << "   \n  " << 220 << QStringList{};
    QTest::newRow("empty") << "" << 220 << QStringList{};
}

void TestSpeechText::splitsIntoSentences()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QStringList, pieces);

    // Pieces come back as begin and length offsets into the text, so the text is sliced here to
    // compare them.
    const auto chunks = splitIntoChunks(text, maxLength);
    QStringList got;
    int previousEnd = 0;
    for (const TextChunk &chunk : chunks) {
        // Each piece starts at or after the previous one's end: no overlap and no reordering. Only
        // the blanks between pieces may be skipped.
        QVERIFY(chunk.begin >= previousEnd);
        QVERIFY(chunk.length > 0);
        previousEnd = chunk.begin + chunk.length;
        got.append(text.mid(chunk.begin, chunk.length));
    }
    QCOMPARE(got, pieces);

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Stripping every whitespace run from both sides proves that no non-blank character was
    // dropped or repeated, whatever blanks the cuts trimmed.
    QCOMPARE(got.join(QString()).remove(blanks), QString(text).remove(blanks));
}

void TestSpeechText::splitsIntoClauses_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("one clause") << "The Moon rises." << QStringList{"The Moon rises."};
    QTest::newRow("comma and semicolon")
        << "Slowly, the tower falls; the sky clears."
        << QStringList{"Slowly,", "the tower falls;", "the sky clears."};
    QTest::newRow("colon") << "Three things: a talent, a contact."
                           << QStringList{"Three things:", "a talent,", "a contact."};
    // A comma or semicolon cuts only when a blank follows it, so '3,500' and ';today' stay inside
    // the clause.
    QTest::newRow("marks without a blank after stay")
        << "It costs 3,500 coins;today." << QStringList{"It costs 3,500 coins;today."};
    // This clause is far longer than the 12-character limits above, yet it is not broken between
    // words, because splitIntoClauses takes no length.
    QTest::newRow("a long clause stays whole")
        << "A sure hand and a quick mind mark your temperament now, so act."
        << QStringList{"A sure hand and a quick mind mark your temperament now,", "so act."};
    QTest::newRow("surrounding blanks") << "  Hello,   there.  " << QStringList{"Hello,", "there."};
    QTest::newRow("blank") << "   " << QStringList{};
}

void TestSpeechText::splitsIntoClauses()
{
    QFETCH(QString, sentence);
    QFETCH(QStringList, pieces);

    QStringList got;
    int previousEnd = 0;
    // The same order, non-empty and no-loss checks as for sentence pieces, applied to clauses.
    for (const TextChunk &piece : splitIntoClauses(sentence)) {
        QVERIFY(piece.begin >= previousEnd);
        QVERIFY(piece.length > 0);
        previousEnd = piece.begin + piece.length;
        got.append(sentence.mid(piece.begin, piece.length));
    }
    QCOMPARE(got, pieces);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QCOMPARE(got.join(QString()).remove(blanks), QString(sentence).remove(blanks));
}

void TestSpeechText::normalisesCapitalsForSpeech_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("capitals") << "THE FOLLOWING DESCRIBES YOUR PAST."
                              << "The Following Describes Your Past.";
    // One-letter words such as 'I' and 'A' have only a first capital, so nothing in them changes.
    QTest::newRow("single capitals stay") << "I SEE A CARD"
                                          << "I See A Card";
    QTest::newRow("hyphen and apostrophe") << "SELF-DOUBT DOESN'T LAST"
                                           << "Self-doubt Doesn't Last";
    QTest::newRow("punctuation around") << "(TAROT), \"MOON\"!"
                                        << "(Tarot), \"Moon\"!";
    // A word that already mixes cases, like 'McGREGOR', is left alone; only words wholly in
    // capitals are recast.
    QTest::newRow("mixed case stays") << "The Moon and McGREGOR rise"
                                      << "The Moon and McGREGOR rise";
    // '3RD' becomes '3rd': the character kept as written is the word's first, and here that is a
    // digit.
    QTest::newRow("digits") << "CARD 12 IS 3RD"
                            << "Card 12 Is 3rd";
    QTest::newRow("accented capitals") << "ÉTÉ ÜBER"
                                       << "Été Über";
    QTest::newRow("no letters") << "12 -- 34"
                                << "12 -- 34";
}

void TestSpeechText::normalisesCapitalsForSpeech()
{
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    const QString got = normaliseCaseForSpeech(text);
    QCOMPARE(got, spoken);
    // Equal length is required: changes are made character for character, so a position in one
    // string is the same position in the other.
    QCOMPARE(got.size(), text.size());
}

void TestSpeechText::choosesMouthForCmuPhone_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<Mouth>("mouth");
    QTest::newRow("p") << "p" << Mouth::Closed;
    QTest::newRow("m") << "m" << Mouth::Closed;
    QTest::newRow("f") << "f" << Mouth::Teeth;
    QTest::newRow("th") << "dh" << Mouth::Teeth;
    QTest::newRow("oo") << "uw" << Mouth::Round;
    QTest::newRow("oh") << "ow" << Mouth::Round;
    QTest::newRow("w") << "w" << Mouth::Round;
    QTest::newRow("ow") << "aw" << Mouth::Open;
    QTest::newRow("ah") << "aa" << Mouth::Open;
    QTest::newRow("ee") << "iy" << Mouth::Wide;
    QTest::newRow("ay") << "ey" << Mouth::Wide;
    QTest::newRow("schwa") << "ax" << Mouth::Small;
    QTest::newRow("t") << "t" << Mouth::Small;
    // 'pau' is the pause phone, and it leaves the mouth at rest.
    QTest::newRow("pause") << "pau" << Mouth::Rest;
}

void TestSpeechText::choosesMouthForCmuPhone()
{
    QFETCH(QString, phone);
    QFETCH(Mouth, mouth);
    QCOMPARE(mouthForCmuPhone(phone), mouth);
}

void TestSpeechText::choosesMouthForPhoneme_data()
{
    QTest::addColumn<QString>("phoneme");
    QTest::addColumn<Mouth>("mouth");
    QTest::newRow("p") << "p" << Mouth::Closed;
    QTest::newRow("b") << "b" << Mouth::Closed;
    QTest::newRow("m") << "m" << Mouth::Closed;
    QTest::newRow("f") << "f" << Mouth::Teeth;
    QTest::newRow("v") << "v" << Mouth::Teeth;
    QTest::newRow("th") << "D" << Mouth::Teeth;
    QTest::newRow("oo") << "u:" << Mouth::Round;
    QTest::newRow("w") << "w" << Mouth::Round;
    QTest::newRow("aw") << "O:" << Mouth::Round;
    QTest::newRow("oh") << "oU" << Mouth::Round;
    QTest::newRow("oy") << "OI" << Mouth::Round;
    QTest::newRow("ow") << "aU" << Mouth::Open;
    QTest::newRow("ah") << "a" << Mouth::Open;
    QTest::newRow("uh") << "V" << Mouth::Open;
    QTest::newRow("ee") << "i:" << Mouth::Wide;
    QTest::newRow("ay") << "eI" << Mouth::Wide;
    QTest::newRow("y") << "j" << Mouth::Wide;
    QTest::newRow("schwa") << "@" << Mouth::Small;
    QTest::newRow("t") << "t" << Mouth::Small;
    QTest::newRow("sh") << "S" << Mouth::Small;
    QTest::newRow("pause") << "_:" << Mouth::Rest;
    QTest::newRow("short pause") << "_" << Mouth::Rest;
    // An empty phoneme name is treated like a pause and also gives Rest.
    QTest::newRow("nothing") << "" << Mouth::Rest;
}

void TestSpeechText::choosesMouthForPhoneme()
{
    QFETCH(QString, phoneme);
    QFETCH(Mouth, mouth);
    QCOMPARE(mouthForPhoneme(phoneme), mouth);
}

void TestSpeechText::convertsCodePointIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("codePoint");
    QTest::addColumn<QString>("rest");
    // In 'Café au lait', é is one code point and one UTF-16 unit, so code point 5 is index 5, just
    // after the blank.
    QTest::newRow("plain") << "the moon" << 4 << "moon";
    QTest::newRow("accent") << "Café au lait" << 5 << "au lait";
    // Code points: 'a' 0, blank 1, the face 2, blank 3, 'b' 4. The face takes two UTF-16 units, so
    // code point 4 maps to index 5.
    QTest::newRow("after a moon face") << QString::fromUtf8("a \xF0\x9F\x8C\x99 b") << 4 << "b";
    QTest::newRow("start") << "moon" << 0 << "moon";
    // An index past the end gives a position that mid() turns into an empty rest.
    QTest::newRow("past the end") << "moon" << 9 << "";
}

void TestSpeechText::convertsCodePointIndex()
{
    QFETCH(QString, text);
    QFETCH(int, codePoint);
    QFETCH(QString, rest);
    QCOMPARE(text.mid(utf16IndexOfCodePoint(text, codePoint)), rest);
}

void TestSpeechText::readsAtAnUnhurriedPace_data()
{
    // Words of one length, so that only the punctuation after them makes their gaps differ.
    QTest::addColumn<QString>("text");
    // The three int columns are word indices, counted over blank-separated words with their
    // punctuation attached. They pick the word whose following gap is plain, comes after a clause
    // mark, or comes after a sentence end.
    QTest::addColumn<int>("plainWord");
    QTest::addColumn<int>("clauseWord");
    QTest::addColumn<int>("sentenceWord");
    // 'aaa' (0) is followed by a blank, 'bbb,' (1) by a comma, and 'ddd.' (3) by a full stop.
    QTest::newRow("comma then full stop") << "aaa bbb, ccc ddd. eee fff" << 0 << 1 << 3;
    QTest::newRow("question then comma") << "one two? six ten, red sun" << 0 << 3 << 1;
    // Here the plain gap comes after 'So' (4), the clause gap after 'on;' (1) and the sentence gap
    // after 'it!' (3), so position in the text does not decide the order of the gaps.
    QTest::newRow("semicolon and exclamation") << "Go on; be it! So we" << 4 << 1 << 3;
}

void TestSpeechText::readsAtAnUnhurriedPace()
{
    QFETCH(QString, text);
    QFETCH(int, plainWord);
    QFETCH(int, clauseWord);
    QFETCH(int, sentenceWord);

    // Without a voice, the Speech carries timings only: each word's begin, length and start time,
    // the mouth changes and the total duration.
    const Speech speech = speechAtReadingPace(text);
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QStringList expected;
    // The expected words are the text's runs of non-blank characters, punctuation attached, in
    // order.
    for (auto it = word.globalMatch(text); it.hasNext();)
        expected.append(it.next().captured());
    QStringList got;
    for (const SpokenWord &w : speech.words)
        got.append(text.mid(w.begin, w.length));
    QCOMPARE(got, expected);
    // No audio samples are produced on this path.
    QVERIFY(speech.samples.empty());

    // A word's gap is the next word's start minus its own, so each index in the data must be below
    // the last word's index.
    const auto gapAfter = [&](int i) {
        return speech.words[size_t(i) + 1].startMs - speech.words[size_t(i)].startMs;
    };
    QVERIFY(gapAfter(plainWord) > 0);
    QVERIFY(gapAfter(clauseWord) > gapAfter(plainWord));
    QVERIFY(gapAfter(sentenceWord) > gapAfter(clauseWord));
    // The speech lasts beyond the last word's start, which gives the last word time of its own.
    QVERIFY(speech.durationMs > speech.words.back().startMs);

    // The mouth moves during the words and rests at the end.
    QVERIFY(speech.mouths.size() >= speech.words.size());
    // The final mouth entry leaves the mouth at rest, and the loop below checks that mouth start
    // times never go backwards.
    QCOMPARE(speech.mouths.back().mouth, Mouth::Rest);
    for (size_t i = 1; i < speech.mouths.size(); ++i)
        QVERIFY(speech.mouths[i].startMs >= speech.mouths[i - 1].startMs);
}

void TestSpeechText::choosesVoiceForLanguage_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("voice");
    // Windows language identifiers in decimal: 1033 US English, 2057 British English, 1036 French,
    // 1031 German.
    QTest::newRow("US English") << 1033 << "en-us";
    QTest::newRow("British English") << 2057 << "en";
    QTest::newRow("French") << 1036 << "fr";
    QTest::newRow("German") << 1031 << "de";
    QTest::newRow("unknown") << 9999 << "en-us";
    QTest::newRow("zero") << 0 << "en-us";
}

void TestSpeechText::choosesVoiceForLanguage()
{
    QFETCH(int, languageId);
    QFETCH(QString, voice);
    QCOMPARE(voiceForLanguage(languageId), voice);
}

// QTEST_GUILESS_MAIN runs these checks under a QCoreApplication, so nothing here may need widgets.
QTEST_GUILESS_MAIN(TestSpeechText)
#include "tst_speechtext.moc"
