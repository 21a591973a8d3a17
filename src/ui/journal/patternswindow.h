#pragma once

#include "core/geometry.h"
#include "core/journalpatterns.h"

#include <QDate>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace sorel {

class Content;
class Journal;

// The journal as a picture: over all kept readings or a chosen period, how often each card has
// come up against what chance would give (the cards that keep returning), the share of the
// Major Arcana and of each suit over time, the share of reversed cards, and the readings of
// each month, as charts; and the same numbers as tables, which screen readers read. Letters and
// sizes follow the program's zoom.
class PatternsWindow : public QWidget {
    Q_OBJECT
  public:
    enum class Period { All, LastTwelveMonths, LastThreeMonths, ThisYear, Chosen };

    PatternsWindow(const Journal &journal, const Geometry &geometry, QWidget *parent = nullptr);
    ~PatternsWindow() override;

    // The day the relative periods count back from; today unless set.
    void setToday(const QDate &today);
    // Chooses the period and reads the journal for it; `from` and `to` are used by Chosen.
    void choosePeriod(Period period, const QDate &from = QDate(), const QDate &to = QDate());
    // Reads the journal again for the period chosen.
    void refresh();

    const JournalPatterns &patterns() const { return m_patterns; }
    // The charts in the order they stand, and the two tables.
    QList<QChartView *> charts() const;
    QTableView *cardTable() const { return m_cardTable; }
    QTableView *monthTable() const { return m_monthTable; }
    QTabWidget *pages() const { return m_pages; }

    // How many cards the chart of returning cards shows at most; fewer where it is too low
    // for their names.
    static constexpr int kReturningShown = 10;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape closes the window, as it closes the journal.
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void periodChanged();
    void showPatterns();
    void fillTables();
    QChart *newChart(const QString &title) const;
    void showReturningCards();
    int returningThatFit() const;
    void showReadingsPerMonth();
    void showSuitShares();
    void showReversedShare();
    // The month axis shared by the charts over time.
    void addMonthAxis(QChart *chart) const;
    void addPercentAxis(QChart *chart) const;

    const Journal &m_journal;
    const Content &m_content;
    const Geometry m_geometry;
    QDate m_today;
    Period m_period = Period::All;
    JournalPatterns m_patterns;
    int m_returningShown = kReturningShown;

    QComboBox *m_periodChoice = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_figures = nullptr;
    QTabWidget *m_pages = nullptr;
    QChartView *m_returning = nullptr;
    QChartView *m_perMonth = nullptr;
    QChartView *m_suits = nullptr;
    QChartView *m_reversed = nullptr;
    QTableView *m_cardTable = nullptr;
    QTableView *m_monthTable = nullptr;
    QStandardItemModel *m_cardModel = nullptr;
    QStandardItemModel *m_monthModel = nullptr;
};

} // namespace sorel
