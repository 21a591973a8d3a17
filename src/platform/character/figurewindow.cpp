#include "platform/character/figurewindow.h"

#include "core/freedmemory.h"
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
// The pictures of this many poses are kept, the ones shown last: enough for a breath and a
// blink, or for the mouth shapes of a sentence.
constexpr size_t kKeptPoses = 12;

} // namespace

FigureWindow::FigureWindow(std::shared_ptr<const CharacterData> characterData, Clock clock)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      m_data(std::move(characterData)), m_clockFunction(std::move(clock))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(m_data->naturalSize());

    for (const CharacterLayer &layer : m_data->layers())
        m_parts.push_back(layer.initialPart);
    m_mouthLayer = m_data->layerIndex(QStringLiteral("mouth"));

    m_ownClock.start();
    m_lastEventMs = now();
    m_animationTimer.setSingleShot(true);
    connect(&m_animationTimer, &QTimer::timeout, this, &FigureWindow::runDueSteps);
    m_appearTimer.setInterval(kAppearFrameMs);
    connect(&m_appearTimer, &QTimer::timeout, this, [this] {
        if (now() - m_appearStartMs >= m_appearMs)
            m_appearTimer.stop();
        update();
    });

    // Clicks and keys anywhere in the program wake her idle life.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);

    addTrack(QStringLiteral("breathe"), false, true);
    addTrack(QStringLiteral("blink"), false, false);
    addTrack(QStringLiteral("gesture"), true, false);
}

FigureWindow::~FigureWindow() = default;

qint64 FigureWindow::now() const
{
    return m_clockFunction ? m_clockFunction() : m_ownClock.elapsed();
}

void FigureWindow::addTrack(const QString &name, bool gesture, bool runNow)
{
    const Animation *animation = m_data->animation(name);
    if (!animation)
        return;
    Track track;
    track.animation = animation;
    track.gesture = gesture;
    if (runNow || (animation->loop && animation->everyMinMs == 0))
        play(track, now());
    else if (animation->everyMinMs > 0)
        track.startMs = randomPause(*animation);
    m_tracks.push_back(track);
}

qint64 FigureWindow::randomPause(const Animation &animation) const
{
    const qint64 spread = qint64(animation.everyMaxMs) - animation.everyMinMs + 1;
    const qint64 pause = animation.everyMinMs + QRandomGenerator::global()->bounded(spread);
    return now() + pause;
}

void FigureWindow::play(Track &track, qint64 at)
{
    track.running = true;
    track.frame = 0;
    track.dueMs = at;
    track.startMs = -1;
}

void FigureWindow::appear()
{
    if (isVisible())
        return;
    wake();
    const qint64 at = now();
    m_appearStartMs = at;
    m_appearMs = kShortestAppearMs;
    if (const Animation *animation = m_data->animation(QStringLiteral("appear"))) {
        m_appearMs = std::max(kShortestAppearMs, animation->durationMs());
        m_once = Track{};
        m_once.animation = animation;
        play(m_once, at);
    }
    // Started before show(), so that even a first paint during show() draws her appearing.
    m_appearTimer.start();
    show();
    runDueSteps();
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
    // Her quiet spell starts when she falls silent.
    wake();
    m_speaking = speaking;
    const qint64 at = now();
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
        play(m_once, at);
    }
    runDueSteps();
}

void FigureWindow::wake()
{
    const qint64 at = now();
    m_lastEventMs = at;
    if (!m_quiet)
        return;
    m_quiet = false;
    // Her idle life takes up where it settled: the breath from its start, the flourishes after
    // a pause of their own.
    for (Track &track : m_tracks) {
        if (track.running)
            continue;
        if (track.animation->loop && track.animation->everyMinMs == 0)
            play(track, at);
        else if (track.animation->everyMinMs > 0)
            track.startMs = randomPause(*track.animation);
    }
    if (isVisible())
        runDueSteps();
}

