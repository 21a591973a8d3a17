#pragma once

#include <QList>
#include <QTextLayout>
#include <QWidget>

namespace sorel {

// The balloon beside the character that shows her words as she speaks them. It holds one
// sentence at a time: the balloon takes the size of the whole sentence when it begins, and the
// words appear in it one by one, the word being spoken picked out. A sentence longer than the
// balloon scrolls a line at a time. Clicks pass through it.
class WordBalloon : public QWidget {
    Q_OBJECT
  public:
    WordBalloon();
    ~WordBalloon() override;

    // Starts a new sentence with none of its words shown. `scale` is the figure's size against
    // its natural size; the balloon and its lettering follow it within readable limits.
    void setSentence(const QString &sentence, double scale);
    // The word at [begin, begin + length) of the sentence is being spoken: it and every word
    // before it are shown.
    void reveal(int begin, int length);

    // Places the balloon beside the figure with its tail at her mouth, on the side with room,
    // clear of the `windows` given (the program's other windows on show) where the screen has
    // free space for it. Returns false when it found none and stands level with her mouth,
    // over a window.
    bool pointAt(const QRect &figure, const QPoint &mouth, const QList<QRect> &windows = {});

    // The room the balloon may take beside `figure`, drawn at `scale`, on the side pointAt
    // prefers: as wide as its widest line and as high as the figure.
    static QRect roomBeside(const QRect &figure, double scale);

    QString sentence() const { return m_sentence; }
    // The part of the sentence shown so far.
    QString shownText() const { return m_sentence.left(m_shownEnd); }
    // Whether the tail comes from the balloon's left side (she is to the left of it).
    bool isRightOfFigure() const { return m_tailOnLeft; }
    // Where the balloon's body (its paper, without the tail) lies on the screen.
    QRect bodyOnScreen() const { return m_body.translated(geometry().topLeft()); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void layOut();
    int firstVisibleLine() const;
    // Where the text from `from` to `to` is drawn, with the layout drawn at `origin`.
    QRegion spokenRegion(int from, int to, const QPointF &origin) const;

    QString m_sentence;
    QTextLayout m_layout;
    double m_scale = 1.0;
    int m_shownEnd = 0;
    int m_wordBegin = 0;
    int m_visibleLines = 1;
    QSize m_textSize;

    bool m_tailOnLeft = true;
    // In the window's coordinates.
    QPoint m_tip;
    QRect m_body;
};

} // namespace sorel
