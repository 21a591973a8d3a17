#include "controlbyname.h"
#include "core/content.h"
#include "core/readingsummary.h"
#include "core/summarytexts.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/journal/cardpictures.h"
#include "ui/journal/journalwindow.h"
#include "ui/journal/patternswindow.h"
#include "uifixture.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QXYSeries>

using namespace sorel;
using namespace sorel::testing;

namespace {

QStringList spoken(const WindowFixture &f)
{
    QStringList lines;
    for (const QString &entry : f.agents.log)
        if (entry.startsWith(QLatin1String("speak ")))
            lines << entry.mid(6);
    return lines;
}

void turn(WindowFixture &f, int slot)
{
    QTest::mouseClick(f.window->laidCards()[slot - 1], Qt::LeftButton, {}, QPoint(2, 2));
    // The small layout's card window would keep Mireva's buttons; the reading is the table's.
    if (CardWindow *cards = f.window->cardWindow())
        cards->close();
}

// Keeps readings of chosen cards in the journal, laid at noon on the given days.
void keepReadings(Journal &journal)
{
    const struct {
        QDate day;
        DeckMode deck;
        int spread;
        std::vector<int> cards;
    } readings[] = {
        {QDate(2026, 1, 10), DeckMode::FullDeck78, 5, {45, 59, 16}},
        {QDate(2026, 1, 20), DeckMode::FullDeck78, 5, {45, 73, 31}},
        {QDate(2026, 3, 5), DeckMode::MajorArcana22, 4, {16}},
    };
    for (const auto &r : readings) {
        JournalEntry entry;
        entry.laidAt = QDateTime(r.day, QTime(12, 0));
        entry.deckMode = r.deck;
        entry.spreadType = r.spread;
        for (int i = 0; i < 13; ++i) {
            entry.record.slotCard[i] = entry.record.drawnCards[i] =
                i < int(r.cards.size()) ? r.cards[i] : 60 + i;
            // The second position lies reversed.
            entry.record.slotOrientation[i] = i == 1 ? Orientation::Reversed : Orientation::Upright;
        }
        QVERIFY(journal.save(entry).id);
    }
}

} // namespace

class TestSummaryAndPatterns : public QObject {
    Q_OBJECT
  private slots:
    // "Mireva Sums Up" in the Audio Control menu of both layouts: offered from the second
    // turned card of a reading until it ends; she says the summary of the turned cards, the
    // large layout marks Music OFF and Mireva ON, and the journal shows the summary with the
    // reading.
    void sumUpFromTheMenu_data();
    void sumUpFromTheMenu();
    // The journal shows the chosen reading's cards as pictures in the order of the spread's
    // positions, reversed ones turned, at a size that follows the zoom.
    void journalShowsTheCards();
    // The Patterns button of the journal opens its charts and the tables of the same numbers
    // over the kept readings, for all of them or a chosen period, with letters that follow the
    // zoom.
    void patternsOfKeptReadings();
};

void TestSummaryAndPatterns::sumUpFromTheMenu_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("large") << true;
    QTest::newRow("small") << false;
}

void TestSummaryAndPatterns::sumUpFromTheMenu()
{
    QFETCH(bool, large);
    WindowFixture f(large);
    QAction *sumUp = f.window->action(QStringLiteral("Mireva_Sums_Up"));
    QVERIFY(sumUp);
    QVERIFY(!sumUp->isEnabled());
    f.window->action(QStringLiteral("Major_Minor_Arcane"))->trigger();
    control<QPushButton>(f.window.get(), "Command19")->click();
    QVERIFY(!sumUp->isEnabled());
    turn(f, 1);
    QVERIFY(!sumUp->isEnabled());
    turn(f, 4);
    QVERIFY(sumUp->isEnabled());

    // The journal, open with the reading chosen, shows the summary once it is given.
    f.window->openJournal();
    JournalWindow *journal = f.window->journalWindow();
    QVERIFY(journal);
    QVERIFY(!control<QPlainTextEdit>(journal, "JournalCards")
                 ->toPlainText()
                 .contains(QStringLiteral("Mireva sums up")));

    f.agents.log.clear();
    sumUp->trigger();
    const QStringList expected =
        summarizeReading(f.session().turnedCards(), DeckMode::FullDeck78, f.session().spread(),
                         Content::builtIn(), SummaryTexts::builtIn());
    QVERIFY(expected.size() >= 3);
    QCOMPARE(spoken(f), expected);
    if (large) {
        QVERIFY(f.window->action(QStringLiteral("Music_OFF"))->isChecked());
        QVERIFY(f.window->action(QStringLiteral("Mireva_ON"))->isChecked());
    }

    QVERIFY(control<QPlainTextEdit>(journal, "JournalCards")
                ->toPlainText()
                .endsWith(QStringLiteral("Mireva sums up: ") + expected.join(QLatin1Char(' '))));
    journal->close();

    f.session().endReading();
    QVERIFY(!sumUp->isEnabled());
}

