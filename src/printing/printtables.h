#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <tuple>
#include <vector>

namespace sorel {

class Content;
struct Card;

// A card's heading block as it stands on paper.
struct PrintHeading {
    QString nameLine;          // "37  King of Cups"
    QStringList aliasLines;    // one line, or two
    QStringList uprightLines;  // two lines
    QStringList reversedLines; // two lines
};

// One of the few places where a printed heading is not simply the screen's text re-broken.
struct HeadingDifference {
    enum class Line { Alias, Positive, Reversed };
    enum class Change {
        Word,        // a whole word of the attribute list is printed as `to`
        FirstLine,   // the first printed attribute line `from` is printed as `to`
        Prefix,      // the attribute line starts `to` instead of `from`
        LargeLayout, // in the large layout an alias starting `from` starts `to` instead
    };
    int card = 0;
    Line line = Line::Alias;
    Change change = Change::Word;
    QString from;
    QString to;
};

// Breaks `text` at blanks into lines of at most `width` characters; the blank at a break is
// dropped. No break falls inside the first `keep` characters. A word longer than the width
// stands alone on an over-long line.
QStringList breakAtBlanks(const QString &text, int width, int keep = 1);

// The printed heading of `card` for one layout. `secondAlias` is empty for cards that carry
// one alias. A difference that no longer matches the card's text is added to `problems`.
PrintHeading makePrintHeading(const Card &card, const QString &secondAlias,
                              const std::vector<HeadingDifference> &differences, bool largeLayout,
                              QStringList *problems);

// The print tables: spread titles, card headings for both layouts and the interpretation texts
// broken into lines. The screen content is the source; they are made from it when first needed,
// together with a few data files of our own (second aliases, heading differences, titles).
class PrintTables {
  public:
    static constexpr int kHeadingWidth = 56;
    static constexpr int kTextWidth = 54;

    // Made from the compiled-in content and print data, once.
    static const PrintTables &builtIn();
    // Made from `content` and the print data files in `folder`.
    static PrintTables generate(const Content &content, const QString &folder);

    // Everything that breaks the printing rules; empty for sound tables.
    const QStringList &problems() const { return m_problems; }

    // Null for keys outside the tables: nothing is printed for them.
    const QString *title(int spread) const;
    const PrintHeading *heading(int card, bool largeLayout) const;
    // Every interpretation text as printing breaks it (breakAtBlanks at kTextWidth), kept so
    // that the line rules are checked on all of them. Orientation 1 is upright, 2 reversed.
    const QStringList *majorText(int card, int house, int orientation) const;
    const QStringList *generalText(int card) const;

  private:
    void checkLines(const QStringList &lines, int width, int minLines, int maxLines,
                    const QString &what);

    std::map<int, QString> m_titles;
    std::map<int, PrintHeading> m_smallHeadings;
    std::map<int, PrintHeading> m_largeHeadings;
    std::map<std::tuple<int, int, int>, QStringList> m_majorTexts;
    std::map<int, QStringList> m_generalTexts;
    QStringList m_problems;
};

} // namespace sorel
