#pragma once

#include "core/fontfamilies.h"
#include "core/geometry.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTextEdit>

#include <initializer_list>
#include <optional>
#include <utility>

class QPushButton;

namespace sorel {

namespace colours {
inline const QColor black{0, 0, 0};
inline const QColor white{255, 255, 255};
inline const QColor red{255, 0, 0};
inline const QColor lightOrange{255, 192, 128};
inline const QColor lightGrey{224, 224, 224};
inline const QColor darkRed{128, 0, 0};
// The glow round the laid card on show.
inline const QColor markGlow{255, 214, 102};
// The desktop's title-bar and selection blues.
QColor activeCaption();
QColor highlight();
QColor buttonText();
QColor windowText();
} // namespace colours

// A font of the design in one of the program's two faces, at the point size the geometry gives
// for the design's size.
QFont designFont(const Geometry &geometry, FontRole role, double pointSize, bool bold = false,
                 bool italic = false);
// Where the program's faces are missing, DejaVu's stand in for them.
void installFontSubstitutions();

// Gives each object of a window's table the name tests and tools find it by.
void nameObjects(std::initializer_list<std::pair<QObject *, const char *>> names);

// Gives a control the name and description assistive tools tell the user.
// An empty accessible name leaves the name to the control's own text (a label's or a button's
// caption), so that it follows every change of that text.
void describe(QWidget *widget, const QString &accessibleName, const QString &description = {});

// Room a window manager's frame takes round a window (title bar and borders), for windows placed
// before they are shown and their frame is known.
inline constexpr int kFrameAllowanceWidth = 16;
inline constexpr int kFrameAllowanceHeight = 48;
// Sizes the top-level `window` to `wanted`, or smaller where the available area of its screen
// (less its frame) is smaller, and places it whole on that area: at `at` moved inside where it
// would stick out, centred when `at` is not given; beside the fortune teller instead of over her
// where the screen has room (see windowplacement.h). A window of fixed size is only placed.
void placeWholeOnScreen(QWidget *window, QSize wanted, std::optional<QPoint> at = std::nullopt);

// Tells assistive tools that `widget`, which has the focus, has just taken it: a screen reader
// then says it whole again, after its words were changed in place.
void announceFocus(QWidget *widget);

// From now on Enter and Return press the push button that has the focus, as Space does, in
// every window of the program (the toolkit leaves them to a dialog's default button).
void letEnterPressButtons();

// The colour of the focus ring on the program's own controls.
inline const QColor &focusRingColour()
{
    return colours::lightOrange;
}

// A rectangle that shows a picture unscaled from its top-left corner, or just its colour.
// It may hold other controls. Clicks are reported. A pressable box is a button to the keyboard
// and to screen readers as well: a Tab stop with a focus ring, pressed with Enter or Space.
// A picture read from a file is held at the size it is shown in, not at the file's.
class PictureBox : public QFrame {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPressable(bool pressable);
    bool isPressable() const { return m_pressable; }
    // Once pressable, or made a button, a box stays a button to assistive tools, unavailable
    // while not pressable: they read a control's role once and are not told when it changes.
    void makeButton() { m_button = true; }
    bool isButton() const { return m_button; }
    // What a click does, for the keyboard and for assistive tools.
    void press() { emit clicked(); }

    void setBackground(const QColor &colour);
    void setBordered(bool bordered);

    // False when the file is missing or unreadable; the box then keeps what it showed. The
    // picture is read at the size the box shows it in (and again should that size grow).
    bool loadPicture(const QString &fileName);
    // The same, read only when the box is first drawn, so that a box not shown yet costs nothing;
    // boxes that show the same file at the same size share one picture.
    void setPictureFile(const QString &fileName);
    void setPicture(const QPixmap &picture);
    // The same for a picture read smaller than its file, which holds it at `fileSize`: the box
    // lays it out as the whole picture (see readPicture()).
    void setPicture(const QPixmap &picture, const QSize &fileSize);
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull() || !m_pendingFile.isEmpty(); }
    // The picture shown; a file given to setPictureFile() and not drawn yet is read now.
    const QPixmap &picture();
    // The size of the picture as its file holds it, which is what the box lays it out by.
    QSize pictureSize() const { return m_pictureSize; }
    // The pixels held for it now: for a picture read from a file, no more than it is shown in.
    QSize heldPictureSize() const { return m_picture.size(); }

    // How a box shows its picture, for reading a file ahead for a box not made yet.
    struct Showing {
        QSize inside;                // the box's inner area
        bool stretch = false;        // setStretch()
        bool fitWhole = false;       // setFitWhole()
        double pixelsPerLogical = 1; // setPictureScale()
        qreal devicePixelRatio = 1;
    };
    // How the box shows its picture now.
    Showing showing() const;
    // Starts reading `fileName` on the background thread at the size such a box will show it in,
    // so that the box's loadPicture(), or a readPicture() for such a box, finds it read.
    static void prefetchPicture(const QString &fileName, const Showing &showing);
    // Reads `fileName` at the size such a box shows it in, for setPicture() with `fileSize`;
    // a null image when it does not read.
    static QImage readPicture(const QString &fileName, const Showing &showing, QSize *fileSize);

    // Draws the picture stretched over the whole inner area instead of at its own size.
    void setStretch(bool stretch)
    {
        m_stretch = stretch;
        update();
    }

