/*
 * Turns the kept readings into four charts and two sortable tables for a chosen period. The period
 * box and the two date edits all lead to periodChanged, which enables the dates only for Chosen
 * and calls refresh. refresh turns the period into a from/to range counted back from m_today, asks
 * journalPatterns for the figures and hands them to showPatterns, which rewrites the summary line,
 * rebuilds every chart and refills both tables from m_patterns alone. Each chart is made afresh
 * and swapped into its view by showChart, which deletes the chart it replaces. The chart of
 * returning cards is also rebuilt when its view is resized, so that the number of cards it names
 * fits its height.
 */
#include "ui/journal/patternswindow.h"

#include "core/content.h"
#include "core/journal.h"
#include "widgets/controls.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace sorel {

namespace {

// The window's size in the design, in twips, on a screen that has room for it.
constexpr double kWidthTwips = 14400;
constexpr double kHeightTwips = 10080;
// The most month labels an axis shows; between them the months go unnamed.
constexpr int kMonthLabels = 6;
// The months between two labels: each label starts a quarter, a half year or a year.
constexpr int kMonthSteps[] = {1, 2, 3, 6, 12, 24, 60, 120};

// The colours of the suits' own cards (their robes), and the Major Arcana's gold.
const QColor kMajorColour(0x8a, 0x6d, 0x1f);
// showSuitShares indexes this array by a Suit's value, so it must hold one colour for each suit,
// in the order of Suit's values; index 1 also colours the bars of times laid, and index 0 the line
// of reversed cards.
const QColor kSuitColours[] = {QColor(0xb8, 0x41, 0x2c), QColor(0x2f, 0x5f, 0x95),
                               QColor(0x5d, 0x73, 0x91), QColor(0x4f, 0x7a, 0x33)};
// Grey, shared by the dashed chance lines and the bars of what chance would give, so the two read
// as the same idea.
const QColor kChanceColour(0x80, 0x80, 0x80);

// Pentacles is not returned inside the switch; it falls through to the return after it, so any
// value the switch does not match is also named Pentacles.
QString suitName(Suit suit)
{
    switch (suit) {
    case Suit::Batons:
        return PatternsWindow::tr("Batons");
    case Suit::Cups:
        return PatternsWindow::tr("Cups");
    case Suit::Swords:
        return PatternsWindow::tr("Swords");
    case Suit::Pentacles:
        break;
    }
    return PatternsWindow::tr("Pentacles");
}

// The share is already a percent, not a fraction, and is rounded to a whole number: 33.6 shows as
// "34%".
QString percentText(double share)
{
    return PatternsWindow::tr("%1%").arg(share, 0, 'f', 0);
}

// A table cell that shows `text` and sorts by `value`; figures stand at the right.
QStandardItem *cell(const QString &text, double value, bool figure = true)
{
    auto *item = new QStandardItem(text);
    // The proxy made by newTable sorts by Qt::UserRole, so a column of figures sorts by the number
    // rather than by its text, putting 9 before 10.
    item->setData(value, Qt::UserRole);
    item->setEditable(false);
    if (figure)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem *count(int value)
{
    // The text follows the user's locale, with group separators where it uses them, while the cell
    // still sorts by the plain integer.
    return cell(QLocale().toString(value), value);
}

// A dashed line across the months at the share chance gives; the title says what it is, the
// legend leaves it out.
void addChanceLine(QChart *chart, const QString &name, double share, int months)
{
    // Both ends lie half a slot outside the first and last month, the same range addMonthAxis
    // gives its axis, so the line spans every month from edge to edge; with no months it still
    // spans one slot. Callers add it before addMonthAxis and addPercentAxis, which attach only the
    // series already in the chart.
    auto *line = new QLineSeries;
    line->setName(name);
    QPen pen(kChanceColour);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    line->append(-0.5, share);
    line->append(std::max(months, 1) - 0.5, share);
    chart->addSeries(line);
    // Hidden after addSeries, because the markers exist only once the series is in the chart.
    for (QLegendMarker *marker : chart->legend()->markers(line))
        marker->setVisible(false);
}

// Replaces the chart a view shows; the view does not delete the one it showed.
void showChart(QChartView *view, QChart *chart)
{
    // The new chart is set before the old one is deleted, so the view never points at a deleted
    // chart; whatever the view held first is deleted on the first call too.
    QChart *old = view->chart();
    view->setChart(chart);
    // A chart is a picture to assistive tools, so its title becomes the view's accessible name.
    view->setAccessibleName(chart->title());
    delete old;
}

QTableView *newTable(QAbstractItemModel *model, const QString &name, const QString &description)
{
    // The proxy is a child of the model and lives as long as it does; it sorts by the UserRole
    // values that cell stores.
    auto *proxy = new QSortFilterProxyModel(model);
    proxy->setSourceModel(model);
    proxy->setSortRole(Qt::UserRole);
    auto *table = new QTableView;
    table->setModel(proxy);
    table->setSortingEnabled(true);
    // Column -1 shows the rows in the model's own order until a header is clicked: cards as
    // cardCounts lists them, months as months lists them.
    table->sortByColumn(-1, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    table->setAccessibleName(name);
    table->setAccessibleDescription(description);
    return table;
}

} // namespace

// m_today is read once here; the relative periods count back from it until setToday changes it,
// even if the window stays open past midnight.
PatternsWindow::PatternsWindow(const Journal &journal, const Geometry &geometry, QWidget *parent)
    : QWidget(parent, Qt::Window), m_journal(journal), m_content(Content::builtIn()),
      m_geometry(geometry), m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("JournalPatterns"));
    setWindowTitle(tr("Reading Patterns"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(tr("How the cards have fallen over the readings you kept"));
    // Closing deletes the window, so anyone holding it must hold it through a guarded pointer, as
    // the journal window's QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    // Every letter of the window grows and shrinks with the program's zoom.
    setFont(designFont(m_geometry, FontRole::Sans, 8.25));

    m_periodChoice = new QComboBox;
    m_periodChoice->setObjectName(QStringLiteral("PatternsPeriod"));
    // Each item carries its Period as an int, and periodChanged reads it back through currentData,
    // so the items' order and the enum's order need not match.
    m_periodChoice->addItem(tr("All readings"), int(Period::All));
    m_periodChoice->addItem(tr("The last twelve months"), int(Period::LastTwelveMonths));
    m_periodChoice->addItem(tr("The last three months"), int(Period::LastThreeMonths));
    m_periodChoice->addItem(tr("This year"), int(Period::ThisYear));
    m_periodChoice->addItem(tr("From one date to another"), int(Period::Chosen));
    m_periodChoice->setAccessibleName(tr("Period"));
    auto *periodLabel = new QLabel(tr("&Period:"));
    periodLabel->setBuddy(m_periodChoice);
    // The From date starts a month before today and the To date at today; they count only while
    // the Chosen period is picked.
    m_from = new QDateEdit(m_today.addMonths(-1));
    m_from->setObjectName(QStringLiteral("PatternsFrom"));
    m_from->setCalendarPopup(true);
    m_from->setAccessibleName(tr("From"));
    m_to = new QDateEdit(m_today);
    m_to->setObjectName(QStringLiteral("PatternsTo"));
    m_to->setCalendarPopup(true);
    m_to->setAccessibleName(tr("To"));
    auto *fromLabel = new QLabel(tr("&From:"));
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(tr("&To:"));
    toLabel->setBuddy(m_to);
    auto *periodRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{periodLabel, m_periodChoice, fromLabel,
                                                       m_from, toLabel, m_to})
        periodRow->addWidget(w);
    periodRow->addStretch();

    m_figures = new QLabel;
    m_figures->setObjectName(QStringLiteral("PatternsFigures"));
    m_figures->setWordWrap(true);

    m_returning = new QChartView;
    m_returning->setObjectName(QStringLiteral("ReturningCardsChart"));
    // It names as many cards as its height has room for.
    m_returning->installEventFilter(this);
    m_perMonth = new QChartView;
    m_perMonth->setObjectName(QStringLiteral("ReadingsPerMonthChart"));
    m_suits = new QChartView;
    m_suits->setObjectName(QStringLiteral("SuitSharesChart"));
    m_reversed = new QChartView;
    m_reversed->setObjectName(QStringLiteral("ReversedShareChart"));
    auto *chartPage = new QWidget;
    auto *grid = new QGridLayout(chartPage);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_returning, 0, 0);
    grid->addWidget(m_perMonth, 0, 1);
    grid->addWidget(m_suits, 1, 0);
    grid->addWidget(m_reversed, 1, 1);
    auto *chanceNote = new QLabel(tr("The dashed lines show what chance would give."));
    grid->addWidget(chanceNote, 2, 0, 1, 2);
    for (QChartView *view : charts()) {
        view->setRenderHint(QPainter::Antialiasing);
        // The least size is given in design twips, so it grows and shrinks with the zoom; below it
        // the scroll area scrolls.
        view->setMinimumSize(m_geometry.twipsToPixels(4200), m_geometry.twipsToPixels(3000));
        // The charts are pictures; their numbers are read from the tables.
        view->setFocusPolicy(Qt::NoFocus);
    }