bool FigureWindow::isResting() const
{
    return m_quiet && !m_once.running &&
           std::none_of(m_tracks.begin(), m_tracks.end(),
                        [](const Track &track) { return track.running; });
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

void FigureWindow::runDueSteps()
{
    const auto before = looks();
    const qint64 at = now();
    // After a quiet spell no flourish starts, and a looping animation stops at its first frame,
    // where it began: her resting pose.
    if (!m_quiet && !m_speaking && at - m_lastEventMs >= kRestAfterMs)
        m_quiet = true;
    const auto occasionalRunning = [this](const Track *except) {
        return std::any_of(m_tracks.begin(), m_tracks.end(), [except](const Track &t) {
            return &t != except && t.running && t.animation->everyMinMs > 0;
        });
    };
    const auto step = [&](Track &track) {
        if (!track.animation)
            return;
        if (!track.running && !m_quiet && track.startMs >= 0 && track.startMs <= at) {
            // One flourish at a time, and no gesture while she speaks.
            if ((track.gesture && m_speaking) || occasionalRunning(&track))
                track.startMs = at + kRetryMs;
            else
                play(track, at);
        }
        const auto &frames = track.animation->frames;
        while (track.running && track.dueMs <= at) {
            if (track.frame < frames.size()) {
                const AnimationFrame &frame = frames[track.frame++];
                applyFrame(frame);
                track.dueMs = at + frame.ms;
            } else if (track.animation->loop && !m_quiet) {
                track.frame = 0;
            } else {
                track.running = false;
                if (track.animation->loop)
                    applyFrame(frames.front());
                else if (track.animation->everyMinMs > 0)
                    track.startMs = randomPause(*track.animation);
            }
        }
    };
    for (Track &track : m_tracks)
        step(track);
    step(m_once);
    if (isAppearing() && at - m_appearStartMs >= m_appearMs) {
        m_appearTimer.stop();
        update();
    }
    refreshIfChanged(before);
    schedule();
}

qint64 FigureWindow::nextStepMs() const
{
    if (!isVisible())
        return -1;
    qint64 next = std::numeric_limits<qint64>::max();
    const auto consider = [this, &next](const Track &track) {
        if (!track.animation)
            return;
        if (track.running)
            next = std::min(next, track.dueMs);
        else if (track.startMs >= 0 && !m_quiet)
            next = std::min(next, track.startMs);
    };
    for (const Track &track : m_tracks)
        consider(track);
    consider(m_once);
    return next == std::numeric_limits<qint64>::max() ? -1 : next;
}

void FigureWindow::schedule()
{
    const qint64 next = nextStepMs();
    if (next < 0) {
        m_animationTimer.stop();
        return;
    }
    m_animationTimer.start(int(std::clamp<qint64>(next - now(), 0, 1 << 30)));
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

const QPixmap &FigureWindow::drawingFor(const QSvgRenderer *renderer)
{
    auto it = m_drawings.find(renderer);
    if (it != m_drawings.end())
        return *it;
    // Each drawing is rendered once per size from its vector source, so the figure stays sharp
    // at any size and a new pose costs only a few copies.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const_cast<QSvgRenderer *>(renderer)->render(&painter, QRectF(QPointF(0, 0), QSizeF(size())));
    painter.end();
    return *m_drawings.insert(renderer, pixmap);
}

const QPixmap &FigureWindow::poseFor(const std::vector<Look> &pose)
{
    const auto found = std::find_if(m_poses.begin(), m_poses.end(),
                                    [&pose](const Pose &kept) { return kept.looks == pose; });
    if (found != m_poses.end()) {
        std::rotate(m_poses.begin(), found, found + 1);
        return m_poses.front().picture;
    }
    // The layers, back to front, each raised by its share of her breath.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (const Look &look : pose) {
        if (look.renderer)
            painter.drawPixmap(QPointF(0, -look.liftPx), drawingFor(look.renderer));
    }
    painter.end();
    m_poses.insert(m_poses.begin(), Pose{pose, picture});
    if (m_poses.size() > kKeptPoses)
        m_poses.pop_back();
    return m_poses.front().picture;
}

void FigureWindow::keepOnlyCurrentPose()
{
    if (m_drawings.isEmpty() && m_poses.size() <= 1)
        return;
    m_drawings.clear();
    if (m_poses.size() > 1)
        m_poses.erase(m_poses.begin() + 1, m_poses.end());
    // She rests, and with her the program: what she let go, and what the program freed while it
    // was busy, goes back to the system.
    releaseFreedMemory();
}

bool FigureWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        wake();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FigureWindow::paintEvent(QPaintEvent *)
{
    ++m_paintCount;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isAppearing()) {
        const double t = std::clamp(double(now() - m_appearStartMs) / m_appearMs, 0.0, 1.0);
        const double eased = 1.0 - std::pow(1.0 - t, 3.0);
        painter.setOpacity(eased);
        // She rises out of the table: grows from its middle towards her full size.
        const double scale = 0.72 + 0.28 * eased;
        painter.translate(width() / 2.0, height() * 0.92);
        painter.scale(scale, scale);
        painter.translate(-width() / 2.0, -height() * 0.92);
    }
    painter.drawPixmap(QPointF(0, 0), poseFor(looks()));
    // Resting, she shows this pose until something happens: the other pictures can go.
    if (isResting())
        keepOnlyCurrentPose();
}

void FigureWindow::resizeEvent(QResizeEvent *event)
{
    m_poses.clear();
    m_drawings.clear();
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
    m_poses.clear();
    m_drawings.clear();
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
