#include "platform/character/figurewindow.h"

#include "platform/character/characterdata.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorel {

namespace {

// Frame rate of the appearing animation; the idle life needs no steady rate at all.
constexpr int kAppearFrameMs = 33;
constexpr int kShortestAppearMs = 400;
// An occasional animation that finds another one running waits this long and tries again.
constexpr qint64 kRetryMs = 1200;

} // namespace

FigureWindow::FigureWindow(std::shared_ptr<const CharacterData> characterData)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      m_data(std::move(characterData))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(m_data->naturalSize());

    for (const CharacterLayer &layer : m_data->layers())
        m_parts.push_back(layer.initialPart);
    m_mouthLayer = m_data->layerIndex(QStringLiteral("mouth"));

    m_clock.start();
    m_animationTimer.setSingleShot(true);
    connect(&m_animationTimer, &QTimer::timeout, this, &FigureWindow::runTracks);
    m_appearTimer.setInterval(kAppearFrameMs);
    connect(&m_appearTimer, &QTimer::timeout, this, [this] {
        if (m_clock.elapsed() - m_appearStartMs >= m_appearMs)
            m_appearTimer.stop();
        update();
    });

    addTrack(QStringLiteral("breathe"), false, true);
    addTrack(QStringLiteral("blink"), false, false);
    addTrack(QStringLiteral("gesture"), true, false);
}

FigureWindow::~FigureWindow() = default;

void FigureWindow::addTrack(const QString &name, bool gesture, bool runNow)
{
    const Animation *animation = m_data->animation(name);
    if (!animation)
        return;
    Track track;
    track.animation = animation;
    track.gesture = gesture;
    if (runNow || (animation->loop && animation->everyMinMs == 0))
        play(track, 0);
    else if (animation->everyMinMs > 0)
        track.startMs = randomPause(*animation);
    m_tracks.push_back(track);
}

qint64 FigureWindow::randomPause(const Animation &animation) const
{
    const qint64 spread = qint64(animation.everyMaxMs) - animation.everyMinMs + 1;
    const qint64 pause = animation.everyMinMs + QRandomGenerator::global()->bounded(spread);
    return m_clock.elapsed() + pause;
}

void FigureWindow::play(Track &track, qint64 now)
{
    track.running = true;
    track.frame = 0;
    track.dueMs = now;
    track.startMs = -1;
}

void FigureWindow::appear()
{
    if (isVisible())
        return;
    const qint64 now = m_clock.elapsed();
    m_appearStartMs = now;
    m_appearMs = kShortestAppearMs;
    if (const Animation *animation = m_data->animation(QStringLiteral("appear"))) {
        m_appearMs = std::max(kShortestAppearMs, animation->durationMs());
        m_once = Track{};
        m_once.animation = animation;
        play(m_once, now);
    }
    // Started before show(), so that even a first paint during show() draws her appearing.
    m_appearTimer.start();
    show();
    runTracks();
}

void FigureWindow::setMouth(Mouth mouth)
{
    if (m_mouthLayer < 0)
        return;
    const auto before = looks();
    m_parts[size_t(m_mouthLayer)] = mouthName(mouth);
    refreshIfChanged(before);
}

void FigureWindow::setSpeaking(bool speaking)
{
    if (speaking == m_speaking)
        return;
    m_speaking = speaking;
    const qint64 now = m_clock.elapsed();
    if (speaking) {
        // A gesture in progress gives way to the speaking pose.
        for (Track &track : m_tracks) {
            if (track.gesture && track.running) {
                track.running = false;
                track.startMs = randomPause(*track.animation);
            }
        }
    }
    const Animation *animation =
        m_data->animation(speaking ? QStringLiteral("speak") : QStringLiteral("quiet"));
    if (animation) {
        m_once = Track{};
        m_once.animation = animation;
        play(m_once, now);
    }
    runTracks();
}

QString FigureWindow::currentPart(const QString &layer) const
{
    const int index = m_data->layerIndex(layer);
    return index < 0 ? QString() : m_parts[size_t(index)];
}

QPoint FigureWindow::mouthOnScreen() const
{
    const QSize natural = m_data->naturalSize();
    const QPointF mouth = m_data->mouthPoint();
    return mapToGlobal(QPoint(qRound(mouth.x() * width() / natural.width()),
                              qRound(mouth.y() * height() / natural.height())));
}

