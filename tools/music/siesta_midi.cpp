// siesta_midi: writes "Siesta in Granada", the background music of Sorel Tarot,
// as a Standard MIDI File (format 1).
//
// The piece is a calm Andalusian guitar piece in A minor, 4/4, about 76 bpm:
// an arpeggiated nylon guitar carries the harmony, a second nylon guitar sings
// the tune, a third guitar doubles it in thirds and sixths near the end, and a
// soft string pad joins in the later sections. It closes on the E major
// chord of the Andalusian cadence, which leads straight back into the A minor
// opening when the track is played on a loop.
//
// Usage: siesta_midi [output.mid]      (default: siesta.mid)
//
// Everything is deterministic: the small timing and loudness variations that
// make the playing sound human come from a fixed-seed generator, so every run
// writes the same file.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Time base
// ---------------------------------------------------------------------------

constexpr int kTicksPerQuarter = 480;
constexpr int kBeatsPerBar = 4;
constexpr int kBarTicks = kBeatsPerBar * kTicksPerQuarter;
constexpr int kEighth = kTicksPerQuarter / 2;
constexpr double kBaseTempo = 76.0; // quarter notes per minute

// ---------------------------------------------------------------------------
// Instruments (MIDI channels, General MIDI programs counted from 0)
// ---------------------------------------------------------------------------

struct Voice {
    const char *name;
    int channel;
    int program; // 24 = Acoustic Guitar (nylon), 48 = String Ensemble 1
    int volume;  // CC 7
    int pan;     // CC 10, 64 = centre
    int reverb;  // CC 91
    int chorus;  // CC 93
};

constexpr Voice kAccompaniment{"Guitar (arpeggios)", 0, 24, 104, 50, 62, 12};
constexpr Voice kMelody{"Guitar (melody)", 1, 24, 118, 78, 58, 16};
constexpr Voice kThirds{"Guitar (thirds)", 2, 24, 92, 36, 66, 20};
constexpr Voice kStrings{"Strings", 3, 48, 62, 64, 96, 30};

// ---------------------------------------------------------------------------
// Harmony: guitar voicings, bass note first, then four notes upwards.
// ---------------------------------------------------------------------------

using Voicing = std::array<int, 5>;

const std::map<std::string, Voicing, std::less<>> &chordBook()
{
    // MIDI note numbers, middle C = 60, low E string = 40.
    static const std::map<std::string, Voicing, std::less<>> book{
        {"Am", {45, 52, 57, 60, 64}},    // A  E  A  C  E
        {"G", {43, 50, 55, 59, 62}},     // G  D  G  B  D
        {"F", {41, 48, 53, 57, 60}},     // F  C  F  A  C
        {"E", {40, 47, 56, 59, 64}},     // E  B  G# B  E
        {"Dm", {50, 53, 57, 62, 65}},    // D  F  A  D  F
        {"Bb", {46, 53, 58, 62, 65}},    // Bb F  Bb D  F
        {"C", {48, 52, 55, 60, 64}},     // C  E  G  C  E
        {"Dm7", {50, 53, 57, 60, 65}},   // D  F  A  C  F
        {"G7", {43, 50, 53, 59, 62}},    // G  D  F  B  D
        {"Cmaj7", {48, 52, 55, 59, 64}}, // C  E  G  B  E
        {"Fmaj7", {41, 48, 52, 57, 60}}, // F  C  E  A  C
        {"Bm7b5", {47, 53, 57, 62, 65}}, // B  F  A  D  F
        {"E7", {40, 47, 50, 56, 59}},    // E  B  D  G# B
    };
    return book;
}

// Right-hand patterns: which note of the voicing sounds on each of the eight
// eighth notes of a bar (0 = bass). A chord that lasts half a bar plays the
// first four steps.
using Pattern = std::array<int, 8>;

constexpr Pattern kRolling{0, 1, 2, 3, 4, 3, 2, 1}; // up and back down
constexpr Pattern kRocking{0, 2, 3, 4, 1, 3, 4, 3}; // a second push on beat 3
constexpr Pattern kWeaving{0, 1, 3, 2, 4, 2, 3, 1}; // for the seventh chords

