#include "controls.h"

#include "picturefile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

namespace sorel {

namespace colours {
QColor activeCaption()
{
    return QColor(0, 84, 227);
}
QColor highlight()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}
QColor buttonText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
}
QColor windowText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}
} // namespace colours

QFont designFont(const QString &family, double pointSize, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void installFontSubstitutions()
{
    // Metric-compatible faces from fonts-liberation keep the design's line breaks.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

void describe(QWidget *widget, const QString &objectName, const QString &accessibleName,
              const QString &description)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

PictureBox::PictureBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(false);
}

void PictureBox::setBackground(const QColor &colour)
{
    m_background = colour;
    update();
}

void PictureBox::setBordered(bool bordered)
{
    setFrameStyle(bordered ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

bool PictureBox::loadPicture(const QString &fileName)
{
    const QImage image = loadPictureFile(fileName);
    if (image.isNull())
        return false;
    setPicture(QPixmap::fromImage(image));
    return true;
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_mirrored = false;
    update();
}

void PictureBox::clearPicture()
{
    m_picture = QPixmap();
    m_mirrored = false;
    update();
}

void PictureBox::mirrorVertically()
{
    m_mirrored = !m_mirrored;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.fillRect(inner, m_background);
    if (!m_picture.isNull()) {
        painter.save();
        painter.setClipRect(inner);
        if (m_mirrored) {
            // Mirror the whole inner area about its horizontal centre line.
            painter.translate(0, inner.top() * 2 + inner.height());
            painter.scale(1, -1);
        }
        QSizeF size =
            m_stretch ? QSizeF(inner.size()) : QSizeF(m_picture.size()) / m_pixelsPerLogical;
        if (m_fitWhole && (size.width() > inner.width() || size.height() > inner.height()))
            size = size.scaled(QSizeF(inner.size()), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              m_stretch || m_fitWhole || m_pixelsPerLogical != 1.0);
        painter.drawPixmap(QRectF(inner.topLeft(), size), m_picture, QRectF(m_picture.rect()));
        painter.restore();
    }
    QFrame::paintEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QFrame::mousePressEvent(event);
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    if (focusPolicy() != Qt::NoFocus &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
         event->key() == Qt::Key_Enter)) {
        event->accept();
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

ClickLabel::ClickLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

void ClickLabel::setColours(const QColor &text, const QColor &background)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
}

void ClickLabel::setTransparent()
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClickLabel::setBordered(bool bordered)
{
    setFrameStyle(bordered ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::mousePressEvent(event);
}

TextBox::TextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    document()->setDocumentMargin(2);
    setMultiLine(false);
    setBordered(false);
}

void TextBox::setColours(const QColor &text, const QColor &background)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
}

void TextBox::setMultiLine(bool multiLine, bool verticalScrollBar)
{
    setLineWrapMode(multiLine ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TextBox::setBordered(bool bordered)
{
    setFrameStyle(bordered ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    if (bordered) {
        // A grey edge that shows on the black boxes as well as on the white question box.
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
        setPalette(pal);
    }
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

bool TextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return !isReadOnly() && source && source->hasText();
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (!canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    if (!text.isEmpty())
        insertPlainText(text);
}

LineShape::LineShape(const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_colour);
}

Surface::Surface(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::black);
    setPalette(pal);
}

void Surface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

void Surface::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void ClickClosedWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

void styleButton(QPushButton *button, const QFont &font)
{
    button->setFont(font);
    button->setAutoDefault(false);
}

} // namespace sorel