void FigureWindow::runTracks()
{
    const auto before = looks();
    const qint64 now = m_clock.elapsed();
    const auto occasionalRunning = [this](const Track *except) {
        return std::any_of(m_tracks.begin(), m_tracks.end(), [except](const Track &t) {
            return &t != except && t.running && t.animation->everyMinMs > 0;
        });
    };
    const auto step = [&](Track &track) {
        if (!track.animation)
            return;
        if (!track.running && track.startMs >= 0 && track.startMs <= now) {
            // One flourish at a time, and no gesture while she speaks.
            if ((track.gesture && m_speaking) || occasionalRunning(&track))
                track.startMs = now + kRetryMs;
            else
                play(track, now);
        }
        const auto &frames = track.animation->frames;
        while (track.running && track.dueMs <= now) {
            if (track.frame < frames.size()) {
                const AnimationFrame &frame = frames[track.frame++];
                applyFrame(frame);
                track.dueMs = now + frame.ms;
            } else if (track.animation->loop) {
                track.frame = 0;
            } else {
                track.running = false;
                if (track.animation->everyMinMs > 0)
                    track.startMs = randomPause(*track.animation);
            }
        }
    };
    for (Track &track : m_tracks)
        step(track);
    step(m_once);
    refreshIfChanged(before);
    schedule();
}

void FigureWindow::schedule()
{
    if (!isVisible()) {
        m_animationTimer.stop();
        return;
    }
    qint64 next = std::numeric_limits<qint64>::max();
    const auto consider = [&next](const Track &track) {
        if (!track.animation)
            return;
        if (track.running)
            next = std::min(next, track.dueMs);
        else if (track.startMs >= 0)
            next = std::min(next, track.startMs);
    };
    for (const Track &track : m_tracks)
        consider(track);
    consider(m_once);
    if (next == std::numeric_limits<qint64>::max()) {
        m_animationTimer.stop();
        return;
    }
    m_animationTimer.start(int(std::clamp<qint64>(next - m_clock.elapsed(), 0, 1 << 30)));
}

void FigureWindow::applyFrame(const AnimationFrame &frame)
{
    if (frame.breath)
        m_breath = *frame.breath;
    for (const auto &[layer, part] : frame.parts)
        m_parts[size_t(layer)] = part;
}

std::vector<FigureWindow::Look> FigureWindow::looks() const
{
    std::vector<Look> result;
    const auto &layers = m_data->layers();
    const double pixelsPerUnit = double(height()) / m_data->naturalSize().height();
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto it = layers[i].parts.find(m_parts[i]);
        const QSvgRenderer *renderer = it == layers[i].parts.end() ? nullptr : it->second.get();
        result.push_back({renderer, int(std::lround(layers[i].lift * m_breath * pixelsPerUnit))});
    }
    return result;
}

void FigureWindow::refreshIfChanged(const std::vector<Look> &before)
{
    if (looks() != before)
        update();
}

const QPixmap &FigureWindow::pixmapFor(const QSvgRenderer *renderer)
{
    auto it = m_pixmaps.find(renderer);
    if (it != m_pixmaps.end())
        return *it;
    // Each drawing is rendered once per size from its vector source, so the figure stays sharp
    // at any size and a change of pose costs only a few copies.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const_cast<QSvgRenderer *>(renderer)->render(&painter, QRectF(QPointF(0, 0), QSizeF(size())));
    painter.end();
    return *m_pixmaps.insert(renderer, pixmap);
}

void FigureWindow::paintEvent(QPaintEvent *)
{
    ++m_paintCount;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isAppearing()) {
        const double t =
            std::clamp(double(m_clock.elapsed() - m_appearStartMs) / m_appearMs, 0.0, 1.0);
        const double eased = 1.0 - std::pow(1.0 - t, 3.0);
        painter.setOpacity(eased);
        // She rises out of the table: grows from its middle towards her full size.
        const double scale = 0.72 + 0.28 * eased;
        painter.translate(width() / 2.0, height() * 0.92);
        painter.scale(scale, scale);
        painter.translate(-width() / 2.0, -height() * 0.92);
    }
    const auto current = looks();
    for (const Look &look : current) {
        if (look.renderer)
            painter.drawPixmap(QPointF(0, -look.liftPx), pixmapFor(look.renderer));
    }
}

void FigureWindow::resizeEvent(QResizeEvent *event)
{
    m_pixmaps.clear();
    QWidget::resizeEvent(event);
    emit placeChanged();
}

void FigureWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit placeChanged();
}

void FigureWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    schedule();
}

void FigureWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animationTimer.stop();
    m_appearTimer.stop();
}

void FigureWindow::mousePressEvent(QMouseEvent *event)
{
    // She can be dragged aside when she covers something.
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - pos();
}

void FigureWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace sorel
