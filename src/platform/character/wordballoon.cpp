#include "platform/character/wordballoon.h"

#include "core/geometry.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace sorel {

namespace {

constexpr int kMaxLines = 4;
constexpr int kWrapWidth = 236;
constexpr int kLetterPixels = 15;
constexpr int kPadding = 11;
constexpr int kShadow = 4;

const QColor kInk{58, 36, 19};
const QColor kSpokenInk{139, 26, 58};
const QColor kPaperTop{253, 247, 229};
const QColor kPaperBottom{241, 226, 188};
const QColor kEdge{92, 58, 30};
const QColor kGilt{196, 154, 82, 150};

int scaled(int value, double scale)
{
    return std::max(1, int(std::lround(value * scale)));
}

// To assistive tools the balloon is a notification that reads the sentence being spoken, so
// that a screen reader gives her words even where no sound is heard.
class BalloonAccessible : public QAccessibleWidget {
  public:
    explicit BalloonAccessible(QWidget *balloon)
        : QAccessibleWidget(balloon, QAccessible::Notification)
    {
    }
};

// As large as the figure is drawn, up to two and a half times the balloon's own size; never
// so small that it is hard to read: at least three quarters of its size, less only on screens
// smaller than the design's, as the design itself is zoomed there (never under the design's
// smallest letters), so that it leaves room for the program's controls.
double shownScale(double figureScale, const QScreen *screen)
{
    const double designZoom = screen ? Geometry::zoomToFit(screen->availableGeometry().size(),
                                                           screen->logicalDotsPerInchX())
                                     : 1.0;
    const double smallest = std::clamp(designZoom, kSmallestFontPixels / kLetterPixels, 0.75);
    return std::clamp(figureScale, smallest, 2.5);
}

QAccessibleInterface *balloonAccessible(const QString &, QObject *object)
{
    if (auto *balloon = qobject_cast<WordBalloon *>(object))
        return new BalloonAccessible(balloon);
    return nullptr;
}

} // namespace

WordBalloon::WordBalloon()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(balloonAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
}

WordBalloon::~WordBalloon() = default;

