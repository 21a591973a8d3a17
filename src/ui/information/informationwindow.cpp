#include "ui/information/informationwindow.h"

#include "platform/desktop/windowsystem.h"
#include "ui/information/pagetext.h"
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
    pal.setColor(QPalette::Base, colours::black);
    // The caret, in the colour of the body text.
    pal.setColor(QPalette::Text, colours::lightOrange);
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
    const QSize designSize = g.insideSize(kFixedFrame, page.size.width(), page.size.height());

    // The parts in reading order, from the top down and from left to right.
    std::vector<const InformationLabel *> parts;
    for (const InformationLabel &spec : page.labels)
        parts.push_back(&spec);
    std::stable_sort(parts.begin(), parts.end(), [](const auto *a, const auto *b) {
        return a->place.top() != b->place.top() ? a->place.top() < b->place.top()
                                                : a->place.left() < b->place.left();
    });
    m_text = new PageText(designSize.width(), this);
    m_text->setObjectName(QStringLiteral("PageText"));
    describe(m_text, page.accessibleName,
             tr("The arrow keys read the page line by line; Escape closes it"));
    for (const InformationLabel *spec : parts) {
        m_text->addPart(spec->name, keepingWordsWhole(spec->text),
                        designFont(g, FontRole::Sans, spec->pointSize, true), spec->colour,
                        spec->centred,
                        g.rect(kTwips, spec->place.left(), spec->place.top(), spec->place.width(),
                               spec->place.height()));
    }
    // Where our letters need more lines than the design's did, the page grows downward.
    setFixedSize(designSize.width(), std::max(designSize.height(), m_text->textHeight()));
    m_text->setGeometry(rect());
    m_text->setFocus();

    placeForLayout();
    if (!page.inTaskbar)
        windowsystem::skipTaskbar(this);
    windowsystem::keepInPlace(this, true);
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
