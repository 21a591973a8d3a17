#pragma once

#include "platform/character/speechtext.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QSvgRenderer;

namespace sorel {

class CharacterData;
struct Animation;
struct AnimationFrame;

// The character on the desktop: a frameless, see-through window that stays above the program's
// windows (not above other programs' windows while one of them is active), takes no focus and
// has no taskbar entry. It draws her layered figure at whatever size
// it is given and runs her idle life: breathing, blinking and now and then a gesture. Between
// changes it runs no timer and draws nothing.
class FigureWindow : public QWidget {
    Q_OBJECT
  public:
    explicit FigureWindow(std::shared_ptr<const CharacterData> data);
    ~FigureWindow() override;

    // Shows her with her appearing animation; nothing when she is already on screen.
    void appear();
    bool isAppearing() const { return m_appearTimer.isActive(); }

    void setMouth(Mouth mouth);
    // While she speaks her speaking pose holds and no idle gesture starts.
    void setSpeaking(bool speaking);

    // The part a layer shows now ("open", "closed" ... for "eyes"), empty for no such layer.
    QString currentPart(const QString &layer) const;
    // Her mouth in screen pixels, for the word balloon.
    QPoint mouthOnScreen() const;
    // How many times the figure has been drawn; lets a test or benchmark see idle redraws.
    int paintCount() const { return m_paintCount; }

  signals:
    // The figure moved or changed size on screen.
    void placeChanged();

  protected:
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

    void addTrack(const QString &name, bool gesture, bool runNow);
    void play(Track &track, qint64 now);
    void runTracks();
    void schedule();
    void applyFrame(const AnimationFrame &frame);
    std::vector<Look> looks() const;
    void refreshIfChanged(const std::vector<Look> &before);
    const QPixmap &pixmapFor(const QSvgRenderer *renderer);
    qint64 randomPause(const Animation &animation) const;

    std::shared_ptr<const CharacterData> m_data;
    std::vector<QString> m_parts; // what each layer shows
    double m_breath = 0.0;
    int m_mouthLayer = -1;

    std::vector<Track> m_tracks;
    Track m_once; // appear, speak or quiet: played once, over the idle tracks
    QElapsedTimer m_clock;
    QTimer m_animationTimer;

    qint64 m_appearStartMs = 0;
    int m_appearMs = 0;
    QTimer m_appearTimer;

    bool m_speaking = false;
    QHash<const QSvgRenderer *, QPixmap> m_pixmaps;
    int m_paintCount = 0;
    QPoint m_dragOffset;
};

} // namespace sorel
