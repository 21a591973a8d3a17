/*
 * Paints the cards of one journal reading as small pictures in rows, each with its slot number
 * beneath. It also names every position and card in a tooltip and in the accessible description.
 * Size hints, painting and tooltip hit-testing all use the same column and rectangle arithmetic,
 * so a card is found exactly where it is drawn.
 */
#include "ui/journal/cardpictures.h"

#include "core/content.h"
#include "core/reading.h"
#include "widgets/controls.h"
#include "widgets/picturefile.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace sorel {

namespace {

// The design's card picture, 176 x 250 pixels; shown here at a little under a quarter.
constexpr double kCardWidthTwips = 600;
// This is height over width: a card 40 pixels wide is qRound(40 × 250 / 176) = 57 pixels high.
constexpr double kCardShape = 250.0 / 176.0;
constexpr double kGapTwips = 90;

} // namespace

CardPictures::CardPictures(const Geometry &geometry, QWidget *parent) : QWidget(parent)
{
    const int width = geometry.twipsToPixels(kCardWidthTwips);
    m_cardSize = QSize(width, qRound(width * kCardShape));
    m_gap = geometry.twipsToPixels(kGapTwips);
    setFont(designFont(geometry, FontRole::Sans, 8.25));
    // One line of the label font sets the height of the band under each card that holds its slot
    // number.
    m_labelHeight = fontMetrics().height();
    // As high as its rows of cards need at the width it is given, never squeezed.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(tr("Card pictures"));
}

void CardPictures::showReading(const JournalEntry &entry, const Content &content)
{
    m_shown.clear();
    m_names.clear();
    QStringList told;
    if (const Spread *spread = content.spread(entry.spreadType)) {
        // Slots are numbered from 1, while the record's arrays are indexed from 0. An unknown
        // spread type leaves the widget empty.
        for (int slot = 1; slot <= spread->cards; ++slot) {
            const int card = entry.record.slotCard[slot - 1];
            const bool reversed = entry.record.slotOrientation[slot - 1] == Orientation::Reversed;
            m_shown.push_back({slot, card, reversed});
            const Card *known = content.card(card);
            QString name = known ? known->name : QString::number(card);
            if (reversed)
                name = tr("%1, reversed").arg(name);
            // m_names stays index for index with m_shown, and the tooltip depends on that.
            m_names.push_back(name);
            told << tr("%1: %2").arg(reading::positionName(slot), name);
        }
    }
    setAccessibleDescription(told.join(QStringLiteral("; ")));
    updateGeometry();
    update();
}

void CardPictures::clear()
{
    m_shown.clear();
    m_names.clear();
    setAccessibleDescription(QString());
    updateGeometry();
    update();
}

int CardPictures::columnsFor(int width, QSize card) const
{
    const int step = card.width() + m_gap;
    // For example, a width of 200 with cards 40 wide and gaps of 6 gives (200 − 6) / 46 = 4
    // columns. The result is never less than 1.
    return std::max(1, (width - m_gap) / step);
}

int CardPictures::heightFor(int width, QSize card) const
{
    if (m_shown.empty())
        return 0;
    const int columns = columnsFor(width, card);
    const int rows = (static_cast<int>(m_shown.size()) + columns - 1) / columns;
    // For example, 10 cards in 4 columns make 3 rows, giving 3 × (57 + 13 + 6) + 6 = 234 pixels.
    return rows * (card.height() + m_labelHeight + m_gap) + m_gap;
}

int CardPictures::heightForWidth(int width) const
{
    return heightFor(width, m_cardSize);
}

QSize CardPictures::sizeHint() const
{
    // All the cards in one row; a narrower widget wraps them.
    const int columns = std::max<int>(1, int(m_shown.size()));
    const int width = columns * (m_cardSize.width() + m_gap) + m_gap;
    return QSize(width, heightForWidth(width));
}

QSize CardPictures::minimumSizeHint() const
{
    return QSize(m_cardSize.width() + 2 * m_gap, 0);
}

