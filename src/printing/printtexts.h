#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace sorel {

class Content;
struct Card;

// A card's heading as it stands on paper: its name line, its aliases each on a line of their
// own, and its two attribute paragraphs.
struct PrintHeading {
    QString nameLine;       // "37  King of Cups"
    QStringList aliasLines; // one, or two
    QString upright;        // "POSITIVE ATTRIBUTES OF  ..."
    QString reversed;       // "REVERSED ATTRIBUTES OF  ..."
};

// One of the few places where a printed heading is not simply the screen's text.
struct HeadingDifference {
    enum class Line { Alias, Positive, Reversed };
    enum class Change {
        Words,       // whole words of the attribute list are printed as `to`
        Prefix,      // the attribute paragraph starts `to` instead of `from`
        LargeLayout, // in the large layout an alias starting `from` starts `to` instead
    };
    int card = 0;
    Line line = Line::Alias;
    Change change = Change::Words;
    QString from;
    QString to;
};

// The printed heading of `card` for one layout. `secondAlias` is empty for cards that carry
// one alias. A difference that no longer matches the card's text is added to `problems`.
PrintHeading makePrintHeading(const Card &card, const QString &secondAlias,
                              const std::vector<HeadingDifference> &differences, bool largeLayout,
                              QStringList *problems);

// What paper shows beside the screen's content: the spread titles of the printout and the card
// headings of both layouts, made from the screen's cards and a few data files of our own
// (second aliases, heading differences, titles). The interpretations are the screen's own.
class PrintTexts {
  public:
    // Made from the compiled-in content and print data, once.
    static const PrintTexts &builtIn();
    // Made from `content` and the print data files in `folder`.
    static PrintTexts generate(const Content &content, const QString &folder);

    // Everything that breaks the rules of the print data; empty for sound data.
    const QStringList &problems() const { return m_problems; }

    // Null for keys outside the tables: nothing is printed for them.
    const QString *title(int spread) const;
    const PrintHeading *heading(int card, bool largeLayout) const;

  private:
    std::map<int, QString> m_titles;
    std::map<int, PrintHeading> m_smallHeadings;
    std::map<int, PrintHeading> m_largeHeadings;
    QStringList m_problems;
};

} // namespace sorel