void WordBalloon::setSentence(const QString &sentence, double scale)
{
    m_sentence = sentence;
    m_scale = shownScale(scale, screen() ? screen() : QGuiApplication::primaryScreen());
    m_shownEnd = 0;
    m_wordBegin = 0;
    setAccessibleName(sentence);
    layOut();
    update();
    // A balloon already up is shown anew to assistive tools, which read a notification when it
    // appears; a hidden one is announced when it is shown.
    if (isVisible()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void WordBalloon::reveal(int begin, int length)
{
    const int end = std::clamp(begin + length, 0, int(m_sentence.size()));
    m_wordBegin = std::clamp(begin, 0, end);
    m_shownEnd = std::max(m_shownEnd, end);
    update();
}

void WordBalloon::layOut()
{
    QFont font;
    font.setFamilies({QStringLiteral("P052"), QStringLiteral("Palatino Linotype"),
                      QStringLiteral("Palatino"), QStringLiteral("URW Bookman"),
                      QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    font.setPixelSize(scaled(kLetterPixels, m_scale));
    font.setStyleStrategy(QFont::PreferAntialias);

    m_layout.clearLayout();
    m_layout.setText(m_sentence);
    m_layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);

    const int wrap = scaled(kWrapWidth, m_scale);
    double width = 0;
    double y = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(wrap);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    m_layout.endLayout();

    const int lines = std::max(1, m_layout.lineCount());
    const int lineHeight = m_layout.lineCount() ? int(std::ceil(m_layout.lineAt(0).height())) : 1;
    m_visibleLines = std::min(lines, kMaxLines);
    m_textSize = QSize(int(std::ceil(width)), m_visibleLines * lineHeight);
}

QRect WordBalloon::roomBeside(const QRect &figure, double scale)
{
    QScreen *screen = QGuiApplication::screenAt(figure.center());
    const int width = scaled(kWrapWidth + 2 * kPadding + 16, shownScale(scale, screen)) + kShadow;
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isValid() && figure.right() + width > area.right())
        return QRect(figure.left() - width, figure.top(), width, figure.height());
    return QRect(figure.right() + 1, figure.top(), width, figure.height());
}

bool WordBalloon::pointAt(const QRect &figure, const QPoint &mouth, const QList<QRect> &windows)
{
    const double scale = m_scale;
    const int pad = scaled(kPadding, scale);
    const QSize body = m_textSize + QSize(2 * pad, 2 * pad);
    const int reach = int(figure.width() * 0.2);
    const int gap = scaled(16, scale);

    QScreen *screen = QGuiApplication::screenAt(figure.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);

    // The tip rests just beside her face; the body stands clear of the figure on a side of the
    // screen that has room for it, level with her mouth or as near as free space allows.
    struct Side {
        QPoint tip;
        int bodyLeft;
        bool tailOnLeft;
    };
    const QPoint rightTip(mouth.x() + reach, mouth.y());
    const QPoint leftTip(mouth.x() - reach, mouth.y());
    const Side right{rightTip, std::max(figure.right() - figure.width() / 10, rightTip.x() + gap),
                     true};
    const Side left{leftTip,
                    std::min(figure.left() + figure.width() / 10, leftTip.x() - gap) - body.width(),
                    false};
    const bool rightHasRoom = right.bodyLeft + body.width() + kShadow <= area.right();
    const bool leftHasRoom = left.bodyLeft >= area.left();
    const int lowest = std::max(area.top() + 2, area.bottom() - body.height() - kShadow - 2);
    const int levelTop = std::clamp(mouth.y() - body.height() * 11 / 20, area.top() + 2, lowest);

    auto isClear = [&](const Side &side, int top) {
        // The body with its shadow, and the tip: the thin tail between them may cross a corner.
        const QRect shape =
            QRect(QPoint(side.bodyLeft, top), body).adjusted(0, 0, kShadow, kShadow);
        return std::none_of(windows.begin(), windows.end(), [&](const QRect &w) {
            return w.intersects(shape) || w.contains(side.tip);
        });
    };
    Side chosen = rightHasRoom ? right : left;
    int bodyTop = levelTop;
    bool found = isClear(chosen, bodyTop);
    if (!found) {
        // Nearest free place first, on the preferred side before the other one.
        const int step = std::max(4, body.height() / 8);
        for (int offset = 0; !found && offset <= area.height(); offset += step) {
            for (const Side *side :
                 {rightHasRoom ? &right : &left, rightHasRoom ? &left : &right}) {
                if ((side == &right && !rightHasRoom) || (side == &left && !leftHasRoom))
                    continue;
                for (int top : {levelTop + offset, levelTop - offset}) {
                    // Alongside her, so that its tail stays short.
                    if (top < std::max(area.top() + 2, figure.top() - body.height()) ||
                        top > std::min(lowest, figure.bottom()) || !isClear(*side, top))
                        continue;
                    chosen = *side;
                    bodyTop = top;
                    found = true;
                    break;
                }
                if (found)
                    break;
            }
        }
    }
    m_tailOnLeft = chosen.tailOnLeft;

    const QRect bodyOnScreen(QPoint(chosen.bodyLeft, bodyTop), body);
    const QRect window =
        bodyOnScreen.united(QRect(chosen.tip, QSize(1, 1))).adjusted(0, 0, kShadow, kShadow);
    setGeometry(window);
    m_tip = chosen.tip - window.topLeft();
    m_body = bodyOnScreen.translated(-window.topLeft());
    update();
    return found;
}

QRegion WordBalloon::spokenRegion(int from, int to, const QPointF &origin) const
{
    QRegion region;
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        const int begin = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (begin >= end)
            continue;
        const double x1 = line.cursorToX(begin);
        const double x2 = line.cursorToX(end);
        // A little to spare on the right for letters that lean past their advance.
        const QRectF box(std::min(x1, x2), line.y(), std::abs(x2 - x1) + 2.0, line.height());
        region += box.translated(origin).toAlignedRect();
    }
    return region;
}

int WordBalloon::firstVisibleLine() const
{
    if (m_layout.lineCount() <= m_visibleLines || m_shownEnd <= 0)
        return 0;
    const int current = m_layout.lineForTextPosition(m_shownEnd - 1).lineNumber();
    return std::max(0, current - m_visibleLines + 1);
}

void WordBalloon::paintEvent(QPaintEvent *)
{
    if (m_sentence.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect body = m_body;
    const double radius = 12.0 * m_scale;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(body), radius, radius);

    // A curved tail from the body's near side to the tip by her face.
    const double half = 7.0 * m_scale;
    const int pad = scaled(kPadding, m_scale);
    const double baseY =
        std::clamp(double(m_tip.y()), body.top() + radius + half, body.bottom() - radius - half);
    const double baseX = m_tailOnLeft ? body.left() + 2.0 : body.right() - 2.0;
    QPainterPath tail;
    tail.moveTo(baseX, baseY - half);
    tail.quadTo(QPointF((baseX + m_tip.x()) / 2.0, baseY - half * 0.2), QPointF(m_tip));
    tail.quadTo(QPointF((baseX + m_tip.x()) / 2.0, baseY + half * 1.2),
                QPointF(baseX, baseY + half));
    tail.closeSubpath();
    shape = shape.united(tail);

    painter.fillPath(shape.translated(2, 3), QColor(0, 0, 0, 110));
    QLinearGradient paper(body.topLeft(), body.bottomLeft());
    paper.setColorAt(0.0, kPaperTop);
    paper.setColorAt(1.0, kPaperBottom);
    painter.fillPath(shape, paper);
    painter.setPen(QPen(kEdge, std::max(1.2, 1.6 * m_scale)));
    painter.drawPath(shape);
    const double inset = 3.5 * m_scale;
    painter.setPen(QPen(kGilt, 1.0));
    painter.drawRoundedRect(QRectF(body).adjusted(inset, inset, -inset, -inset),
                            radius - inset * 0.7, radius - inset * 0.7);

    // Words not yet spoken keep their places but are not drawn, so nothing shifts as they come.
    const QRect text(body.topLeft() + QPoint(pad, pad), m_textSize);
    painter.setClipRect(text.adjusted(-1, 0, 2, 1));
    const int first = firstVisibleLine();
    const QPointF origin(text.left(), text.top() - (first > 0 ? m_layout.lineAt(first).y() : 0.0));
    const QRegion said = spokenRegion(0, m_wordBegin, origin);
    const QRegion saying = spokenRegion(m_wordBegin, m_shownEnd, origin);
    painter.setClipRegion(said, Qt::IntersectClip);
    painter.setPen(kInk);
    m_layout.draw(&painter, origin);
    painter.setClipRect(text.adjusted(-1, 0, 2, 1));
    painter.setClipRegion(saying, Qt::IntersectClip);
    painter.setPen(kSpokenInk);
    m_layout.draw(&painter, origin);
}

} // namespace sorel
