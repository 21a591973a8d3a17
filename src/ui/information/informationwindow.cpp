#include "ui/information/informationwindow.h"

#include "platform/desktop/windowsystem.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace sorel {

namespace {
// A dialog-type window: the window manager keeps it in front of its owner.
constexpr Qt::WindowFlags kWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The text with a word joiner after each hyphen or slash inside a word, so that a line is
// never broken inside a command, a file name or a path ("sorel-tarot --check-files",
// "/usr/share/sorel-tarot"), which the reader may type as they stand.
QString keepingWordsWhole(const QString &text)
{
    static const QRegularExpression inWord(QStringLiteral("(?<=\\S)([-/])(?=\\S)"));
    QString shown = text;
    return shown.replace(inWord, QStringLiteral("\\1") + QChar(0x2060));
}
} // namespace

InformationWindow::InformationWindow(const InformationPage &page, Shell &shell, QWidget *owner)
    : ClickClosedWindow(owner, kWindowFlags), m_page(page), m_shell(shell)
{
    setObjectName(page.name);
    describe(this, page.accessibleName, tr("Click anywhere or press Escape to close"));
    setWindowTitle(tr("Sorel Tarot - Mireva Edition v.9.0"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::black);
    setPalette(pal);

    // The page is drawn at the layout's zoom, or larger where its smallest letters would go
    // under 8 pixels: the whole page grows with them, so no line is cut off.
    double smallestPoints = 0;
    for (const InformationLabel &spec : page.labels) {
        if (smallestPoints == 0 || spec.pointSize < smallestPoints)
            smallestPoints = spec.pointSize;
    }
    const Geometry g = m_shell.geometry().keepingFontsReadable(smallestPoints);
    // The page layouts were measured with the classic fixed border; with any thicker frame
    // their last lines would be cut.
    setFixedSize(g.insideSize(kFixedFrame, page.size.width(), page.size.height()));

    // Later labels go behind earlier ones, as the page lists them from front to back.
    for (auto it = page.labels.rbegin(); it != page.labels.rend(); ++it) {
        const InformationLabel &spec = *it;
        auto *label = new ClickLabel(keepingWordsWhole(spec.text), this);
        label->setObjectName(spec.name);
        describe(label, spec.accessibleName.isEmpty() ? spec.text : spec.accessibleName,
                 spec.accessibleName.isEmpty() ? QString() : spec.text);
        label->setFont(designFont(g, FontRole::Sans, spec.pointSize, true));
        label->setWordWrap(true);
        label->setAlignment((spec.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        label->setColours(spec.colour, colours::black);
        if (spec.transparent)
            label->setTransparent();
        label->setGeometry(g.rect(kTwips, spec.place.left(), spec.place.top(), spec.place.width(),
                                  spec.place.height()));
        // A label may reach past the window's right edge; its text wraps inside the window.
        const int overhang = label->geometry().right() - rect().right();
        if (overhang > 0)
            label->setContentsMargins(0, 0, overhang, 0);
        connect(label, &ClickLabel::clicked, this, &QWidget::close);
    }

    makeRoomForText();
    placeForLayout();
    if (!page.inTaskbar)
        windowsystem::skipTaskbar(this);
    windowsystem::keepInPlace(this, true);
}

void InformationWindow::makeRoomForText()
{
    std::vector<ClickLabel *> labels;
    for (ClickLabel *label : findChildren<ClickLabel *>(Qt::FindDirectChildrenOnly))
        labels.push_back(label);
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    // Some labels of the design reach past the window's lower edge; the window grows only by
    // as much as the lowest label moved.
    auto lowestEdge = [&labels] {
        int lowest = 0;
        for (const ClickLabel *label : labels)
            lowest = std::max(lowest, label->geometry().bottom() + 1);
        return lowest;
    };
    const int designLowest = lowestEdge();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ClickLabel *label = labels[i];
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        const int growth = needed - label->height();
        if (growth <= 0)
            continue;
        const QRect before = label->geometry();
        label->resize(label->width(), needed);
        // Labels that lie below this one, beside it or under it, move down with its new lines.
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            QWidget *below = labels[j];
            const bool sideBySide =
                below->x() < before.right() && before.x() < below->geometry().right();
            if (sideBySide && below->y() >= before.top() + before.height() / 2)
                below->move(below->x(), below->y() + growth);
        }
    }
    const int moved = lowestEdge() - designLowest;
    if (moved > 0)
        setFixedSize(width(), height() + moved);
}

ClickLabel *InformationWindow::label(const QString &name) const
{
    return findChild<ClickLabel *>(name, Qt::FindDirectChildrenOnly);
}

void InformationWindow::placeForLayout()
{
    const QPointF place = m_shell.displayMode() == DisplayMode::Small ? m_page.smallLayoutPlace
                                                                      : m_page.largeLayoutPlace;
    placeWholeOnScreen(this, size(), m_shell.screenPoint(place.x(), place.y()));
}

void InformationWindow::keyPressEvent(QKeyEvent *event)
{
    // The keyboard's way of clicking the page.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void InformationWindow::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    QWidget::closeEvent(event);
}

QWidget *showInformationWindow(Shell &shell, const QString &name)
{
    auto *window = qobject_cast<InformationWindow *>(shell.window(name));
    if (!window || window->isClosing()) {
        const InformationPage *page = informationPage(name);
        if (!page)
            return nullptr;
        // Owned by the main window, the page stays in front of it.
        window = new InformationWindow(*page, shell, shell.mainWindow());
        shell.registerWindow(name, window);
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace sorel
