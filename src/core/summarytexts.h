#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace sorel {

class Content;

// The sentences Mireva sums a reading up in, read from summary.tsv: for each rule of the
// summary (how many Major Arcana, which suit leads or is missing, how many cards are reversed,
// which rank repeats, the first and the last card together) a text for each of its cases, and
// the words of the numbers she counts in. A text may hold the blanks {count} (how many cards
// the fact is about), {cards} (how many are turned), {first} and {last} (the two cards named).
class SummaryTexts {
  public:
    // The rules, as the file names them.
    static inline const QString kOpening = QStringLiteral("opening");
    static inline const QString kMajor = QStringLiteral("major");
    static inline const QString kLeads = QStringLiteral("leads");
    static inline const QString kMissing = QStringLiteral("missing");
    static inline const QString kReversed = QStringLiteral("reversed");
    static inline const QString kRank = QStringLiteral("rank");
    static inline const QString kEnds = QStringLiteral("ends");
    static inline const QString kNumber = QStringLiteral("number");

    // The compiled-in texts, read once.
    static const SummaryTexts &builtIn();
    // The texts of a folder's summary.tsv, checked against `content`: every case of every rule
    // has its text, each text only the blanks its rule fills, the suit and rank words agree
    // with the cards' names, and only spreads of two or more positions name their ends.
    static SummaryTexts fromFolder(const QString &folder, const Content &content);

    // Everything that did not pass the checks; empty for sound texts.
    const QStringList &problems() const { return m_problems; }

    // The text of a rule's case; empty when there is none.
    QString text(const QString &rule, const QString &key) const;
    // "two" .. "thirteen"; the digits for numbers the file has no word for.
    QString number(int n) const;
    // Whether the spread's first and last positions are a situation and its outcome, and have
    // a sentence that names them together.
    bool namesEnds(int spread) const;

  private:
    void read(const QString &text, const Content &content);
    void problem(int line, const QString &what);

    std::map<std::pair<QString, QString>, QString> m_texts;
    QStringList m_problems;
};

} // namespace sorel
