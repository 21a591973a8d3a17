#include "ui/information/pagetext.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace sorel {

namespace {
// Each block carries the name of the part it belongs to.
constexpr int kPartName = QTextFormat::UserProperty;
} // namespace

PageText::PageText(int width, QWidget *parent) : QTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    setReadOnly(true);
    // The caret moves with the keyboard; the mouse only closes the page.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    document()->setDocumentMargin(0);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(width);
    setFixedWidth(width);
}

void PageText::addPart(const QString &name, const QString &text, const QFont &font,
                       const QColor &colour, bool centred, const QRect &place)
{
    const bool first = document()->isEmpty() && document()->blockCount() == 1;
    const int bottom = first ? 0 : textHeight();
    // The part moves down as far as the parts above have run past their places.
    const int top = std::max(bottom, place.top() + m_overrun);
    if (first) {
        // The layout leaves out the first block's top margin; the document's own takes its place.
        QTextFrameFormat frame = document()->rootFrame()->frameFormat();
        frame.setTopMargin(std::max(0, top));
        document()->rootFrame()->setFrameFormat(frame);
    }
    QTextBlockFormat block;
    block.setProperty(kPartName, name);
    block.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    // A part may reach past the page's right edge; its lines wrap inside the page.
    block.setLeftMargin(std::max(0, place.left()));
    block.setRightMargin(std::max(0, lineWrapColumnOrWidth() - place.right() - 1));
    QTextCharFormat letters;
    letters.setFont(font);
    letters.setForeground(colour);

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QTextBlockFormat line = block;
        if (i == 0 && !first)
            line.setTopMargin(top - bottom);
        if (i == 0 && first) {
            cursor.setBlockFormat(line);
            cursor.setBlockCharFormat(letters);
        } else {
            cursor.insertBlock(line, letters);
        }
        cursor.insertText(lines[i], letters);
    }
    m_overrun = std::max(m_overrun, textHeight() - (place.bottom() + 1));
    // The caret starts at the top of the page.
    moveCursor(QTextCursor::Start);
}

QList<PagePart> PageText::parts() const
{
    QList<PagePart> parts;
    const QPointF offset = viewport()->mapTo(this, QPoint(0, 0)) + pos() -
                           QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString name = block.blockFormat().property(kPartName).toString();
        // Where the block's letters lie, line by line.
        const QTextLayout *lines = block.layout();
        QRectF written;
        for (int i = 0; i < lines->lineCount(); ++i)
            written |= lines->lineAt(i).naturalTextRect().translated(lines->position() + offset);
        const QRect place = written.toAlignedRect();
        if (parts.isEmpty() || parts.last().name != name) {
            const QTextCharFormat letters = block.charFormat();
            parts.append({name, block.text(), letters.foreground().color(), letters.font(),
                          block.blockFormat().alignment(), place});
            continue;
        }
        parts.last().text += QLatin1Char('\n') + block.text();
        parts.last().place = parts.last().place.united(place);
    }
    return parts;
}

int PageText::textHeight() const
{
    return int(std::ceil(document()->documentLayout()->documentSize().height()));
}

void PageText::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void PageText::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

void PageText::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QTextEdit::keyPressEvent(event);
    }
}

} // namespace sorel
