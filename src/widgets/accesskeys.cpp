#include "widgets/accesskeys.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>

#include <functional>
#include <vector>

namespace sorel {

namespace {

const QChar kMark = QLatin1Char('&');

// Where the key of `caption` is marked: the index of the character after the mark, or -1.
qsizetype markedKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != kMark)
            continue;
        if (caption.at(i + 1) != kMark)
            return i + 1;
        ++i; // "&&" is an ampersand shown
    }
    return -1;
}

// The places of `caption` that could carry its key, best first: the first letters of its words
// (a leading "The" names no card, so its letter comes last), then its other letters and digits.
std::vector<qsizetype> keyPlaces(const QString &caption)
{
    std::vector<qsizetype> initials;
    std::vector<qsizetype> others;
    qsizetype article = -1;
    bool inWord = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == kMark && i + 1 < caption.size() && caption.at(i + 1) == kMark) {
            ++i;
            inWord = false;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            inWord = false;
            continue;
        }
        if (inWord) {
            others.push_back(i);
            continue;
        }
        inWord = true;
        if (initials.empty() && article < 0 && caption.mid(i, 4) == QLatin1String("The "))
            article = i;
        else
            initials.push_back(i);
    }
    if (article >= 0)
        others.insert(others.begin(), article);
    initials.insert(initials.end(), others.begin(), others.end());
    return initials;
}

} // namespace

QString shownCaption(const QString &caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == kMark && i + 1 < caption.size())
            ++i;
        shown += caption.at(i);
    }
    return shown;
}

QStringList withAccessKeys(const QStringList &captions)
{
    const qsizetype n = captions.size();
    // The key each caption has (lower case), and which caption has a key; -1 for a key that
    // was given with the caption, which stays where it is.
    std::vector<qsizetype> place(n, -1);
    std::vector<std::vector<qsizetype>> places(n);
    QHash<QChar, qsizetype> owner;
    auto keyAt = [&](qsizetype item, qsizetype at) { return captions[item].at(at).toLower(); };
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype marked = markedKey(captions[i]);
        if (marked >= 0)
            owner.insert(keyAt(i, marked), -1);
        else
            places[i] = keyPlaces(captions[i]);
    }
    // Takes a free key for `item`, else moves the holder of one of its keys to another key of
    // its own (the usual search for an augmenting path).
    std::function<bool(qsizetype, QSet<QChar> &)> seat = [&](qsizetype item, QSet<QChar> &seen) {
        for (const qsizetype at : places[item]) {
            const QChar key = keyAt(item, at);
            if (!owner.contains(key)) {
                owner.insert(key, item);
                place[item] = at;
                return true;
            }
        }
        for (const qsizetype at : places[item]) {
            const QChar key = keyAt(item, at);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            const qsizetype holder = owner.value(key);
            if (holder >= 0 && place[holder] >= 0 && seat(holder, seen)) {
                owner.insert(key, item);
                place[item] = at;
                return true;
            }
        }
        return false;
    };
    std::vector<qsizetype> left;
    for (qsizetype i = 0; i < n; ++i) {
        QSet<QChar> seen;
        if (!places[i].empty() && !seat(i, seen))
            left.push_back(i);
    }
    // Fewer letters than captions: the ones left share their best letter with another caption;
    // the key then moves between them, and Enter chooses.
    for (const qsizetype i : left)
        place[i] = places[i].front();
    QStringList marked = captions;
    for (qsizetype i = 0; i < n; ++i) {
        if (place[i] >= 0)
            marked[i].insert(place[i], kMark);
    }
    return marked;
}

void giveAccessKeys(QWidget *menuOrBar)
{
    QList<QAction *> items;
    QStringList captions;
    for (QAction *item : menuOrBar->actions()) {
        if (item->isSeparator())
            continue;
        items << item;
        captions << item->text();
        if (QMenu *menu = item->menu())
            giveAccessKeys(menu);
    }
    const QStringList marked = withAccessKeys(captions);
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setText(marked[i]);
}

namespace {

// Watches the bar for the shortcuts of its access keys and the menus they open for the Alt
// press that came with the letter.
class LateAltGuard : public QObject {
  public:
    explicit LateAltGuard(QMenuBar *bar) : QObject(bar), m_bar(bar) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar) {
            if (event->type() == QEvent::Shortcut)
                m_opening = menuOf(static_cast<QShortcutEvent *>(event)->key());
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            // Opened by its access key: the Alt key is still down, its press perhaps to come.
            if (watched == m_opening)
                m_waitingForAlt = m_opening;
            m_opening = nullptr;
            break;
        case QEvent::Hide:
            if (watched == m_waitingForAlt)
                m_waitingForAlt = nullptr;
            break;
        case QEvent::KeyPress:
            if (watched == m_waitingForAlt && isAlt(event))
                return true;
            break;
        case QEvent::KeyRelease:
            if (watched == m_waitingForAlt && isAlt(event))
                m_waitingForAlt = nullptr;
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static bool isAlt(QEvent *event)
    {
        return static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt;
    }

    // The menu of the bar whose access key is `keys`, if any.
    QMenu *menuOf(const QKeySequence &keys) const
    {
        for (QAction *item : m_bar->actions())
            if (item->menu() && QKeySequence::mnemonic(item->text()) == keys)
                return item->menu();
        return nullptr;
    }

    QMenuBar *m_bar;
    QPointer<QMenu> m_opening;
    QPointer<QMenu> m_waitingForAlt;
};

} // namespace

void keepMenusOpenOnLateAlt(QMenuBar *bar)
{
    auto *guard = new LateAltGuard(bar);
    bar->installEventFilter(guard);
    for (QAction *item : bar->actions())
        if (QMenu *menu = item->menu())
            menu->installEventFilter(guard);
}

} // namespace sorel
