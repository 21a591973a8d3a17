#include "core/spelling.h"

#include <QRegularExpression>

#include <vector>

namespace sorel {

namespace {

struct BritishForm {
    const char *pattern;     // the British forms, as a regular expression in upper case
    const char *replacement; // what makes the American form of the match
};

// Only forms that no American word of the texts shares: "PROMISE", "ADVISE" or "ANALYSES" stay
// out, and so do words the texts quote as names ("The Lord of Valour" and the card Judgement
// are names, which the checks do not read).
const BritishForm kBritishForms[] = {
    {"(COL|FAV|HON|LAB|NEIGHB|BEHAVI|VAL|HARB|HUM|RUM|VIG|SAVI?|SPLEND|ENDEAV|ARD|CAND|FERV|"
     "ARM|PARL|FLAV|CLAM|RANC|TUM)OUR",
     "\\1OR"},
    {"(RECOGN|REAL|ORGAN|APOLOG|CRITIC|EMPHAS|SYMPATH|HARMON|MINIM|MAXIM|PRIORIT|SPECIAL|STABIL|"
     "CIVIL|UTIL|MEMOR|FANTAS|MODERN|OPTIM|IDEAL|NORMAL|FINAL|VISUAL|AGON|CATEGOR|SUMMAR)"
     "IS(E|ED|ES|ING|ATIONS?)\\b",
     "\\1IZ\\2"},
    {"\\b(ANAL|PARAL)YS(E|ED|ING)\\b", "\\1YZ\\2"},
    {"(CENT|SCEPT|THEAT|SPECT|SOMB|LUST|FIB|MEAG)R(ED|ING)\\b", "\\1ER\\2"},
    {"(CENT|SCEPT|THEAT|SPECT|SOMB|LUST|FIB|MEAG)RE(?!D\\b)", "\\1ER"},
    {"(TRAVEL|CANCEL|QUARREL|COUNSEL|LABEL|MODEL|FUEL|SIGNAL|MARVEL|LEVEL|JEWEL)L(ED|ING|ER|ERS|"
     "OR|ORS|OUS)\\b",
     "\\1\\2"},
    {"JUDGEMENT", "JUDGMENT"},
    {"\\b(FULFIL|ENROL)(S?)\\b", "\\1L\\2"},
    {"(FULFIL|ENROL|INSTAL)MENT", "\\1LMENT"},
    {"SKILFUL", "SKILLFUL"},
    {"\\bWILFUL", "WILLFUL"},
    {"(PRETEN|DEFEN|OFFEN)CE\\b", "\\1SE"},
    {"\\bGREY(ER|EST|ISH|S)?\\b", "GRAY\\1"},
    {"\\bWHILST\\b", "WHILE"},
    {"\\bAGEING\\b", "AGING"},
    {"\\bCHEQUE(S?)\\b", "CHECK\\1"},
    {"JEWELLERY", "JEWELRY"},
    {"\\bPROGRAMME(S?)\\b", "PROGRAM\\1"},
    {"\\bWELLBEING", "WELL-BEING"},
};

// `american`, an upper-case word, in the case of `british`: upper, capitalized or lower.
QString inCaseOf(const QString &british, const QString &american)
{
    if (british == british.toUpper())
        return american;
    QString word = american.toLower();
    if (british.at(0).isUpper())
        word[0] = word.at(0).toUpper();
    return word;
}

} // namespace

QStringList britishSpellings(const QString &text)
{
    static const std::vector<std::pair<QRegularExpression, QString>> forms = [] {
        std::vector<std::pair<QRegularExpression, QString>> compiled;
        for (const BritishForm &form : kBritishForms)
            compiled.emplace_back(QRegularExpression(QString::fromLatin1(form.pattern)),
                                  QString::fromLatin1(form.replacement));
        return compiled;
    }();
    const QString upper = text.toUpper();
    QStringList found;
    for (const auto &[pattern, replacement] : forms) {
        auto matches = pattern.globalMatch(upper);
        while (matches.hasNext()) {
            // The whole word the form stands in, and the same word with the American form.
            const QRegularExpressionMatch m = matches.next();
            qsizetype start = m.capturedStart();
            qsizetype end = m.capturedEnd();
            while (start > 0 && upper.at(start - 1).isLetter())
                --start;
            while (end < upper.size() && upper.at(end).isLetter())
                ++end;
            const QString british = text.mid(start, end - start);
            QString american = upper.mid(start, end - start);
            american.replace(pattern, replacement);
            found << QStringLiteral("%1 (write %2)").arg(british, inCaseOf(british, american));
        }
    }
    return found;
}

} // namespace sorel