void TestSummaryAndPatterns::journalShowsTheCards()
{
    WindowFixture f(true);
    for (int card : {16, 45, 59})
        f.drawPicture(card, Qt::red, Qt::blue);
    keepReadings(f.shell.journal());
    const QVector<JournalSummary> kept = f.shell.journal().list();
    QCOMPARE(kept.size(), 3);
    const qint64 january = kept[2].id; // the oldest: Five Cups, Five Swords reversed, Tower

    double width = 0;
    for (double zoom : {1.0, 2.0}) {
        JournalWindow journal(f.shell.journal(), true, {}, nullptr, {}, Geometry(96, zoom));
        journal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&journal));
        QVERIFY(journal.selectReading(january));
        CardPictures *pictures = journal.cardPictures();
        QVERIFY(pictures->isVisible());
        QStringList shown;
        for (const CardPictures::Shown &card : pictures->shown())
            shown << QStringLiteral("%1:%2%3").arg(card.slot).arg(card.card).arg(
                card.reversed ? QStringLiteral("r") : QString());
        QCOMPARE(shown, (QStringList{"1:45", "2:59r", "3:16"}));
        QVERIFY(pictures->accessibleDescription().contains(
            QStringLiteral("2nd: Five Swords, reversed")));
        if (zoom == 1.0)
            width = pictures->cardSize().width();
        else
            QCOMPARE(pictures->cardSize().width(), qRound(2 * width));

        // The first card stands upright, red above blue; the second upside down.
        const QImage shot = pictures->grab().toImage();
        const auto colourAt = [&](int index) {
            const QRect at = pictures->pictureRect(index);
            return shot.pixelColor(at.center().x(), at.top() + at.height() / 4);
        };
        QVERIFY2(colourAt(0).red() > 180 && colourAt(0).blue() < 90,
                 qPrintable(colourAt(0).name()));
        QVERIFY2(colourAt(1).blue() > 180 && colourAt(1).red() < 90,
                 qPrintable(colourAt(1).name()));

        // In a narrow window the cards wrap into rows, and in a short one they shrink: every
        // card and its number whole.
        const auto allWhole = [&] {
            const int number = pictures->fontMetrics().height();
            for (int i = 0; i < 3; ++i)
                if (!pictures->rect().contains(pictures->pictureRect(i).adjusted(0, 0, 0, number)))
                    return false;
            return true;
        };
        journal.resize(journal.minimumSizeHint().width(), journal.height());
        QTRY_VERIFY(allWhole());
        QVERIFY(zoom == 1.0 || pictures->pictureRect(2).top() > pictures->pictureRect(0).bottom());
        journal.resize(journal.minimumSizeHint());
        QTRY_VERIFY(allWhole());
    }
}