// ---------------------------------------------------------------------------
// The score
//
// Chords: one entry per bar, bars separated by '|'. Two chords in one bar
// share it equally. A chord name followed by '!' is strummed slowly from the
// bass up and left ringing instead of being arpeggiated.
//
// Melody: bars separated by '|', notes as PITCH/LENGTH, e.g. "G#4/q.".
// Lengths: w whole, h half, q quarter, e eighth, s sixteenth; a trailing '.'
// adds half the value. "r" is a rest. Every bar must add up to four beats.
// ---------------------------------------------------------------------------

struct Section {
    const char *name;
    const char *chords;
    const char *melody; // empty: accompaniment only
    const Pattern *pattern;
    double dynamics; // scales all velocities of the section
    bool strings;    // string pad underneath
    bool thirds;     // third guitar doubles the tune in thirds and sixths
};

const std::vector<Section> &score()
{
    static const std::vector<Section> sections{
        {"Opening", "Am | G | F | E", "", &kRolling, 0.86, false, false},

        {"Tune", "Am | G | F | E | Am | G | F | E",
         "C5/q. B4/e A4/q C5/q | B4/q. A4/e G4/q B4/q | A4/q. G4/e F4/q A4/q |"
         " G#4/q A4/e B4/e E5/h |"
         " E5/q. D5/e C5/q E5/q | D5/q. C5/e B4/q D5/q |"
         " C5/e D5/e C5/e B4/e A4/q C5/q | G#4/q A4/e B4/e E5/h",
         &kRolling, 1.0, false, false},

        {"Courtyard", "Dm | Am | Bb | E | Dm | Am | F E | Am",
         "F5/q. E5/e D5/q A4/q | E5/q. D5/e C5/h | D5/q. C5/e Bb4/q D5/q |"
         " C5/e B4/e G#4/e B4/e E4/h |"
         " A5/q. G5/e F5/q D5/q | E5/q. F5/e E5/q C5/q | C5/q A4/q B4/q G#4/q |"
         " A4/h. r/q",
         &kRocking, 1.04, true, false},

        {"Tune, ornamented", "Am | G | F | E | Am | G | F | E",
         "C5/q D5/s C5/s B4/e A4/q E5/q | B4/q C5/s B4/s A4/e G4/q D5/q |"
         " A4/q B4/s A4/s G4/e F4/q C5/q | B4/e C5/e B4/e A4/e G#4/h |"
         " E5/q F5/s E5/s D5/e C5/q A5/q | G5/q. F5/e D5/q B4/q |"
         " A5/e G5/e F5/e E5/e D5/e C5/e A4/q | G#4/q. A4/e B4/h",
         &kRolling, 1.0, false, false},

        {"Evening", "Dm7 | G7 | Cmaj7 | Fmaj7 | Bm7b5 | E7 | Am | E7",
         "A4/e C5/e F5/q. E5/e D5/q | B4/e D5/e F5/q. E5/e D5/q |"
         " G4/e C5/e E5/h. | A4/e C5/e E5/q. D5/e C5/q |"
         " B4/e D5/e F5/q. E5/e D5/q | G#4/e B4/e D5/q. C5/e B4/q |"
         " A4/e C5/e E5/h. | D5/q C5/q B4/q G#4/q",
         &kWeaving, 0.94, true, false},

        {"Tune in thirds", "Am | G | F | E | Am | G | F | E",
         "C5/q. B4/e A4/q C5/q | B4/q. A4/e G4/q B4/q | A4/q. G4/e F4/q A4/q |"
         " G#4/q A4/e B4/e E5/h |"
         " E5/q. D5/e C5/q E5/q | D5/q. C5/e B4/q D5/q |"
         " C5/e D5/e C5/e B4/e A4/q C5/q | G#4/q A4/e B4/e E5/h",
         &kRolling, 1.06, true, true},

        {"Farewell", "Am | G | F | E!", "E5/h C5/h | D5/h B4/h | C5/q. B4/e A4/h | G#4/w",
         &kRolling, 0.88, true, false},
    };
    return sections;
}

