/*
 * Builds the program's basic controls on Qt widgets: picture boxes, labels and text boxes that
 * report clicks, a black surface with a margin around it, a group and a window closed by a click,
 * plus helpers for fonts, names, window placement and accessibility. Picture boxes read their
 * files lazily and at the size they are drawn. Boxes that show one file at one size share its
 * picture through a process-wide table of file sizes and the pixmap cache. The first control that
 * needs it installs the accessibility factory, once per process, and the factory gives picture
 * boxes a role that follows whether they can be pressed. An application-wide filter, once
 * installed, lets Enter press the focused push or tool button.
 */
#include "widgets/controls.h"

#include "core/log.h"

#include "widgets/picturefile.h"
#include "widgets/windowplacement.h"

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace sorel {

namespace colours {
// A fixed colour, not read from the palette, unlike the three below.
QColor activeCaption()
{
    return QColor(0, 84, 227);
}
QColor highlight()
{
    // Read from the application palette's active group at each call, so a palette set after
    // start-up shows in later callers.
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

// The family follows the role; the size is the design point size as geometry.pointSize converts
// it, so fonts scale with the same geometry as the controls.
QFont designFont(const Geometry &geometry, FontRole role, double pointSize, bool bold, bool italic)
{
    QFont font(fontFamily(role));
    font.setPointSizeF(geometry.pointSize(pointSize));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void installFontSubstitutions()
{
    // The package brings fonts-liberation; a build run elsewhere may only have DejaVu.
    QFont::insertSubstitution(fontFamily(FontRole::Sans), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(fontFamily(FontRole::Serif), QStringLiteral("DejaVu Serif"));
}

// Each name is read as Latin-1 text; an object named twice keeps the last name.
void nameObjects(std::initializer_list<std::pair<QObject *, const char *>> names)
{
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));
}

namespace {

// An application-wide filter that turns an unmodified Return or Enter on a focused, enabled push
// or tool button into one click, and consumes the key.
class EnterPressesButtons : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The keypad's Enter carries KeypadModifier, which is masked off so that it counts as
        // bare; Shift+Enter or Ctrl+Return fall through untouched.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() ||
            !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            return false;
        // A held key presses the button once: repeats are still consumed, so the button does not
        // see them either.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

// Tells assistive tools that the widget has the focus; the keyboard focus itself is not moved.
void announceFocus(QWidget *widget)
{
    QAccessibleEvent focus(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void letEnterPressButtons()
{
    // Built on the first call only, so later calls install no second filter. Parented to qApp, it
    // lives as long as the application, which must exist before the first call.
    static EnterPressesButtons *const filter = [] {
        auto *installed = new EnterPressesButtons(qApp);
        qApp->installEventFilter(installed);
        return installed;
    }();
    Q_UNUSED(filter);
}

void placeWholeOnScreen(QWidget *window, QSize wanted, std::optional<QPoint> at)
{
    rememberPlacedWindow(window);
    const QScreen *screen = window->screen();
    // Without a screen nothing can be measured, so the wanted size and place are taken as given.
    if (!screen) {
        window->resize(wanted);
        if (at)
            window->move(*at);
        return;
    }
    const QRect area = screen->availableGeometry();
    // A shown window's frame is measured. Before it is shown its frame is not known, so the
    // kFrameAllowance sizes are used instead.
    const QSize frame = window->isVisible() ? window->frameGeometry().size() - window->size()
                                            : QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
    // A window of fixed size keeps it: its contents are laid out for it.
    const bool fixed = window->minimumSize() == window->maximumSize();
    const QSize size = fixed ? window->size() : wanted;
    // The least the window may shrink to: its layout's minimum hint, never below an explicit
    // minimum size.
    const QSize smallest =
        fixed ? size : window->minimumSizeHint().expandedTo(window->minimumSize());
    // Sizes go in with the frame added and come back with it. Worked: a shown window wanting
    // 800x600 with a 10x30 frame asks for 810x630; should the result be 700x500, the window is
    // resized to 690x470. move() places the frame's corner.
    const QRect outer =
        placeWindowOnArea(area, size + frame, smallest + frame, at, areasToKeepClear());
    if (!fixed)
        window->resize(outer.size() - frame);
    window->move(outer.topLeft());
}

void describe(QWidget *widget, const QString &accessibleName, const QString &description)
{
    // Empty strings leave the current name or description in place rather than clearing it.
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

namespace {

// A picture box as assistive tools see it: a button once it could be pressed (unavailable while
// it cannot: a role is read once and not told again when it changes), a picture when it only
// shows one, a panel when it holds other controls.
class PictureBoxAccessible : public QAccessibleWidget {
  public:
    // Starts as a picture; role() below decides the role afresh on every query.
    explicit PictureBoxAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    QAccessible::Role role() const override
    {
        const auto *box = static_cast<const PictureBox *>(widget());
        // Once a button, always a button: setPressable never clears m_button, so the role a tool
        // first reads stays true when pressing is later turned off.
        if (box->isButton())
            return QAccessible::Button;
        return box->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                   ? QAccessible::Pane
                   : QAccessible::Graphic;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const auto *box = static_cast<const PictureBox *>(widget());
        // A box that was pressable and no longer is reads as unavailable rather than changing its
        // role.
        if (box->isButton() && !box->isPressable())
            state.disabled = true;
        return state;
    }

    QStringList actionNames() const override
    {
        const auto *box = static_cast<const PictureBox *>(widget());
        // The press action is offered only while the box can be pressed and is enabled; doAction
        // checks the same conditions again.
        if (box->isPressable() && box->isEnabled())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        auto *box = static_cast<PictureBox *>(widget());
        if (actionName == pressAction() && box->isPressable() && box->isEnabled()) {
            box->press();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

// Returns null for every other object, leaving Qt to build its usual interface; the class-name
// argument is not used.
QAccessibleInterface *controlsAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<PictureBox *>(object))
        return new PictureBoxAccessible(box);
    if (auto *group = qobject_cast<ControlGroup *>(object))
        return new QAccessibleWidget(group, QAccessible::Grouping);
    // The table is a named group: screen readers say its name, the reading's choices, as the
    // focus comes to a control on it from elsewhere, from a menu say.
    if (auto *table = qobject_cast<Surface *>(object))
        return new QAccessibleWidget(table, QAccessible::Grouping);
    // The card window and the information windows are dialogs of the main window.
    if (auto *window = qobject_cast<ClickClosedWindow *>(object))
        return new QAccessibleWidget(window, QAccessible::Dialog);
    return nullptr;
}

void installAccessibleControls()
{
    // Installed once per process. Every control class with a custom interface calls this from its
    // constructor, so the factory is in place before a tool first asks about one.
    static const bool installed = [] {
        QAccessible::installFactory(controlsAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QFrame(parent)
{
    installAccessibleControls();
    setFrameStyle(QFrame::NoFrame);
    // No auto-filled background: paintPicture fills the contents with m_background itself.
    setAutoFillBackground(false);
}

void PictureBox::setPressable(bool pressable)
{
    m_pressable = pressable;
    // m_button only ever turns on, which keeps the accessible role stable.
    m_button = m_button || pressable;
    // Strong focus lets Tab reach a pressable box and lets keyPressEvent receive Space and Enter.
    setFocusPolicy(pressable ? Qt::StrongFocus : Qt::NoFocus);
    update();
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

namespace {

// The size a picture shown at `device` pixels is read at: that size when it is well under the
// picture's own (where the whole picture would be reduced before drawing anyway), else whole.
QSize decodeSizeFor(const QSize &pictureSize, const QSize &device)
{
    // Worked: a 300x500 picture shown at 150x250 device pixels is read at 150x250, since 225 and
    // 375 fit inside it. Shown at 250x400 it is read whole, since 375 exceeds 300. An empty device
    // size also reads whole.
    if (device.isEmpty() || device.width() * 3 / 2 > pictureSize.width() ||
        device.height() * 3 / 2 > pictureSize.height())
        return pictureSize;
    return device;
}

// Where a picture of `pictureSize` is drawn in a box that shows it so.
QSizeF shownSizeFor(const QSize &pictureSize, const PictureBox::Showing &showing)
{
    const QSize &inside = showing.inside;
    // Stretch fills the inside. Otherwise the picture's pixels are divided by pixelsPerLogical, so
    // 400x300 at 2 shows as 200x150.
    QSizeF size = showing.stretch ? QSizeF(inside) : QSizeF(pictureSize) / showing.pixelsPerLogical;
    // fitWhole only shrinks: 200x150 in a 100x100 inside becomes 100x75, while a picture that
    // already fits keeps its size.
    if (showing.fitWhole && (size.width() > inside.width() || size.height() > inside.height()))
        size = size.scaled(QSizeF(inside), Qt::KeepAspectRatio);
    return size;
}

DecodeSize decodeSizeShowing(const PictureBox::Showing &showing)
{
    // The Showing is captured by value, so the returned function keeps the sizes of that moment
    // even if the box changes later.
    return [showing](const QSize &pictureSize) {
        const QSize device =
            (shownSizeFor(pictureSize, showing) * showing.devicePixelRatio).toSize();
        return decodeSizeFor(pictureSize, device);
    };
}

} // namespace

void PictureBox::prefetchPicture(const QString &fileName, const Showing &showing)
{
    // Uses the Showing passed in, not this box's current one.
    prefetchPictureFile(fileName, decodeSizeShowing(showing));
}

QImage PictureBox::readPicture(const QString &fileName, const Showing &showing, QSize *fileSize)
{
    return loadPictureFile(fileName, decodeSizeShowing(showing), fileSize);
}

PictureBox::Showing PictureBox::showing() const
{
    // contentsRect excludes the frame, so a bordered box decodes and draws inside its border.
    return {contentsRect().size(), m_stretch, m_fitWhole, m_pixelsPerLogical, devicePixelRatioF()};
}

QSizeF PictureBox::shownSize(const QSize &pictureSize) const
{
    return shownSizeFor(pictureSize, showing());
}

bool PictureBox::readPictureFile(const QString &fileName, bool shared)
{
    const DecodeSize decodeSize = decodeSizeShowing(showing());
    // Boxes that show one file at one size (the backs of the laid cards) share its picture; the
    // size the file holds is remembered with it, and a file that did not read is said once.
    static QHash<QString, QSize> fileSizes;
    // The cache key carries the decoded size, so one file read at two sizes holds two entries.
    const auto keyFor = [&fileName](const QSize &decoded) {
        return QStringLiteral("sorel:%1@%2x%3")
            .arg(fileName)
            .arg(decoded.width())
            .arg(decoded.height());
    };
    QPixmap picture;
    QSize fileSize;
    // An invalid size recorded for the file means it failed before: the read is refused at once,
    // with no retry and no second warning.
    if (shared && fileSizes.contains(fileName)) {
        fileSize = fileSizes.value(fileName);
        if (!fileSize.isValid())
            return false;
        // QPixmapCache may have evicted the picture; a miss leaves it null, and the file is read
        // again below.
        QPixmapCache::find(keyFor(decodeSize(fileSize)), &picture);
    }
    if (picture.isNull()) {
        const QImage image = loadPictureFile(fileName, decodeSize, &fileSize);
        if (image.isNull()) {
            qCWarning(tarotLog) << "The picture" << fileName << "is missing or cannot be read";
            // Only shared reads record a failure; unshared ones try the file each time.
            if (shared)
                fileSizes.insert(fileName, QSize());
            // On failure the box keeps the picture, size and file name it had.
            return false;
        }
        picture = QPixmap::fromImage(image);
        if (shared) {
            fileSizes.insert(fileName, fileSize);
            // Keyed by the decoded size, which matches the lookup key above when the file reads at
            // the size decodeSize asked for.
            QPixmapCache::insert(keyFor(picture.size()), picture);
        }
    }
    m_picture = picture;
    // m_pictureSize is the file's own size, not the decoded one, so shownSize draws the picture at
    // its design size however small it was read.
    m_pictureSize = fileSize;
    m_fileName = fileName;
    return true;
}

bool PictureBox::loadPicture(const QString &fileName)
{
    // An unshared read: a private picture that the shared table and cache never see.
    if (!readPictureFile(fileName, false))
        return false;
    m_pendingFile.clear();
    m_mirrored = false;
    applyPictureName();
    update();
    return true;
}

void PictureBox::setPictureFile(const QString &fileName)
{
    m_picture = QPixmap();
    m_pictureSize = QSize();
    m_fileName.clear();
    // Deferred: the file is read, shared, on the next paint or picture() call, so a box that is
    // never shown never reads it.
    m_pendingFile = fileName;
    m_mirrored = false;
    applyPictureName();
    update();
}

void PictureBox::setPicture(const QPixmap &picture)
{
    setPicture(picture, picture.size());
}

void PictureBox::setPicture(const QPixmap &picture, const QSize &fileSize)
{
    m_picture = picture;
    // Worked: a pixmap decoded at half size but given with its file's size still shows at the
    // file's size; a null picture has no size. Clearing m_fileName sends pictureForDevice down its
    // rescaling path instead of rereading the file.
    m_pictureSize = picture.isNull() ? QSize() : fileSize;
    m_fileName.clear();
    m_pendingFile.clear();
    m_mirrored = false;
    applyPictureName();
    update();
}

void PictureBox::clearPicture()
{
    setPicture(QPixmap());
}

void PictureBox::mirrorVertically()
{
    // A toggle: two calls restore the upright picture and name.
    m_mirrored = !m_mirrored;
    applyPictureName();
    update();
}

void PictureBox::setPictureNames(const QString &upright, const QString &turned)
{
    m_uprightName = upright;
    m_turnedName = turned;
    applyPictureName();
}

void PictureBox::applyPictureName()
{
    const QString &name = m_mirrored ? m_turnedName : m_uprightName;
    // An empty name leaves the current accessible name, and an equal one is not set again.
    if (!name.isEmpty() && name != accessibleName())
        setAccessibleName(name);
}

void PictureBox::setMarked(bool marked)
{
    // An unchanged state asks for no repaint.
    if (m_marked == marked)
        return;
    m_marked = marked;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    // The order sets the layers: the picture, then the frame, then the mark ring, with the focus
    // ring on top.
    paintPicture();
    QFrame::paintEvent(event);
    if (m_marked) {
        // A warm ring along the edges, fading inwards.
        QPainter painter(this);
        // The half-pixel inset centres each 1-pixel line on a pixel row.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        for (int i = 0; i < 6; ++i) {
            QColor glow = colours::markGlow;
            // Rings 0 to 2 are opaque; rings 3, 4 and 5 fade to alpha 195, 135 and 75.
            glow.setAlpha(i < 3 ? 255 : 255 - (i - 2) * 60);
            painter.setPen(QPen(glow, 1));
            painter.drawRect(box.adjusted(i, i, -i, -i));
        }
    }
    if (hasFocus()) {
        // A ring in the program's own colour, drawn inside the box so that neighbouring cards
        // do not cover it.
        QPainter painter(this);
        QPen pen(focusRingColour(), 3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The 3-pixel pen centred 1.5 in covers the outer three pixels; the black 1-pixel line
        // centred 3.5 in lies on the fourth, just inside them.
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        // A dark line inside it keeps the ring apart from a light picture.
        painter.setPen(QPen(colours::black, 1));
        painter.drawRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5));
    }
}

const QPixmap &PictureBox::picture()
{
    // Any pending file is read first, so callers get the deferred picture, not an empty one.
    readPendingFile();
    return m_picture;
}

void PictureBox::readPendingFile()
{
    if (!m_pendingFile.isEmpty()) {
        // The pending name is cleared before the read, so a file that fails is not tried again on
        // every paint.
        const QString file = std::exchange(m_pendingFile, QString());
        readPictureFile(file, true);
    }
}

void PictureBox::paintPicture()
{
    readPendingFile();
    QPainter painter(this);
    const QRect inner = contentsRect();
    // The background is filled even when there is no picture, so an empty box shows its colour.
    painter.fillRect(inner, m_background);
    if (!m_picture.isNull()) {
        painter.save();
        painter.setClipRect(inner);
        if (m_mirrored) {
            // Mirror the whole inner area about its horizontal centre line.
            painter.translate(0, inner.top() * 2 + inner.height());
            painter.scale(1, -1);
        }
        const QSizeF size = shownSize(m_pictureSize);
        // A picture made smaller to fit the box whole stands in the middle of its width.
        QPointF corner = inner.topLeft();
        const QSizeF own = QSizeF(m_pictureSize) / m_pixelsPerLogical;
        // Only a shrunk picture is centred, and only across; it stays at the top.
        if (m_fitWhole && !m_stretch &&
            (own.width() > inner.width() || own.height() > inner.height()))
            corner.rx() += (inner.width() - size.width()) / 2;
        // Smoothing is on whenever the drawn size can differ from the pixmap's.
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              m_stretch || m_fitWhole || m_pixelsPerLogical != 1.0);
        const QRectF target(corner, size);
        const QPixmap &shown = pictureForDevice(size);
        painter.drawPixmap(target, shown, QRectF(shown.rect()));
        painter.restore();
    }
}

const QPixmap &PictureBox::pictureForDevice(const QSizeF &size)
{
    // A picture drawn much smaller than its pixels is filtered once, whole, at the size it is
    // shown in device pixels: the painter's own smoothing only blends neighbouring pixels and
    // leaves fine lines broken. A picture from a file is read at that size to begin with, and
    // read again should the box show it at another.
    const QSize device = (size * devicePixelRatioF()).toSize();
    // Worked: a 600x900 picture shown at 100x150 with a device ratio of 2 wants 200x300, since 300
    // and 450 fit inside it.
    const QSize wanted = decodeSizeFor(m_pictureSize, device);
    if (!m_fileName.isEmpty()) {
        // A file-backed picture at the wrong size is read again from the file, unshared, at the
        // wanted size.
        if (m_picture.size() != wanted) {
            const QString file = m_fileName;
            // A file that no longer reads, or not at that size, is not tried again.
            if (!readPictureFile(file, false) || m_picture.size() != wanted)
                m_fileName.clear();
        }
        return m_picture;
    }
    // When the picture is already at the wanted size, or too close to its own size to reduce
    // first, the painter scales it.
    if (wanted == m_picture.size())
        return m_picture;
    // The reduced copy is remade only when the device size or the source picture changes; a new
    // pixmap has a different cacheKey.
    if (m_shownPicture.size() != device || m_shownFrom != m_picture.cacheKey()) {
        m_shownPicture = m_picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shownFrom = m_picture.cacheKey();
    }
    return m_shownPicture;
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    // Every left press emits clicked, whether the box is pressable or not; other buttons go to
    // QFrame.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QFrame::mousePressEvent(event);
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    // These keys act only on a pressable box. On other boxes, and for every other key, the event
    // goes to QFrame.
    if (m_pressable && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                        event->key() == Qt::Key_Enter)) {
        event->accept();
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

ClickLabel::ClickLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Plain text: ampersands and angle brackets show as typed, never as markup.
    setTextFormat(Qt::PlainText);
}

void ClickLabel::setColours(const QColor &text, const QColor &background)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    // Auto-fill is what makes the Window colour paint behind the text.
    setAutoFillBackground(true);
}

void ClickLabel::setTransparent()
{
    setAutoFillBackground(false);
    // Clears the auto-fill that setColours turns on, so the parent shows through.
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
    // Only plain text is taken, and Tab moves the focus rather than typing a tab.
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
    // There is no horizontal bar in either mode; the vertical bar is either always shown or never
    // shown.
    setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TextBox::setReadOnly(bool readOnly)
{
    QTextEdit::setReadOnly(readOnly);
    // A read-only box stays selectable by mouse and keyboard, so its text can be moved through and
    // copied.
    if (readOnly)
        setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

void TextBox::setBordered(bool bordered)
{
    setFrameStyle(bordered ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    if (bordered) {
        // A grey edge that shows on the black boxes as well as on the white question box.
        QPalette pal = palette();
        // The Box|Plain frame is drawn in the palette's WindowText colour.
        pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
        setPalette(pal);
    }
}

QString TextBox::typedText() const
{
    QString text = toPlainText();
    // Every occurrence of the trimmed prompt is removed: with the prompt 'Type here' and the text
    // 'Type here my question', the result is 'my question'. An all-blank prompt removes nothing.
    if (!m_prompt.trimmed().isEmpty())
        text.remove(m_prompt.trimmed());
    return text.trimmed();
}

void TextBox::setPrompt(const QString &prompt)
{
    m_prompt = prompt;
    setPlainText(prompt);
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    // The ring shows only on a focused read-only box; an editable one shows its caret instead.
    if (!hasFocus() || !isReadOnly())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(focusRingColour(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    // Repaints the viewport so that paintEvent adds or drops the ring.
    viewport()->update();
    QTextEdit::focusInEvent(event);
    m_keepPromptSelected = false;
    // An untouched prompt is selected whole so that typing replaces it. After a mouse focus the
    // next press is held back, because it would otherwise place the caret and drop the selection.
    if (!m_prompt.isEmpty() && !isReadOnly() && toPlainText() == m_prompt) {
        selectAll();
        m_keepPromptSelected = event->reason() == Qt::MouseFocusReason;
    }
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    viewport()->update();
    QTextEdit::focusOutEvent(event);
    m_keepPromptSelected = false;
    // An untouched prompt is not left standing selected.
    if (!m_prompt.isEmpty() && toPlainText() == m_prompt && textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    // Both paths emit clicked on a left press; only this one keeps QTextEdit from moving the
    // caret.
    if (m_keepPromptSelected && event->button() == Qt::LeftButton) {
        // The click that brought the focus: the prompt stays selected for the typing to replace.
        m_keepPromptSelected = false;
        event->accept();
        emit clicked();
        return;
    }
    m_keepPromptSelected = false;
    QTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

bool TextBox::canInsertFromMimeData(const QMimeData *source) const
{
    // Only text is accepted, and only while the box is editable.
    return !isReadOnly() && source && source->hasText();
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (!canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    // Inserted as plain text, so pasted rich text loses its formatting; empty text inserts
    // nothing.
    if (!text.isEmpty())
        insertPlainText(text);
}

LineShape::LineShape(const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    // Clicks pass through to whatever lies under the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_colour);
}

Surface::Surface(QWidget *parent) : QWidget(parent)
{
    installAccessibleControls();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::black);
    setPalette(pal);
}

void Surface::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handler leaves the press unaccepted, so after clicked is emitted the press goes on
    // to the parent, where SurfaceMargin ignores it.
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

SurfaceMargin::SurfaceMargin(Surface *surface, QWidget *parent)
    : QWidget(parent), m_surface(surface)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::black);
    setPalette(pal);
    // The margin takes the surface as its child, so the surface is placed and shown within it.
    m_surface->setParent(this);
    placeSurface();
}

void SurfaceMargin::setSurfaceSize(const QSize &size)
{
    m_surfaceSize = size;
    placeSurface();
}

void SurfaceMargin::placeSurface()
{
    // With no size set, the surface fills the margin.
    if (m_surfaceSize.isEmpty()) {
        m_surface->setGeometry(rect());
        return;
    }
    QRect place(QPoint(0, 0), m_surfaceSize);
    // Worked: an 800x600 surface in a 1000x700 margin lands at (100,50). In a 600x400 margin,
    // centring gives (-100,-100), which is clamped to (0,0), and the surface runs off the right
    // and bottom.
    place.moveCenter(rect().center());
    // Never above or left of the window's inside: the menus and the top left of the design
    // stay in view on a window smaller than the design.
    place.moveTopLeft(QPoint(std::max(0, place.left()), std::max(0, place.top())));
    m_surface->setGeometry(place);
}

void SurfaceMargin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSurface();
}

bool SurfaceMargin::isOnMargin(QMouseEvent *event) const
{
    // Clicks the surface passes on come here too; only those on the margin itself count.
    return event->button() == Qt::LeftButton && !childAt(event->position().toPoint());
}

void SurfaceMargin::mousePressEvent(QMouseEvent *event)
{
    if (!isOnMargin(event))
        return QWidget::mousePressEvent(event);
    event->accept();
    // A click on the margin reads as a click on the surface, so its listeners handle both alike.
    emit m_surface->clicked();
}

void SurfaceMargin::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!isOnMargin(event))
        return QWidget::mouseDoubleClickEvent(event);
    event->accept();
    emit m_surface->doubleClicked();
}

void growToFitText(QWidget *control)
{
    const QSize needed = control->sizeHint();
    const QRect place = control->geometry();
    // Only grows, never shrinks; an invalid size hint leaves the control as it is.
    if (!needed.isValid() || (needed.width() <= place.width() && needed.height() <= place.height()))
        return;
    QRect grown(QPoint(0, 0), place.size().expandedTo(needed));
    // The growth is shared between both sides: a 100x20 control wanting 140x18 becomes 140x20
    // about the same centre, 20 pixels wider on each side.
    grown.moveCenter(place.center());
    control->setGeometry(grown);
}

ControlGroup::ControlGroup(QWidget *parent) : QWidget(parent)
{
    installAccessibleControls();
}

ClickClosedWindow::ClickClosedWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    installAccessibleControls();
}

void ClickClosedWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        // A left press that reaches the window closes it.
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

void styleButton(QPushButton *button, const QFont &font)
{
    button->setFont(font);
    // With autoDefault off, a focused button does not become a dialog's default button.
    button->setAutoDefault(false);
}

} // namespace sorel