void TestSummaryAndPatterns::patternsOfKeptReadings()
{
    WindowFixture f(true);
    keepReadings(f.shell.journal());
    f.window->openJournal();
    JournalWindow *journal = f.window->journalWindow();
    QVERIFY(journal);
    control<QPushButton>(journal, "JournalPatterns")->click();
    PatternsWindow *patterns = journal->patternsWindow();
    QVERIFY(patterns);
    QVERIFY(QTest::qWaitForWindowExposed(patterns));
    QCOMPARE(patterns->patterns().readings, 3);
    QCOMPARE(patterns->patterns().cards, 7);

    // The charts: the cards above chance, the readings of each month, the shares over time.
    const QList<QChartView *> charts = patterns->charts();
    QCOMPARE(charts.size(), 4);
    auto bars = [](QChartView *view) {
        return static_cast<QAbstractBarSeries *>(view->chart()->series().first())->barSets();
    };
    // Five cards came more often than chance gives; Five Cups and The Tower, twice, at the top.
    const QList<QBarSet *> returning = bars(charts[0]);
    QCOMPARE(returning.size(), 2);
    QCOMPARE(returning[0]->count(), 5);
    QCOMPARE(returning[0]->at(returning[0]->count() - 1), 2.0);
    QCOMPARE(returning[0]->at(returning[0]->count() - 2), 2.0);
    // January, February (none), March.
    const QList<QBarSet *> perMonth = bars(charts[1]);
    QCOMPARE(perMonth[0]->count(), 3);
    QCOMPARE(perMonth[0]->at(0), 2.0);
    QCOMPARE(perMonth[0]->at(1), 0.0);
    QCOMPARE(perMonth[0]->at(2), 1.0);
    // Five lines of shares and two of chance; March was read with 22 cards only.
    QCOMPARE(charts[2]->chart()->series().size(), 7);
    const auto *major = static_cast<QXYSeries *>(charts[2]->chart()->series().first());
    QCOMPARE(major->count(), 1);
    QCOMPARE(major->at(0).y(), 100.0 / 6);
    const auto *reversed = static_cast<QXYSeries *>(charts[3]->chart()->series().first());
    QCOMPARE(reversed->count(), 2);
    QCOMPARE(reversed->at(0).y(), 100.0 / 3);
    QCOMPARE(reversed->at(1).y(), 0.0);

    // The same numbers for screen readers.
    const QAbstractItemModel *cards = patterns->cardTable()->model();
    QCOMPARE(cards->rowCount(), 78);
    QCOMPARE(cards->index(44, 0).data().toString(), QStringLiteral("45 - Five Cups"));
    QCOMPARE(cards->index(44, 1).data().toString(), QStringLiteral("2"));
    QCOMPARE(cards->index(15, 1).data().toString(), QStringLiteral("2"));
    const QAbstractItemModel *months = patterns->monthTable()->model();
    QCOMPARE(months->rowCount(), 3);
    QCOMPARE(months->index(0, 1).data().toString(), QStringLiteral("2"));
    QCOMPARE(months->index(0, 3).data().toString(), QStringLiteral("33%"));
    QVERIFY(!patterns->cardTable()->accessibleName().isEmpty());

    // A chosen period: March alone.
    patterns->choosePeriod(PatternsWindow::Period::Chosen, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(patterns->patterns().readings, 1);
    QCOMPARE(months->rowCount(), 1);
    // Relative periods count back from the day set as today.
    patterns->setToday(QDate(2026, 3, 20));
    patterns->choosePeriod(PatternsWindow::Period::LastThreeMonths);
    QCOMPARE(patterns->patterns().readings, 3);
    patterns->setToday(QDate(2026, 4, 20));
    QCOMPARE(patterns->patterns().readings, 1);
    patterns->choosePeriod(PatternsWindow::Period::All);
    QCOMPARE(patterns->patterns().readings, 3);
    // A reading laid while the window is open counts at once; a search in the journal changes
    // nothing it shows.
    control<QPushButton>(f.window.get(), "Command19")->click();
    QCOMPARE(patterns->patterns().readings, 4);
    const QChart *shown = charts[1]->chart();
    control<QLineEdit>(journal, "JournalSearch")->setText(QStringLiteral("no such question"));
    QVERIFY(charts[1]->chart() == shown);

    // The letters follow the zoom.
    PatternsWindow zoomed(f.shell.journal(), Geometry(96, 2.0));
    PatternsWindow plain(f.shell.journal(), Geometry(96, 1.0));
    QCOMPARE(zoomed.font().pointSizeF(), 2 * plain.font().pointSizeF());
    QCOMPARE(zoomed.charts()[0]->chart()->titleFont().pointSizeF(),
             2 * plain.charts()[0]->chart()->titleFont().pointSizeF());
}

QTEST_MAIN(TestSummaryAndPatterns)
#include "tst_patterns.moc"