// ---------------------------------------------------------------------------
// Deterministic "human" variation
// ---------------------------------------------------------------------------

class Humaniser {
  public:
    explicit Humaniser(std::uint64_t seed) : state_(seed) {}

    // Uniform whole number in [-range, range].
    int spread(int range)
    {
        if (range <= 0) {
            return 0;
        }
        const auto width = static_cast<std::uint64_t>(2 * range + 1);
        return static_cast<int>(next() % width) - range;
    }

  private:
    std::uint64_t next()
    {
        // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Parsing of the score notation
// ---------------------------------------------------------------------------

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    std::string word;
    while (in >> word) {
        result.push_back(word);
    }
    return result;
}

// "G#4" -> 68, "Bb4" -> 70, "C5" -> 72.
int parsePitch(std::string_view name)
{
    static constexpr std::array<int, 7> kLetterClass{9, 11, 0, 2, 4, 5, 7}; // A..G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw std::runtime_error("bad pitch: " + std::string(name));
    }
    int pitchClass = kLetterClass[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t pos = 1;
    if (name[pos] == '#') {
        ++pitchClass;
        ++pos;
    } else if (name[pos] == 'b') {
        --pitchClass;
        ++pos;
    }
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') {
        throw std::runtime_error("bad pitch: " + std::string(name));
    }
    const int octave = name[pos] - '0';
    return (octave + 1) * 12 + pitchClass;
}

// "q" -> 480, "q." -> 720, "s" -> 120.
int parseLength(std::string_view code)
{
    if (code.empty()) {
        throw std::runtime_error("missing note length");
    }
    int ticks = 0;
    switch (code[0]) {
    case 'w':
        ticks = 4 * kTicksPerQuarter;
        break;
    case 'h':
        ticks = 2 * kTicksPerQuarter;
        break;
    case 'q':
        ticks = kTicksPerQuarter;
        break;
    case 'e':
        ticks = kTicksPerQuarter / 2;
        break;
    case 's':
        ticks = kTicksPerQuarter / 4;
        break;
    default:
        throw std::runtime_error("bad note length: " + std::string(code));
    }
    if (code.size() == 2 && code[1] == '.') {
        ticks += ticks / 2;
    } else if (code.size() != 1) {
        throw std::runtime_error("bad note length: " + std::string(code));
    }
    return ticks;
}

struct ChordSpan {
    std::string name;
    int start = 0;
    int length = 0;
    bool strummed = false;
};

// ---------------------------------------------------------------------------
// Performance: notes, controller moves and tempo changes
// ---------------------------------------------------------------------------

struct Note {
    int start;
    int end;
    int channel;
    int pitch;
    int velocity;
};

struct Control {
    int tick;
    int channel;
    int controller;
    int value;
};

struct TempoMark {
    int tick;
    double bpm;
};

int clampVelocity(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 1, 127);
}

// The scale used for the third guitar's harmony: A natural minor, with G# over
// an E chord and Bb over a Bb chord.
std::vector<int> scaleFor(const std::string &chord)
{
    std::vector<int> classes{9, 11, 0, 2, 4, 5, 7};
    for (int &pc : classes) {
        if (chord.rfind('E', 0) == 0 && pc == 7) {
            pc = 8;
        }
        if (chord.rfind("Bb", 0) == 0 && pc == 11) {
            pc = 10;
        }
    }
    return classes;
}

// The note the third guitar plays under `pitch`. A note of the chord is
// doubled by the nearest chord note a third or a sixth below it; a passing
// note by the note two scale steps below it.
int harmonyBelow(int pitch, const std::string &chord)
{
    const Voicing &voicing = chordBook().find(chord)->second;
    const auto inChord = [&voicing](int p) {
        return std::any_of(voicing.begin(), voicing.end(), [p](int v) { return v % 12 == p % 12; });
    };
    if (inChord(pitch)) {
        for (int interval : {3, 4, 8, 9}) {
            if (inChord(pitch - interval)) {
                return pitch - interval;
            }
        }
    }
    const std::vector<int> classes = scaleFor(chord);
    const auto inScale = [&classes](int p) {
        return std::find(classes.begin(), classes.end(), p % 12) != classes.end();
    };
    if (inScale(pitch)) {
        int steps = 0;
        for (int p = pitch - 1; p >= pitch - 5; --p) {
            if (inScale(p) && ++steps == 2) {
                return p;
            }
        }
    }
    return pitch - 3; // outside the scale: a plain minor third
}