    // Draws the picture scaled down, if need be, to fit the inner area whole, keeping its shape,
    // in the middle of the box's width.
    void setFitWhole(bool fit)
    {
        m_fitWhole = fit;
        update();
    }

    // A ring round the box marks it as the one on show (a laid card whose details show).
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

    // Pictures are drawn at this fraction of their pixel size (2 for double-density artwork).
    void setPictureScale(double pixelsPerLogical) { m_pixelsPerLogical = pixelsPerLogical; }

    // Shows the whole inner area upside down (top and bottom exchanged); a second call undoes it.
    void mirrorVertically();
    bool isMirrored() const { return m_mirrored; }
    // The accessible names of the picture as it is drawn and as it is turned over; the one
    // that fits is applied whenever the picture turns.
    void setPictureNames(const QString &upright, const QString &turned);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    QPixmap m_picture;
    QSize m_pictureSize;
    // The file the picture was read from, read again should the box show it larger; the file
    // still to be read at the first drawing.
    QString m_fileName;
    QString m_pendingFile;
    QColor m_background{colours::black};
    double m_pixelsPerLogical = 1.0;
    bool m_mirrored = false;
    bool m_stretch = false;
    bool m_fitWhole = false;
    bool m_pressable = false;
    bool m_button = false;
    bool m_marked = false;
    QString m_uprightName;
    QString m_turnedName;

    void applyPictureName();
    void paintPicture();
    // Where a picture of `pictureSize` is drawn, in the box's own pixels.
    QSizeF shownSize(const QSize &pictureSize) const;
    // The picture, or a smoothly reduced copy when it is shown at well under its size.
    const QPixmap &pictureForDevice(const QSizeF &size);
    // Reads `fileName` at the size it is shown in; false when it does not read.
    bool readPictureFile(const QString &fileName, bool shared);
    // Reads the file given to setPictureFile(), if it is not read yet.
    void readPendingFile();

    QPixmap m_shownPicture;
    qint64 m_shownFrom = 0;
};

// A label that reports clicks.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

    void setColours(const QColor &text, const QColor &background);
    void setTransparent();
    void setBordered(bool bordered);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A text box: plain text only, optionally read-only, one or several lines. Clicks are reported.
class TextBox : public QTextEdit {
    Q_OBJECT
  public:
    explicit TextBox(QWidget *parent = nullptr);

    void setColours(const QColor &text, const QColor &background);
    void setMultiLine(bool multiLine, bool verticalScrollBar = false);
    void setBordered(bool bordered);
    // A read-only box keeps a caret the arrow keys move, so that a screen reader walks its text
    // by line, word and sentence; the text cannot be changed.
    void setReadOnly(bool readOnly);

    // Shows `prompt` as the box's text. While the box still holds it, taking the focus selects
    // it whole, so that what the user types replaces it.
    void setPrompt(const QString &prompt);
    // What the user wrote: the text without the prompt where it still stands in it (the user may
    // have typed around it), trimmed.
    QString typedText() const;

  signals:
    void clicked();

  protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A read-only box shows no caret; it shows that it has the focus with a ring.
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Pasting, dropping and middle clicks all come through here. The toolkit's own version
    // crashes on an empty clipboard (no text in it), so only text is ever inserted, as plain
    // text.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

  private:
    QString m_prompt;
    // The prompt was selected by the click that brought the focus; that click keeps it selected.
    bool m_keepPromptSelected = false;
};

// A straight line of the window's drawing layer, drawn under every control.
class LineShape : public QWidget {
    Q_OBJECT
  public:
    LineShape(const QColor &colour, QWidget *parent = nullptr);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor m_colour;
};

// The surface of a window itself: reports clicks and double clicks that reach no control.
class Surface : public QWidget {
    Q_OBJECT
  public:
    explicit Surface(QWidget *parent = nullptr);

  signals:
    void clicked();
    void doubleClicked();

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The black margin round a window's surface when the design is drawn smaller than the window:
// it keeps the surface at its size in the middle. A click on the margin is a click on the
// surface's background.
class SurfaceMargin : public QWidget {
    Q_OBJECT
  public:
    SurfaceMargin(Surface *surface, QWidget *parent = nullptr);

    // The surface's size; an empty size lets the surface fill the whole margin.
    void setSurfaceSize(const QSize &size);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

  private:
    void placeSurface();
    bool isOnMargin(QMouseEvent *event) const;

    Surface *m_surface;
    QSize m_surfaceSize;
};

// A transparent area that holds related controls; assistive tools see it as a named group.
// Clicks on it reach its parent.
class ControlGroup : public QWidget {
    Q_OBJECT
  public:
    explicit ControlGroup(QWidget *parent = nullptr);
};

// A window that closes on any left click on its background (the card window and the
// information windows).
class ClickClosedWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ClickClosedWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

  protected:
    void mousePressEvent(QMouseEvent *event) override;
};

void styleButton(QPushButton *button, const QFont &font);

// Grows a control that is too small for its text to the size the text needs, about its own
// centre. The design's boxes are measured for its own fonts; fonts kept from shrinking with the
// zoom, or wider than the design's, would otherwise be cut off.
void growToFitText(QWidget *control);

} // namespace sorel
