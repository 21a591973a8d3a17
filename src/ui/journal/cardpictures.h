#pragma once

#include "core/geometry.h"
#include "core/journal.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace sorel {

class Content;

// The cards of a kept reading as small pictures, in the order of the spread's positions, each
// with its position's number under it and a reversed card upside down. The row wraps at the
// widget's width. The pictures grow and shrink with the program's zoom, and shrink further
// where the window is too short for their rows, so that every card and number is seen whole. The
// card list beside them names the same cards for screen readers; this view tells them in its
// description.
class CardPictures : public QWidget {
    Q_OBJECT
  public:
    explicit CardPictures(const Geometry &geometry, QWidget *parent = nullptr);

    // Shows the laid cards of `entry`; none for a reading of a spread outside the catalogue.
    void showReading(const JournalEntry &entry, const Content &content);
    void clear();

    // What is shown, position by position: the card and whether it lies reversed.
    struct Shown {
        int slot = 0;
        int card = 0;
        bool reversed = false;
    };
    const std::vector<Shown> &shown() const { return m_shown; }
    // The size of one card picture, and where the picture of the `index`th shown card lies: at
    // that size, or smaller where the widget is given less height than its rows need.
    QSize cardSize() const { return m_cardSize; }
    QRect pictureRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

  private:
    int columnsFor(int width, QSize card) const;
    int heightFor(int width, QSize card) const;
    QSize shownCardSize() const;
    QRect cardRect(int index, int columns, QSize card) const;
    QPixmap picture(int card) const;

    QSize m_cardSize;
    int m_gap = 0;
    int m_labelHeight = 0;
    std::vector<Shown> m_shown;
    std::vector<QString> m_names; // the card names, for tool tips
    mutable QHash<int, QPixmap> m_pictures;
    mutable qreal m_picturesRatio = 0;
};

} // namespace sorel