class Performance {
  public:
    Performance() : human_(0x5135'7A00'6EAD'A000ULL) {}

    void play(const std::vector<Section> &sections)
    {
        int bar = 0;
        for (const Section &section : sections) {
            playSection(section, bar);
        }
        totalBars_ = bar;
        shapeTempo(sections);
    }

    const std::vector<Note> &notes() const { return notes_; }
    const std::vector<Control> &controls() const { return controls_; }
    const std::vector<TempoMark> &tempo() const { return tempo_; }
    int totalBars() const { return totalBars_; }

    int lastTick() const
    {
        int last = 0;
        for (const Note &n : notes_) {
            last = std::max(last, n.end);
        }
        return last;
    }

    // Removes overlaps between repeated notes of the same pitch on one
    // channel, so that a note-off never cuts a newer note short.
    void tidy()
    {
        std::sort(notes_.begin(), notes_.end(), [](const Note &a, const Note &b) {
            if (a.channel != b.channel)
                return a.channel < b.channel;
            if (a.pitch != b.pitch)
                return a.pitch < b.pitch;
            return a.start < b.start;
        });
        std::vector<Note> kept;
        for (const Note &n : notes_) {
            if (!kept.empty() && kept.back().channel == n.channel && kept.back().pitch == n.pitch) {
                Note &previous = kept.back();
                if (previous.start == n.start) {
                    previous.velocity = std::max(previous.velocity, n.velocity);
                    previous.end = std::max(previous.end, n.end);
                    continue;
                }
                if (previous.end > n.start) {
                    previous.end = n.start;
                }
            }
            kept.push_back(n);
        }
        notes_ = std::move(kept);
    }

  private:
    void playSection(const Section &section, int &bar)
    {
        const std::vector<std::string> chordBars = split(section.chords, '|');
        std::vector<std::string> melodyBars;
        if (section.melody[0] != '\0') {
            melodyBars = split(section.melody, '|');
            if (melodyBars.size() != chordBars.size()) {
                throw std::runtime_error(std::string(section.name) +
                                         ": melody and chords differ in bar count");
            }
        }
        for (std::size_t i = 0; i < chordBars.size(); ++i, ++bar) {
            const int barStart = bar * kBarTicks;
            const std::vector<ChordSpan> spans = chordSpans(chordBars[i], barStart);
            for (const ChordSpan &span : spans) {
                playChord(span, section);
                if (section.strings) {
                    padChord(span, section);
                }
            }
            if (section.strings) {
                swellStrings(barStart, spans.back().strummed);
            }
            if (!melodyBars.empty()) {
                playMelodyBar(melodyBars[i], barStart, spans, section,
                              std::string(section.name) + ", bar " + std::to_string(i + 1));
            }
        }
    }

    static std::vector<ChordSpan> chordSpans(const std::string &barText, int barStart)
    {
        const std::vector<std::string> names = words(barText);
        if (names.empty() || kBarTicks % static_cast<int>(names.size()) != 0) {
            throw std::runtime_error("bad chord bar: " + barText);
        }
        const int length = kBarTicks / static_cast<int>(names.size());
        std::vector<ChordSpan> spans;
        for (std::size_t k = 0; k < names.size(); ++k) {
            ChordSpan span;
            span.name = names[k];
            span.strummed = !span.name.empty() && span.name.back() == '!';
            if (span.strummed) {
                span.name.pop_back();
            }
            if (chordBook().find(span.name) == chordBook().end()) {
                throw std::runtime_error("unknown chord: " + span.name);
            }
            span.start = barStart + static_cast<int>(k) * length;
            span.length = length;
            spans.push_back(span);
        }
        return spans;
    }

    void playChord(const ChordSpan &span, const Section &section)
    {
        const Voicing &voicing = chordBook().find(span.name)->second;
        const int channel = kAccompaniment.channel;
        const int end = span.start + span.length;

        if (span.strummed) {
            // A slow roll from the bass up, left to ring out.
            int at = span.start + 10;
            for (std::size_t k = 0; k < voicing.size(); ++k) {
                const double v = (k == 0 ? 70.0 : 60.0 - 2.0 * static_cast<double>(k));
                addNote(at, end, channel, voicing[k],
                        clampVelocity(v * section.dynamics + human_.spread(3)));
                at += 70 + human_.spread(12);
            }
            return;
        }

        const int steps = span.length / kEighth;
        for (int step = 0; step < steps; ++step) {
            const int index = (*section.pattern)[static_cast<std::size_t>(step)];
            const int nominal = span.start + step * kEighth;
            const int start = std::max(0, nominal + (nominal == 0 ? 0 : human_.spread(8)));
            double v;
            if (index == 0) {
                v = 66.0; // the thumb
            } else if (step % 2 == 0) {
                v = 52.0; // fingers on the beat
            } else {
                v = 46.0; // fingers between beats
            }
            // The bass rings for the whole chord, the fingers for a while.
            const int ring = index == 0 ? end : std::min(end, nominal + 5 * kEighth);
            addNote(start, std::max(start + kEighth, ring - 6), channel,
                    voicing[static_cast<std::size_t>(index)],
                    clampVelocity(v * section.dynamics + human_.spread(5)));
        }
    }

    void padChord(const ChordSpan &span, const Section &section)
    {
        const Voicing &voicing = chordBook().find(span.name)->second;
        const int end = span.start + span.length - (span.strummed ? 0 : 4);
        for (std::size_t k = 2; k < voicing.size(); ++k) {
            addNote(span.start + human_.spread(4) + 8, end, kStrings.channel, voicing[k],
                    clampVelocity(44.0 * section.dynamics + human_.spread(3)));
        }
    }

    // The strings breathe: each bar swells towards its middle and eases off.
    // Under the final chord they fade away instead.
    void swellStrings(int barStart, bool fadeOut)
    {
        constexpr int kSteps = 8;
        for (int k = 0; k <= kSteps; ++k) {
            const double phase = static_cast<double>(k) / kSteps;
            double value;
            if (fadeOut) {
                value = 84.0 * (1.0 - phase) + 10.0 * phase;
            } else {
                value = 70.0 + 22.0 * std::sin(phase * 3.14159265358979);
            }
            controls_.push_back({barStart + k * kBarTicks / kSteps - (k == kSteps ? 1 : 0),
                                 kStrings.channel, 11,
                                 std::clamp(static_cast<int>(value), 0, 127)});
        }
    }

    void playMelodyBar(const std::string &barText, int barStart,
                       const std::vector<ChordSpan> &spans, const Section &section,
                       const std::string &where)
    {
        int at = barStart;
        for (const std::string &token : words(barText)) {
            const std::size_t slash = token.find('/');
            if (slash == std::string::npos) {
                throw std::runtime_error(where + ": note without length: " + token);
            }
            const int length = parseLength(std::string_view(token).substr(slash + 1));
            const std::string pitchName = token.substr(0, slash);
            if (pitchName != "r") {
                const int pitch = parsePitch(pitchName);
                // Phrase shape: higher notes and the strong beats sing out a
                // little, and the tune sits a touch behind the beat.
                const int inBar = at - barStart;
                double v = 80.0 + 0.6 * (pitch - 72);
                if (inBar == 0)
                    v += 5.0;
                else if (inBar == 2 * kTicksPerQuarter)
                    v += 2.0;
                if (length >= 2 * kTicksPerQuarter)
                    v += 3.0;
                const int start = at + 6 + human_.spread(10);
                const int end = at + length - 8;
                addNote(start, end, kMelody.channel, pitch,
                        clampVelocity(v * section.dynamics + human_.spread(5)));

                if (section.thirds) {
                    const ChordSpan *under = &spans.front();
                    for (const ChordSpan &s : spans) {
                        if (s.start <= at)
                            under = &s;
                    }
                    addNote(at + 10 + human_.spread(10), end, kThirds.channel,
                            harmonyBelow(pitch, under->name),
                            clampVelocity((v - 16.0) * section.dynamics + human_.spread(4)));
                }
            }
            at += length;
        }
        if (at - barStart != kBarTicks) {
            throw std::runtime_error(where + ": melody bar lasts " + std::to_string(at - barStart) +
                                     " ticks instead of " + std::to_string(kBarTicks));
        }
    }

    // The tempo: steady, easing slightly at the end of each section, and a
    // long ritardando into the last chord.
    void shapeTempo(const std::vector<Section> &sections)
    {
        tempo_.push_back({0, kBaseTempo});
        int bar = 0;
        for (std::size_t s = 0; s < sections.size(); ++s) {
            bar += static_cast<int>(split(sections[s].chords, '|').size());
            const int sectionEnd = bar * kBarTicks;
            const bool last = s + 1 == sections.size();
            if (!last) {
                tempo_.push_back({sectionEnd - 2 * kTicksPerQuarter, kBaseTempo - 2.0});
                tempo_.push_back({sectionEnd - kTicksPerQuarter, kBaseTempo - 5.0});
                tempo_.push_back({sectionEnd, kBaseTempo});
            } else {
                // Slow down over the last three bars, beat by beat.
                const int from = sectionEnd - 3 * kBarTicks;
                const int beats = 3 * kBeatsPerBar;
                for (int k = 0; k < beats; ++k) {
                    const double t = static_cast<double>(k + 1) / beats;
                    tempo_.push_back({from + k * kTicksPerQuarter, kBaseTempo - 24.0 * t * t});
                }
            }
        }
    }

    void addNote(int start, int end, int channel, int pitch, int velocity)
    {
        if (end <= start) {
            end = start + 1;
        }
        notes_.push_back({start, end, channel, pitch, velocity});
    }

    Humaniser human_;
    std::vector<Note> notes_;
    std::vector<Control> controls_;
    std::vector<TempoMark> tempo_;
    int totalBars_ = 0;
};

// ---------------------------------------------------------------------------
// Standard MIDI File writing
// ---------------------------------------------------------------------------

struct Event {
    int tick;
    int order; // at equal ticks: setup 0, note-off 1, note-on 2
    std::vector<std::uint8_t> bytes;
};

void putVarLen(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    std::array<std::uint8_t, 5> buffer{};
    int count = 0;
    buffer[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0) {
        buffer[static_cast<std::size_t>(count++)] =
            static_cast<std::uint8_t>((value & 0x7F) | 0x80);
    }
    while (count > 0) {
        out.push_back(buffer[static_cast<std::size_t>(--count)]);
    }
}

void putBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * k)) & 0xFF));
    }
}

