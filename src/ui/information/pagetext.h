#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QTextEdit>

namespace sorel {

// One part of an information page as the page shows it.
struct PagePart {
    QString name; // the part's name in the page's layout
    QString text; // its lines, joined by line breaks
    QColor colour;
    QFont font;
    Qt::Alignment alignment;
    QRect place; // where its lines lie, in the page's coordinates
};

// The whole text of an information page as one read-only document that fills the page: each
// part in its colour and letters at its place in the design, the parts in reading order, each
// pushed down where the one above needs more lines than the design gave it. The keyboard is in
// it: the arrow keys move a caret line by line, which screen readers follow and read. A click
// anywhere, Escape, Space and Enter are left to the page, which closes on them.
class PageText : public QTextEdit {
    Q_OBJECT
  public:
    // `width` is the page's; the lines wrap inside it.
    PageText(int width, QWidget *parent = nullptr);

    // Adds a part below those added so far, at `place` (its top and sides), or lower by as much
    // as the parts above need more lines than their places gave them.
    void addPart(const QString &name, const QString &text, const QFont &font, const QColor &colour,
                 bool centred, const QRect &place);
    // The parts as laid out, in reading order.
    QList<PagePart> parts() const;
    // The height the parts take from the page's top.
    int textHeight() const;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    // How far the parts added so far run past the lower edge of their places, in pixels.
    int m_overrun = 0;
};

} // namespace sorel