QSize CardPictures::shownCardSize() const
{
    // Where a short window gives less height than the rows need, the cards shrink until they fit
    // (or reach a third of their size).
    QSize card = m_cardSize;
    // The loop tests the size from the step before, so the smallest size reached is 35 percent.
    // Each step recounts the columns, because narrower cards can fit more to a row.
    for (int percent = 95; percent >= 33 && heightFor(width(), card) > height(); percent -= 5)
        card = QSize(m_cardSize.width() * percent / 100, m_cardSize.height() * percent / 100);
    return card;
}

QRect CardPictures::cardRect(int index, int columns, QSize card) const
{
    const int row = index / columns;
    const int column = index % columns;
    return QRect(m_gap + column * (card.width() + m_gap),
                 m_gap + row * (card.height() + m_labelHeight + m_gap), card.width(),
                 card.height());
}

QRect CardPictures::pictureRect(int index) const
{
    // This uses the same shrunken size as paintEvent.
    const QSize card = shownCardSize();
    return cardRect(index, columnsFor(width(), card), card);
}

QPixmap CardPictures::picture(int card) const
{
    // Scaled once and kept: choosing readings one after another in the journal reads each
    // picture file once, and a missing one is not looked for again.
    const qreal ratio = devicePixelRatioF();
    // A new device pixel ratio, for example on another screen, drops every picture scaled for the
    // old one.
    if (ratio != m_picturesRatio) {
        m_pictures.clear();
        m_picturesRatio = ratio;
    }
    if (const auto found = m_pictures.constFind(card); found != m_pictures.constEnd())
        return *found;
    QPixmap pixmap;
    if (const Card *known = Content::builtIn().card(card)) {
        const QImage image = loadPictureFile(known->pictureFile());
        if (!image.isNull()) {
            // Each picture is scaled to the full card size in device pixels. When the cards
            // shrink, the painter scales it down further.
            pixmap = QPixmap::fromImage(
                image.scaled(m_cardSize * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
        }
    }
    // A null pixmap is cached too, so a missing file or an unknown card is not looked up again.
    m_pictures.insert(card, pixmap);
    return pixmap;
}

void CardPictures::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize card = shownCardSize();
    const int columns = columnsFor(width(), card);
    for (int i = 0; i < static_cast<int>(m_shown.size()); ++i) {
        const Shown &shown = m_shown[i];
        const QRect at = cardRect(i, columns, card);
        const QPixmap pixmap = picture(shown.card);
        if (pixmap.isNull()) {
            painter.setPen(palette().color(QPalette::WindowText));
            // The outline is one pixel smaller so that it stays inside the card.
            painter.drawRect(at.adjusted(0, 0, -1, -1));
            painter.drawText(at, Qt::AlignCenter, QString::number(shown.card));
        } else if (shown.reversed) {
            painter.save();
            // A reversed card is turned 180 degrees about its middle. The painter state is
            // restored before the slot label is drawn, so the label is not turned.
            painter.translate(at.center() + QPointF(0.5, 0.5));
            painter.rotate(180);
            painter.translate(-at.width() / 2.0, -at.height() / 2.0);
            painter.drawPixmap(QRect(QPoint(0, 0), at.size()), pixmap);
            painter.restore();
        } else {
            painter.drawPixmap(at, pixmap);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            QRect(at.left() - m_gap / 2, at.bottom() + 1, at.width() + m_gap, m_labelHeight),
            Qt::AlignHCenter | Qt::AlignTop, QString::number(shown.slot));
    }
}

bool CardPictures::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (int i = 0; i < static_cast<int>(m_shown.size()); ++i) {
            if (pictureRect(i).contains(help->pos())) {
                QToolTip::showText(
                    help->globalPos(),
                    tr("%1: %2").arg(reading::positionName(m_shown[i].slot), m_names[i]), this);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        // Outside every card the tooltip is hidden, and the event still counts as handled.
        return true;
    }
    return QWidget::event(event);
}

} // namespace sorel
