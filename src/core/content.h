#pragma once

#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace sorel {

struct Card {
    int number = 0;
    QString name;
    QString alias;
    QString positive; // "POSITIVE ATTRIBUTES OF  ..."
    QString reversed; // "REVERSED ATTRIBUTES OF  ..."

    // "22 - The Fool"
    QString label() const;
    // The large layout's one line: label, "  - also known as -  ", alias.
    QString joinedLine() const;
    // Picture file in the runtime folder: "Card22.JPG".
    QString pictureFile() const;
};

struct Position {
    QString heading;
    int house = 0; // 1..13, or 0 when the slot takes its house from the draw
};

struct Spread {
    int code = 0;    // 1..11
    QString item;    // menu item name
    QString caption; // menu caption
    QString title;   // title shown over the table
    int option = 0;  // hidden option button 3..13
    int cards = 0;   // positions laid
};

struct SpreadPlace {
    QPointF large; // left, top of the card in the large layout's units
    QPointF small; // and in the small layout's
};

// The program's constant content: cards, spreads and their positions, interpretation texts and
// answers. Read from the data files compiled into the program and checked as they are read.
class Content {
  public:
    // Whether the texts are checked: the form of each paragraph (its length, its case, a repeat)
    // and the spelling of every text. The build checks the files it compiles into the program,
    // so the program need not again.
    enum class TextChecks { Run, Skip };

    // The compiled-in content, read once, without the text checks the build made.
    static const Content &builtIn();
    // Content read from a folder of data files (the build checks the sources this way). When
    // the folder holds the information windows' texts (info/*.txt), their spelling is checked
    // too.
    static Content fromFolder(const QString &folder, TextChecks textChecks = TextChecks::Run);

    // Everything that did not pass the checks; empty for sound content.
    const QStringList &problems() const { return m_problems; }

    // Null or empty for keys outside the tables: callers then change nothing.
    const Card *card(int number) const;
    std::optional<Position> position(int spread, int slot) const;
    const Spread *spread(int code) const;
    const Spread *spreadByOption(int option) const;
    const Spread *spreadByItem(const QString &item) const;
    const std::vector<Spread> &spreads() const { return m_spreads; }
    std::optional<SpreadPlace> place(int spread, int slot) const;
    // Orientation 1 is upright; every other value reversed.
    std::optional<QString> majorText(int card, int house, int orientation) const;
    std::optional<QString> generalText(int card) const;
    // Answer k is entry k - 1.
    const QStringList &answers() const { return m_answers; }

  private:
    void readCards(const QString &text);
    void readSpreads(const QString &text);
    void readPlaces(const QString &text);
    void readPositions(const QString &text);
    void readMajorTexts(const QString &text);
    void readGeneralTexts(const QString &text);
    void readAnswers(const QString &text);
    void checkAcrossTables();
    void problem(const QString &file, int line, const QString &what);
    void checkParagraph(const QString &file, int line, const QString &paragraph, int minLength,
                        int maxLength, QSet<QString> &seen);
    // Our own texts keep to one spelling, the American (core/spelling.h).
    void checkSpelling(const QString &file, int line, const QString &text);
    void checkInformationTexts(const QString &folder);

    std::vector<Card> m_cards;
    std::vector<Spread> m_spreads;
    std::map<std::pair<int, int>, SpreadPlace> m_places;
    std::map<std::pair<int, int>, Position> m_positions;
    std::map<std::tuple<int, int, int>, QString> m_majorTexts;
    std::map<int, QString> m_generalTexts;
    QStringList m_answers;
    QStringList m_problems;
    bool m_checkTexts = true;
};

} // namespace sorel
