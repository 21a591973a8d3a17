#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace sorel {

// The mouth drawings the figure has. Speech picks one for every sound it makes.
enum class Mouth { Rest, Closed, Small, Open, Wide, Round, Teeth };
inline constexpr Mouth kAllMouths[] = {Mouth::Rest, Mouth::Closed, Mouth::Small, Mouth::Open,
                                       Mouth::Wide, Mouth::Round,  Mouth::Teeth};

// The name of a mouth drawing in the character file ("rest", "closed" ...).
QString mouthName(Mouth mouth);

// One word of synthesised text: where it stands in the text (UTF-16 indices) and when its
// sound starts, in milliseconds from the start of the audio.
struct SpokenWord {
    int begin = 0;
    int length = 0;
    int startMs = 0;
};

// From `startMs` on, the mouth shows `mouth` until the next cue.
struct MouthCue {
    int startMs = 0;
    Mouth mouth = Mouth::Rest;
};

// One synthesised piece of text. `samples` are signed 16-bit mono at `sampleRate`; they are
// empty when no voice was available, and the timings then follow a reading pace instead.
struct Speech {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
    int durationMs = 0;
    std::vector<SpokenWord> words;
    std::vector<MouthCue> mouths;
};

// A piece of a request that is synthesised and shown in the word balloon as one.
struct TextChunk {
    int begin = 0;
    int length = 0;
};

// Cuts text into pieces that end at sentence ends where possible, so that a long paragraph is
// synthesised a sentence at a time and the balloon never has to hold more than a sentence. A
// sentence longer than `maxLength` is cut after a clause, or failing that between words, or
// failing that inside a word longer than `maxLength`, so no piece is longer than that. The
// pieces cover every non-blank character of the text, in order; blank text gives none.
std::vector<TextChunk> splitIntoChunks(const QString &text, int maxLength = 220);

// Cuts one sentence into the pieces it is synthesised in: after each comma, semicolon or colon
// that a blank follows, so that a piece starts soon after it is asked for. Nothing is cut
// elsewhere, since a voice phrases each piece as a whole. The pieces are relative to the sentence
// and cover every non-blank character of it, in order.
std::vector<TextChunk> splitIntoClauses(const QString &sentence);

// Text as the synthesisers should read it: a word written in capitals ("THE", "SELF-DOUBT") keeps
// its first capital and loses the rest, so no engine takes it for letters to spell out. Single
// capitals ("I", "A") and words with a lower-case letter stay as they are. Every character keeps
// its place, so word positions found in the result hold for the original.
QString normaliseCaseForSpeech(const QString &text);

// The mouth for one of espeak-ng's phoneme mnemonics ("p", "eI", "@2", "_:" ...).
Mouth mouthForPhoneme(QStringView phoneme);

// The mouth for one of Flite's US English phones ("p", "ey", "pau" ...).
Mouth mouthForCmuPhone(QStringView phone);

// espeak-ng counts characters as code points from 1; Qt strings index UTF-16 units from 0.
// Returns the UTF-16 index of code point `codePoint` (0-based), clamped to the text's length.
int utf16IndexOfCodePoint(const QString &text, int codePoint);

// Timings for reading `text` silently at an unhurried pace, used when no voice can be
// synthesised: the words still come one by one and the mouth still moves.
Speech speechAtReadingPace(const QString &text);

// The espeak-ng voice for a Windows language identifier; unknown identifiers fall back to US
// English (1033).
QString voiceForLanguage(int languageId);

} // namespace sorel
