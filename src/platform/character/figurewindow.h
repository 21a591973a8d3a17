#pragma once

#include "platform/character/speechtext.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QSvgRenderer;

namespace sorel {

class CharacterData;
struct Animation;
struct AnimationFrame;

// The character on the desktop: a frameless, see-through window that stays above the program's
// windows (not above other programs' windows while one of them is active), takes no focus and
// has no taskbar entry. It draws her layered figure at whatever size it is given and runs her
// idle life: breathing, blinking and now and then a gesture.
//
// Each pose she takes is drawn once into a picture of its own, so that showing it again is one
// copy. Between changes it runs no timer and draws nothing; and after a quiet spell (kRestAfterMs
// with no word of hers and no click or key in the program's windows) her idle life settles into
// her resting pose and stops altogether, keeping only that pose's picture, until something
// happens again.
class FigureWindow : public QWidget {
    Q_OBJECT
  public:
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    // How long nothing has to happen before her idle life rests.
    static constexpr int kRestAfterMs = 10000;

    // `clock` tells the time her animations follow; a steady clock of her own when empty.
    explicit FigureWindow(std::shared_ptr<const CharacterData> data, Clock clock = {});
    ~FigureWindow() override;

    // Shows her with her appearing animation; nothing when she is already on screen.
    void appear();
    bool isAppearing() const { return m_appearTimer.isActive(); }

    void setMouth(Mouth mouth);
    // While she speaks her speaking pose holds and no idle gesture starts.
    void setSpeaking(bool speaking);

    // Something happened that she would notice: her idle life goes on (or wakes) and the quiet
    // spell starts again. Clicks and keys in the program's windows count by themselves.
    void wake();
    // Whether her idle life rests: the quiet spell is over and she has settled.
    bool isResting() const;

    // The part a layer shows now ("open", "closed" ... for "eyes"), empty for no such layer.
    QString currentPart(const QString &layer) const;
    // How far she has breathed in, 0 to 1.
    double breath() const { return m_breath; }
    // Her mouth in screen pixels, for the word balloon.
    QPoint mouthOnScreen() const;
    // How many times the figure has been drawn; lets a test or benchmark see idle redraws.
    int paintCount() const { return m_paintCount; }
    // How many pictures of poses and drawings are kept now.
    int cachedPictureCount() const { return int(m_poses.size()) + int(m_drawings.size()); }

    // When her next step is due on her clock, or -1 when none is: her life rests or she is not
    // on screen. Her timer then does not run.
    qint64 nextStepMs() const;
    // Whether a timer of hers runs (her steps' or her appearing's).
    bool isAnimating() const { return m_animationTimer.isActive() || m_appearTimer.isActive(); }
    // Takes every step that is due on her clock and sets her timer for the next. Her timer calls
    // it; a test that drives her clock calls it itself.
    void runDueSteps();

  signals:
    // The figure moved or changed size on screen.
    void placeChanged();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

  private:
    struct Track {
        const Animation *animation = nullptr;
        bool running = false;
        size_t frame = 0;
        qint64 dueMs = 0;    // when the next frame is applied
        qint64 startMs = -1; // when an occasional animation next starts
        bool gesture = false;
    };
    struct Look {
        const QSvgRenderer *renderer;
        int liftPx;
        bool operator==(const Look &) const = default;
    };
    struct Pose {
        std::vector<Look> looks;
        QPixmap picture;
    };

    qint64 now() const;
    void addTrack(const QString &name, bool gesture, bool runNow);
    void play(Track &track, qint64 now);
    void schedule();
    void applyFrame(const AnimationFrame &frame);
    std::vector<Look> looks() const;
    void refreshIfChanged(const std::vector<Look> &before);
    const QPixmap &poseFor(const std::vector<Look> &looks);
    const QPixmap &drawingFor(const QSvgRenderer *renderer);
    // Keeps only the picture of the pose she shows now.
    void keepOnlyCurrentPose();
    qint64 randomPause(const Animation &animation) const;

    std::shared_ptr<const CharacterData> m_data;
    Clock m_clockFunction;
    QElapsedTimer m_ownClock;
    std::vector<QString> m_parts; // what each layer shows
    double m_breath = 0.0;
    int m_mouthLayer = -1;

    std::vector<Track> m_tracks;
    Track m_once; // appear, speak or quiet: played once, over the idle tracks
    QTimer m_animationTimer;
    // When something last happened, and whether the quiet spell since is over.
    qint64 m_lastEventMs = 0;
    bool m_quiet = false;

    qint64 m_appearStartMs = 0;
    int m_appearMs = 0;
    QTimer m_appearTimer;

    bool m_speaking = false;
    // The pictures of the poses she took last, the one shown last first, and of the drawings
    // they are made of, at the window's size.
    std::vector<Pose> m_poses;
    QHash<const QSvgRenderer *, QPixmap> m_drawings;
    int m_paintCount = 0;
    QPoint m_dragOffset;
};

} // namespace sorel