Event metaText(int tick, std::uint8_t type, const std::string &text)
{
    Event e{tick, 0, {0xFF, type}};
    putVarLen(e.bytes, static_cast<std::uint32_t>(text.size()));
    e.bytes.insert(e.bytes.end(), text.begin(), text.end());
    return e;
}

std::vector<std::uint8_t> trackChunk(std::vector<Event> events, int endTick)
{
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.order < b.order;
    });
    std::vector<std::uint8_t> data;
    int now = 0;
    for (const Event &e : events) {
        putVarLen(data, static_cast<std::uint32_t>(e.tick - now));
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
        now = e.tick;
    }
    putVarLen(data, static_cast<std::uint32_t>(std::max(0, endTick - now)));
    data.insert(data.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
    putBigEndian(chunk, static_cast<std::uint32_t>(data.size()), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

std::vector<std::uint8_t> conductorTrack(const Performance &p, int endTick)
{
    std::vector<Event> events;
    events.push_back(metaText(0, 0x03, "Siesta in Granada"));
    events.push_back(metaText(0, 0x01, "Background music of Sorel Tarot"));
    events.push_back({0, 0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}); // 4/4
    events.push_back({0, 0, {0xFF, 0x59, 0x02, 0x00, 0x01}});             // A minor
    for (const TempoMark &mark : p.tempo()) {
        const auto usPerQuarter = static_cast<std::uint32_t>(std::lround(60'000'000.0 / mark.bpm));
        Event e{mark.tick, 0, {0xFF, 0x51, 0x03}};
        putBigEndian(e.bytes, usPerQuarter, 3);
        events.push_back(e);
    }
    return trackChunk(events, endTick);
}

std::vector<std::uint8_t> voiceTrack(const Performance &p, const Voice &voice, int endTick)
{
    const auto ch = static_cast<std::uint8_t>(voice.channel);
    std::vector<Event> events;
    events.push_back(metaText(0, 0x03, voice.name));
    events.push_back(
        {0, 0, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(voice.program)}});
    const std::array<std::pair<int, int>, 5> setup{
        {{7, voice.volume}, {10, voice.pan}, {11, 100}, {91, voice.reverb}, {93, voice.chorus}}};
    for (const auto &[controller, value] : setup) {
        events.push_back(
            {0,
             0,
             {static_cast<std::uint8_t>(0xB0 | ch), static_cast<std::uint8_t>(controller),
              static_cast<std::uint8_t>(value)}});
    }
    for (const Control &c : p.controls()) {
        if (c.channel == voice.channel) {
            events.push_back(
                {c.tick,
                 0,
                 {static_cast<std::uint8_t>(0xB0 | ch), static_cast<std::uint8_t>(c.controller),
                  static_cast<std::uint8_t>(c.value)}});
        }
    }
    for (const Note &n : p.notes()) {
        if (n.channel != voice.channel)
            continue;
        events.push_back({n.start,
                          2,
                          {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(n.pitch),
                           static_cast<std::uint8_t>(n.velocity)}});
        events.push_back(
            {n.end,
             1,
             {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(n.pitch), 64}});
    }
    return trackChunk(events, endTick);
}

double secondsAt(const Performance &p, int tick)
{
    double seconds = 0.0;
    const auto &marks = p.tempo();
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const int from = marks[k].tick;
        if (from >= tick)
            break;
        const int to = k + 1 < marks.size() ? std::min(tick, marks[k + 1].tick) : tick;
        seconds += (to - from) * 60.0 / (marks[k].bpm * kTicksPerQuarter);
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string outPath = argc > 1 ? argv[1] : "siesta.mid";
    try {
        Performance performance;
        performance.play(score());
        performance.tidy();

        // Leave a beat of silence after the last note so the synthesiser's
        // reverb can die away before the file ends.
        const int endTick = performance.lastTick() + kTicksPerQuarter;

        std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
        putBigEndian(file, 6, 4);
        putBigEndian(file, 1, 2); // format 1
        putBigEndian(file, 5, 2); // conductor + four voices
        putBigEndian(file, kTicksPerQuarter, 2);

        const auto append = [&file](const std::vector<std::uint8_t> &chunk) {
            file.insert(file.end(), chunk.begin(), chunk.end());
        };
        append(conductorTrack(performance, endTick));
        for (const Voice *voice : {&kAccompaniment, &kMelody, &kThirds, &kStrings}) {
            append(voiceTrack(performance, *voice, endTick));
        }

        std::ofstream out(outPath, std::ios::binary);
        out.write(reinterpret_cast<const char *>(file.data()),
                  static_cast<std::streamsize>(file.size()));
        if (!out) {
            std::cerr << "siesta_midi: cannot write " << outPath << '\n';
            return 1;
        }
        std::printf("%s: %d bars, %zu notes, %.1f s\n", outPath.c_str(), performance.totalBars(),
                    performance.notes().size(), secondsAt(performance, endTick));
    } catch (const std::exception &e) {
        std::cerr << "siesta_midi: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