    m_cardModel = new QStandardItemModel(this);
    m_monthModel = new QStandardItemModel(this);
    // Both models are children of the window; fillTables clears and refills them rather than
    // replacing them, so the tables keep their proxies.
    m_cardTable = newTable(m_cardModel, tr("Cards against chance"),
                           tr("Each card: how often it was laid, what chance would give, how many "
                              "times that it came, and how often it lay reversed"));
    m_cardTable->setObjectName(QStringLiteral("PatternsCardTable"));
    m_monthTable = newTable(m_monthModel, tr("Months"),
                            tr("Each month: readings, cards laid, the share reversed, and the "
                               "shares of the Major Arcana and the suits in readings with 78 "
                               "cards"));
    m_monthTable->setObjectName(QStringLiteral("PatternsMonthTable"));
    auto *tablePage = new QWidget;
    auto *tables = new QVBoxLayout(tablePage);
    tables->setContentsMargins(0, 0, 0, 0);
    auto *cardsLabel = new QLabel(tr("&Cards against chance"));
    cardsLabel->setBuddy(m_cardTable);
    auto *monthsLabel = new QLabel(tr("&Months"));
    monthsLabel->setBuddy(m_monthTable);
    tables->addWidget(cardsLabel);
    // Of the height left over, the card table gets three parts and the month table two.
    tables->addWidget(m_cardTable, 3);
    tables->addWidget(monthsLabel);
    tables->addWidget(m_monthTable, 2);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PatternsPages"));
    // On a small screen the charts keep a size they can be read at and scroll.
    auto *chartScroll = new QScrollArea;
    chartScroll->setWidget(chartPage);
    chartScroll->setWidgetResizable(true);
    chartScroll->setFrameShape(QFrame::NoFrame);
    m_pages->addTab(chartScroll, tr("C&harts"));
    m_pages->addTab(tablePage, tr("&Numbers"));

    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("ClosePatterns"));
    close->setAccessibleDescription(tr("Close the reading patterns"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(periodRow);
    layout->addWidget(m_figures);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // All three signals lead to periodChanged; choosePeriod blocks them while it sets all three,
    // then calls it once.
    connect(m_periodChoice, &QComboBox::currentIndexChanged, this, &PatternsWindow::periodChanged);
    connect(m_from, &QDateEdit::dateChanged, this, &PatternsWindow::periodChanged);
    connect(m_to, &QDateEdit::dateChanged, this, &PatternsWindow::periodChanged);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // As large as the design gives, on a screen with room for it.
    placeWholeOnScreen(
        this, QSize(m_geometry.twipsToPixels(kWidthTwips), m_geometry.twipsToPixels(kHeightTwips)));
    // The journal is read once before the window is first shown. The period box starts at its
    // first item, so this reads All.
    periodChanged();
}

PatternsWindow::~PatternsWindow() = default;

QList<QChartView *> PatternsWindow::charts() const
{
    // The order the grid places them in: top left, top right, bottom left, bottom right.
    return {m_returning, m_perMonth, m_suits, m_reversed};
}

void PatternsWindow::setToday(const QDate &today)
{
    m_today = today;
    // The period chosen stays, but the relative ones are counted again from the new day.
    refresh();
}

void PatternsWindow::choosePeriod(Period period, const QDate &from, const QDate &to)
{
    // The choice and the dates are shown first, then read once.
    const QSignalBlocker choiceBlock(m_periodChoice);
    const QSignalBlocker fromBlock(m_from);
    const QSignalBlocker toBlock(m_to);
    m_periodChoice->setCurrentIndex(m_periodChoice->findData(int(period)));
    // An invalid date leaves that edit's date as it was.
    if (from.isValid())
        m_from->setDate(from);
    if (to.isValid())
        m_to->setDate(to);
    // Called by hand because the blockers kept all three signals from calling it; this way the
    // journal is read once, not up to three times.
    periodChanged();
}

void PatternsWindow::periodChanged()
{
    m_period = Period(m_periodChoice->currentData().toInt());
    const bool chosen = m_period == Period::Chosen;
    m_from->setEnabled(chosen);
    m_to->setEnabled(chosen);
    refresh();
}

void PatternsWindow::refresh()
{
    // The relative periods start on the first of a month, so they cover whole months back to the
    // start of their first.
    const QDate thisMonth(m_today.year(), m_today.month(), 1);
    QDate from;
    QDate to;
    switch (m_period) {
    // All leaves both dates null, which is how the whole journal is asked for.
    case Period::All:
        break;
    case Period::LastTwelveMonths:
        // Eleven months back from the first of this month gives twelve calendar months counting
        // this one: in May the period starts on the first of the previous June.
        from = thisMonth.addMonths(-11);
        to = m_today;
        break;
    case Period::LastThreeMonths:
        // Two months back makes three with this one: in May the period starts on the first of
        // March.
        from = thisMonth.addMonths(-2);
        to = m_today;
        break;
    case Period::ThisYear:
        from = QDate(m_today.year(), 1, 1);
        to = m_today;
        break;
    case Period::Chosen:
        // Taking the smaller and the larger date means a From later than To swaps them instead of
        // giving an empty period.
        from = std::min(m_from->date(), m_to->date());
        to = std::max(m_from->date(), m_to->date());
        break;
    }
    // Everything shown below is read from m_patterns alone; nothing else reads the journal.
    m_patterns = journalPatterns(m_journal, m_content, from, to);
    showPatterns();
}

void PatternsWindow::showPatterns()
{
    // When the journal is closed the line gives the journal's own problem; the charts and tables
    // are still rebuilt from m_patterns.
    if (!m_journal.isOpen())
        m_figures->setText(tr("The reading journal is not available: %1").arg(m_journal.problem()));
    else if (m_patterns.readings == 0)
        m_figures->setText(tr("No readings were kept in this period."));
    else
        m_figures->setText(tr("Readings: %1    Cards laid: %2    Reversed: %3")
                               .arg(m_patterns.readings)
                               .arg(m_patterns.cards)
                               .arg(percentText(m_patterns.reversedShare())));
    // The label's text becomes its accessible name, so a screen reader speaks the figures
    // themselves.
    m_figures->setAccessibleName(m_figures->text());
    showReturningCards();
    showReadingsPerMonth();
    showSuitShares();
    showReversedShare();
    fillTables();
}

QChart *PatternsWindow::newChart(const QString &title) const
{
    // Every refresh builds new charts, and with no animation each appears at once in its final
    // state.
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(designFont(m_geometry, FontRole::Sans, 9.75, true));
    chart->legend()->setFont(designFont(m_geometry, FontRole::Sans, 8.25));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

void PatternsWindow::addMonthAxis(QChart *chart) const
{
    // One category slot to a month, the slot's index being the month's place in m_patterns.months;
    // both line charts and the bar chart plot by that index.
    auto *axis = new QCategoryAxis;
    axis->setLabelsFont(designFont(m_geometry, FontRole::Sans, 8.25));
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int months = static_cast<int>(m_patterns.months.size());
    axis->setRange(-0.5, std::max(months, 1) - 0.5);
    axis->setStartValue(-0.5);
    // When no step keeps the labels to six, the largest step in the table is used.
    int step = kMonthSteps[std::size(kMonthSteps) - 1];
    // The smallest step whose label count, months divided by the step rounded up, is at most six:
    // 30 months give 30, 15 and 10 for steps 1, 2 and 3, then 5 for step 6, so 6 is used.
    for (int candidate : kMonthSteps) {
        if ((months + candidate - 1) / candidate <= kMonthLabels) {
            step = candidate;
            break;
        }
    }
    for (int k = 0; k < months; ++k) {
        const QDate month = m_patterns.months[k].month;
        // Below a year a label stands on calendar months whose number less one divides by the
        // step, so step 6 labels January and July; from a year up only Januaries are labelled, of
        // years that divide by the step in years, every second year for 24.
        if (step < 12 && (month.month() - 1) % step == 0)
            axis->append(QLocale().toString(month, QStringLiteral("MMM yy")), k);
        else if (step >= 12 && month.month() == 1 && month.year() % (step / 12) == 0)
            axis->append(QString::number(month.year()), k);
    }
    axis->setGridLineVisible(false);
    chart->addAxis(axis, Qt::AlignBottom);
    // Only series already in the chart are attached, so callers add every series before this.
    for (QAbstractSeries *series : chart->series())
        series->attachAxis(axis);
}

void PatternsWindow::addPercentAxis(QChart *chart) const
{
    auto *axis = new QValueAxis;
    axis->setLabelsFont(designFont(m_geometry, FontRole::Sans, 8.25));
    // Always 0 to 100 with six ticks, a label every 20 percent, so charts of shares can be
    // compared at a glance.
    axis->setRange(0, 100);
    axis->setTickCount(6);
    axis->setLabelFormat(QStringLiteral("%.0f%%"));
    chart->addAxis(axis, Qt::AlignLeft);
    for (QAbstractSeries *series : chart->series())
        series->attachAxis(axis);
}

void PatternsWindow::showReturningCards()
{
    QChart *chart = newChart(tr("Cards that keep returning"));
    // Kept so eventFilter can tell whether a resize changes how many cards fit.
    m_returningShown = returningThatFit();
    const std::vector<CardPattern> returning = m_patterns.returning(m_returningShown);
    auto *laid = new QBarSet(tr("Times laid"));
    auto *chance = new QBarSet(tr("Chance would give"));
    laid->setColor(kSuitColours[1]);
    chance->setColor(kChanceColour);
    QStringList names;
    // Bars run from the bottom up: the card furthest above chance stands at the top.
    double most = 1;
    for (auto it = returning.rbegin(); it != returning.rend(); ++it) {
        const Card *card = m_content.card(it->card);
        // A card missing from the content is named by its number.
        names << (card ? card->name : QString::number(it->card));
        *laid << it->laid;
        *chance << it->expected;
        most = std::max(most, double(it->laid));
    }
    auto *series = new QHorizontalBarSeries;
    series->append(laid);
    series->append(chance);
    chart->addSeries(series);
    auto *cards = new QBarCategoryAxis;
    cards->setLabelsFont(designFont(m_geometry, FontRole::Sans, 8.25));
    // With no cards the axis still needs a category, so it gets a single label saying none are
    // above chance.
    cards->append(names.isEmpty() ? QStringList{tr("None above chance")} : names);
    // The names are the chart's point; the bars give way to them.
    cards->setTruncateLabels(false);
    chart->addAxis(cards, Qt::AlignLeft);
    series->attachAxis(cards);
    auto *times = new QValueAxis;
    times->setLabelsFont(designFont(m_geometry, FontRole::Sans, 8.25));
    times->setRange(0, most);
    times->setLabelFormat(QStringLiteral("%.0f"));
    // Widens the range to round tick values, so the longest bar may stop short of the axis's end.
    times->applyNiceNumbers();
    chart->addAxis(times, Qt::AlignBottom);
    series->attachAxis(times);
    showChart(m_returning, chart);
}

// Example with a 20-pixel line: a 400-pixel view leaves 300 pixels, and 300 times 3 over 80 is 11,
// held to 10; a 200-pixel view gives 100 times 3 over 80, which is 3. It never asks for fewer than
// three, however low the view.
int PatternsWindow::returningThatFit() const
{
    // A line for the title, the legend and the axis each, and a margin; then a card's name to
    // every line and a third.
    const int line = QFontMetrics(designFont(m_geometry, FontRole::Sans, 9.75)).height();
    const int room = m_returning->height() - 5 * line;
    return std::clamp(room * 3 / (4 * line), 3, kReturningShown);
}

bool PatternsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Rebuilds only when the count that fits changes, not on every resize; the event then goes on
    // to the view as usual.
    if (watched == m_returning && event->type() == QEvent::Resize &&
        returningThatFit() != m_returningShown)
        showReturningCards();
    return QWidget::eventFilter(watched, event);
}

void PatternsWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Escape pressed alone closes; with a modifier it goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PatternsWindow::showReadingsPerMonth()
{
    QChart *chart = newChart(tr("Readings each month"));
    auto *readings = new QBarSet(tr("Readings"));
    readings->setColor(kMajorColour);
    // Starts at 1 so a period with no readings still gets an axis with a range.
    int most = 1;
    for (const MonthPattern &month : m_patterns.months) {
        *readings << month.readings;
        most = std::max(most, month.readings);
    }
    auto *series = new QBarSeries;
    series->append(readings);
    // Each bar fills 80 percent of its month's slot, leaving gaps between months.
    series->setBarWidth(0.8);
    chart->addSeries(series);
    // A single set needs no legend; the title names it.
    chart->legend()->hide();
    addMonthAxis(chart);
    auto *count = new QValueAxis;
    count->setLabelsFont(designFont(m_geometry, FontRole::Sans, 8.25));
    count->setRange(0, most);
    count->setLabelFormat(QStringLiteral("%.0f"));
    count->applyNiceNumbers();
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(count);
    showChart(m_perMonth, chart);
}

void PatternsWindow::showSuitShares()
{
    QChart *chart = newChart(tr("Major Arcana and suits, 78-card readings"));
    const int months = static_cast<int>(m_patterns.months.size());
    auto *major = new QLineSeries;
    // The legend's short word for them, where five names share one line.
    major->setName(tr("Majors"));
    major->setColor(kMajorColour);
    std::vector<QLineSeries *> suits;
    // The suit lines are made in kSuits's order but indexed by suit value.
    for (Suit suit : kSuits) {
        auto *line = new QLineSeries;
        line->setName(suitName(suit));
        line->setColor(kSuitColours[static_cast<std::size_t>(suit)]);
        suits.push_back(line);
    }
    for (int k = 0; k < months; ++k) {
        const MonthPattern &month = m_patterns.months[k];
        // A month without readings of the full deck has no shares; its line passes over it.
        if (month.fullDeckCards == 0)
            continue;
        major->append(k, month.majorShare());
        for (Suit suit : kSuits)
            suits[static_cast<std::size_t>(suit)]->append(k, month.suitShare(suit));
    }
    // The Major Arcana goes first in the chart and its legend only after the loop above has
    // indexed the suits; inserting it earlier would shift every suit's index by one.
    suits.insert(suits.begin(), major);
    for (QLineSeries *line : suits) {
        // A single month is a point, not yet a line.
        line->setPointsVisible(true);
        chart->addSeries(line);
    }
    // The Major Arcana's share of the whole deck as a percent; the suits' line splits the rest of
    // the deck evenly over kSuits.
    addChanceLine(chart, tr("Chance, Major Arcana"), 100.0 * kMajorArcanaCards / kDeckCards,
                  months);
    addChanceLine(chart, tr("Chance, each suit"),
                  100.0 * (kDeckCards - kMajorArcanaCards) / kSuits.size() / kDeckCards, months);
    addMonthAxis(chart);
    addPercentAxis(chart);
    showChart(m_suits, chart);
}

void PatternsWindow::showReversedShare()
{
    QChart *chart = newChart(tr("Reversed cards"));
    const int months = static_cast<int>(m_patterns.months.size());
    auto *reversed = new QLineSeries;
    reversed->setName(tr("Reversed"));
    reversed->setColor(kSuitColours[0]);
    reversed->setPointsVisible(true);
    // A month with no cards laid has no share and no point; the line joins the months on either
    // side of it.
    for (int k = 0; k < months; ++k)
        if (m_patterns.months[k].cards > 0)
            reversed->append(k, m_patterns.months[k].reversedShare());
    chart->addSeries(reversed);
    // A card is as likely upright as reversed, so chance gives half.
    addChanceLine(chart, tr("Chance"), 50, months);
    chart->legend()->hide();
    addMonthAxis(chart);
    addPercentAxis(chart);
    showChart(m_reversed, chart);
}

void PatternsWindow::fillTables()
{
    // clear also drops the header labels, so they are set again on each fill.
    m_cardModel->clear();
    m_cardModel->setHorizontalHeaderLabels({tr("Card"), tr("Times laid"), tr("Chance would give"),
                                            tr("Against chance"), tr("Reversed")});
    for (const CardPattern &card : m_patterns.cardCounts) {
        const Card *known = m_content.card(card.card);
        m_cardModel->appendRow(
            {cell(known ? known->label() : QString::number(card.card), card.card, false),
             count(card.laid), cell(QLocale().toString(card.expected, 'f', 1), card.expected),
             cell(card.expected > 0 ? tr("%1 times").arg(QLocale().toString(card.ratio(), 'f', 2))
                                    : QString(),
                  card.ratio()),
             count(card.reversed)});
    }
    m_monthModel->clear();
    QStringList headers{tr("Month"), tr("Readings"), tr("Cards laid"), tr("Reversed"),
                        tr("Major Arcana")};
    for (Suit suit : kSuits)
        headers << suitName(suit);
    m_monthModel->setHorizontalHeaderLabels(headers);
    for (const MonthPattern &month : m_patterns.months) {
        QList<QStandardItem *> row{
            cell(QLocale().toString(month.month, QStringLiteral("MMMM yyyy")),
                 month.month.toJulianDay(), false),
            count(month.readings), count(month.cards),
            cell(month.cards > 0 ? percentText(month.reversedShare()) : QString(),
                 month.reversedShare())};
        // Without readings of the full deck the share cells are blank, though they still carry
        // their value to sort by.
        const bool fullDeck = month.fullDeckCards > 0;
        row << cell(fullDeck ? percentText(month.majorShare()) : QString(), month.majorShare());
        for (Suit suit : kSuits)
            row << cell(fullDeck ? percentText(month.suitShare(suit)) : QString(),
                        month.suitShare(suit));
        m_monthModel->appendRow(row);
    }
    for (QTableView *table : {m_cardTable, m_monthTable}) {
        // A line of the window's letters to each row, however far they are zoomed.
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Rows are fixed at the font's line plus 6 pixels, so their height follows the zoom.
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        // Widths are fitted after the rows are in, so they match this fill's longest texts.
        table->resizeColumnsToContents();
    }
}

} // namespace sorel
