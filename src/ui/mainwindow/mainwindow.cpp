#include "ui/mainwindow/mainwindow.h"

#include "core/content.h"
#include "core/log.h"
#include "platform/desktop/windowsystem.h"
#include "printing/printedpages.h"
#include "printing/readingexport.h"
#include "ui/carddetails/cardwindow.h"
#include "ui/journal/journalnotice.h"
#include "ui/journal/journalwindow.h"
#include "ui/mainwindow/programmenus.h"
#include "ui/shell/shell.h"
#include "widgets/controls.h"
#include "widgets/picturefile.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sorel {

namespace {

// Mireva as the sound rules hear her: through the window's reference to her.
class CharacterVoice : public Voice {
  public:
    explicit CharacterVoice(CharacterRef &character) : m_character(character) {}
    void speak(const QString &sentence) override { m_character.speak(sentence); }
    void stop() override { m_character.stop(); }

  private:
    CharacterRef &m_character;
};

// A program started without music stays silent.
class NoMusic : public Music {
  public:
    void play(bool) override {}
    void stop() override {}
};

Music &musicOf(Shell &shell)
{
    static NoMusic none;
    return shell.music() ? *shell.music() : none;
}

// A text of a layout's plan, translated as the window's own; plans leave some texts out.
QString planText(const char *text)
{
    return text ? QCoreApplication::translate("sorel::MainWindow", text) : QString();
}

// The laid cards are numbered 13 .. 26 without 17; their labels 2 .. 14.
QString laidCardName(const char *pattern, int slot)
{
    return QString::fromLatin1(pattern).arg(slot <= 4 ? 12 + slot : 13 + slot);
}

enum class Kind { Button, TextBox, Picture, Label, Group };

Kind kindOf(Control control)
{
    switch (control) {
    case Control::ShuffleButton:
    case Control::EndButton:
    case Control::PlayMusicButton:
    case Control::QuietButton:
    case Control::AnswerButton:
    case Control::ReadCardButton:
    case Control::ReadQuestionButton:
    case Control::SumUpButton:
        return Kind::Button;
    case Control::QuestionBox:
    case Control::AnswerBox:
    case Control::CardLabel:
    case Control::PositiveLine:
    case Control::ReversedLine:
    case Control::PositionHeading:
    case Control::Interpretation:
        return Kind::TextBox;
    case Control::ThinkPrompt:
    case Control::ShufflePrompt:
    case Control::SpreadTitle:
    case Control::TurnPrompt:
    case Control::MirevaPanelLabel:
        return Kind::Label;
    case Control::DetailArea:
        return Kind::Group;
    default:
        return Kind::Picture;
    }
}

bool isDetailBox(Control control)
{
    switch (control) {
    case Control::CardLabel:
    case Control::PositiveLine:
    case Control::ReversedLine:
    case Control::PositionHeading:
    case Control::Interpretation:
        return true;
    default:
        return false;
    }
}

QColor detailColour(Control control)
{
    switch (control) {
    case Control::PositiveLine:
    case Control::ReversedLine:
        return colours::red;
    case Control::Interpretation:
        return colours::white;
    default:
        return colours::lightOrange;
    }
}

constexpr Control kMirevaButtons[] = {Control::ReadQuestionButton, Control::ReadCardButton,
                                      Control::QuietButton, Control::AnswerButton};

// The pictures the window shows from the start: the deck, and the wagon where the layout has it.
// Both are a little taller than their boxes and are shown whole (the wagon not cut at the wheels).
struct StartPicture {
    Control control;
    const char *file;
    bool fitWhole;
};
constexpr StartPicture kStartPictures[] = {{Control::Deck, "Deck.png", true},
                                           {Control::Wagon, "Wagon.png", true}};

} // namespace

MainWindow::MainWindow(Shell &shell, DisplayMode layout)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_shell(shell), m_plan(layoutPlan(layout)), m_agent(shell.agents())
{
    m_session = std::make_unique<ReadingSession>(layout, Content::builtIn(), shell.random(),
                                                 shell.clock(), [this] { return &journal(); });
    m_voice = std::make_unique<CharacterVoice>(m_characterRef);
    m_sound = std::make_unique<SoundControl>(*m_session, *m_voice, musicOf(shell));

    setObjectName(QLatin1String(m_plan.name));
    describe(this, tr("Sorel Tarot"), tr("Tarot reading table"));
    letEnterPressButtons();
    setWindowTitle(planText(m_plan.title));
    m_surface = new Surface;
    m_surface->setObjectName(QStringLiteral("Surface"));
    m_margin = new SurfaceMargin(m_surface, this);
    m_margin->setObjectName(QStringLiteral("SurfaceMargin"));
    setCentralWidget(m_margin);
    createMenus();
    createControls();
    connectControls();
    connectSession();
    createShortcuts();
}

MainWindow::~MainWindow()
{
    delete m_cardWindow.data();
}

void MainWindow::prefetchPictures(const Shell &shell, DisplayMode layout)
{
    const LayoutPlan &plan = layoutPlan(layout);
    const QScreen *screen = shell.screen();
    for (const StartPicture &start : kStartPictures) {
        if (const ControlPlace *row = plan.place(start.control)) {
            const QRect at =
                shell.geometry().rect(plan.scale, row->left, row->top, row->width, row->height);
            PictureBox::prefetchPicture(QLatin1String(start.file),
                                        {at.size(), false, start.fitWhole,
                                         shell.geometry().pictureScale(),
                                         screen ? screen->devicePixelRatio() : 1.0});
        }
    }
}

QRect MainWindow::place(double left, double top, double width, double height) const
{
    return m_shell.geometry().rect(m_plan.scale, left, top, width, height);
}

QFont MainWindow::font(const FontSpec &spec) const
{
    return designFont(m_shell.geometry(), spec.role, spec.points, spec.bold, spec.italic);
}

QWidget *MainWindow::control(Control control) const
{
    const auto it = m_controls.find(control);
    return it == m_controls.end() ? nullptr : it->second;
}

QPushButton *MainWindow::button(Control c) const
{
    return qobject_cast<QPushButton *>(control(c));
}

TextBox *MainWindow::textBox(Control c) const
{
    return qobject_cast<TextBox *>(control(c));
}

PictureBox *MainWindow::picture(Control c) const
{
    return qobject_cast<PictureBox *>(control(c));
}

ClickLabel *MainWindow::label(Control c) const
{
    return qobject_cast<ClickLabel *>(control(c));
}

QAction *MainWindow::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void MainWindow::createControls()
{
    if (m_plan.surfaceWidth > 0)
        m_margin->setSurfaceSize(place(0, 0, m_plan.surfaceWidth, m_plan.surfaceHeight).size());
    // The drawing layer lies under every control: five pixels wide, centred on the design line.
    for (const LinePlace &line : m_plan.lines) {
        auto *shape = new LineShape(
            line.highlight ? colours::highlight() : colours::activeCaption(), m_surface);
        shape->setObjectName(QLatin1String(line.name));
        const QPoint a = m_shell.geometry().point(m_plan.scale, line.x1, line.y1);
        const QPoint b = m_shell.geometry().point(m_plan.scale, line.x2, line.y2);
        if (a.x() == b.x())
            shape->setGeometry(a.x() - 2, a.y(), 5, b.y() - a.y());
        else
            shape->setGeometry(a.x(), a.y() - 2, b.x() - a.x(), 5);
        m_lines.push_back(shape);
    }
    // Panels first, so that what lies on them finds them.
    for (const ControlPlace &row : m_plan.controls)
        if (row.control == Control::QuestionPanel || row.control == Control::MirevaPanel ||
            row.control == Control::DetailArea)
            m_controls[row.control] = createControl(row);
    for (const ControlPlace &row : m_plan.controls)
        if (!m_controls.count(row.control) && row.control != Control::LaidCards &&
            row.control != Control::PositionLabels)
            m_controls[row.control] = createControl(row);
    createLaidCards();
    fitTextBoxes();
    stackFrontToBack();
    chainTabOrder();
    updateCoveredControls();
}

QWidget *MainWindow::createControl(const ControlPlace &row)
{
    QWidget *parent = m_surface;
    QRect at = place(row.left, row.top, row.width, row.height);
    if (row.parent == Parent::QuestionPanel)
        parent = control(Control::QuestionPanel);
    else if (row.parent == Parent::MirevaPanel)
        parent = control(Control::MirevaPanel);
    else if (row.parent == Parent::DetailArea)
        parent = control(Control::DetailArea);
    if (row.parent == Parent::DetailArea)
        at.translate(-parent->pos());
    const QString text =
        QString(row.blanksBefore, QLatin1Char(' ')) + planText(row.text) +
        (row.secondText ? QString(row.blanksBetween, QLatin1Char(' ')) + planText(row.secondText)
                        : QString());
    QWidget *widget = nullptr;
    switch (kindOf(row.control)) {
    case Kind::Button: {
        auto *b = new QPushButton(text, parent);
        // The end button's caption changes during a run: it is named by the caption itself.
        describe(b, row.control == Control::EndButton ? QString() : text,
                 planText(row.description));
        styleButton(b, font(row.font));
        b->setGeometry(at);
        growToFitText(b);
        widget = b;
        break;
    }
    case Kind::TextBox: {
        auto *box = new TextBox(parent);
        box->setGeometry(at);
        box->setFont(font(row.font));
        if (row.control == Control::QuestionBox) {
            describe(box, tr("Your question"), planText(row.description));
            box->setMultiLine(true, true);
            box->setBordered(true);
            box->setColours(colours::black, colours::white);
            if (!text.isEmpty()) {
                QTextOption option = box->document()->defaultTextOption();
                option.setAlignment(Qt::AlignHCenter);
                box->document()->setDefaultTextOption(option);
                box->setPrompt(text);
            }
        } else if (isDetailBox(row.control)) {
            describe(box, text, planText(row.description));
            box->setReadOnly(true);
            box->setColours(detailColour(row.control), colours::black);
            box->setMultiLine(row.control == Control::Interpretation);
            // The lines follow one another closely, as a printed heading does.
            box->document()->setDocumentMargin(row.control == Control::Interpretation ? 2 : 1);
        } else {
            describe(box, text);
        }
        widget = box;
        break;
    }
    case Kind::Label: {
        auto *l = new ClickLabel(text, parent);
        l->setFont(font(row.font));
        l->setGeometry(at);
        switch (row.control) {
        case Control::ThinkPrompt:
        case Control::ShufflePrompt:
            describe(l, text.simplified());
            l->setColours(colours::black, colours::lightGrey);
            l->setBordered(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Leading blanks that wrap push the words to the next line.
            l->setWordWrap(row.blanksBefore > 0);
            break;
        case Control::SpreadTitle:
            // Named by the title it shows, which changes with the spread.
            describe(l, QString(), planText(row.description));
            l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            l->setColours(colours::lightOrange, colours::black);
            l->setTransparent();
            break;
        default:
            describe(l, text);
            l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            l->setColours(colours::white, colours::black);
            break;
        }
        if (!l->wordWrap())
            growToFitText(l);
        widget = l;
        break;
    }
    case Kind::Group:
        widget = new ControlGroup(parent);
        describe(widget, text, planText(row.description));
        widget->setGeometry(at);
        break;
    case Kind::Picture: {
        auto *box = new PictureBox(parent);
        describe(box, text, planText(row.description));
        box->setGeometry(at);
        box->setPictureScale(m_shell.geometry().pictureScale());
        for (const StartPicture &start : kStartPictures) {
            if (row.control == start.control) {
                box->setFitWhole(start.fitWhole);
                box->loadPicture(QLatin1String(start.file));
            }
        }
        widget = box;
        break;
    }
    }
    widget->setObjectName(QLatin1String(row.name));
    if (row.hidden)
        widget->hide();
    return widget;
}

namespace {
// The height a text box needs for one line of its font.
int oneLineHeight(const TextBox *box)
{
    return QFontMetrics(box->font()).lineSpacing() +
           2 * int(std::ceil(box->document()->documentMargin())) + 2 * box->frameWidth();
}
} // namespace

void MainWindow::fitTextBoxes()
{
    // The question box: where its letters need more room than the design gives them (fonts
    // kept from shrinking with a small zoom), it grows and the prompt under it moves down.
    TextBox *question = textBox(Control::QuestionBox);
    const int excess = oneLineHeight(question) - question->height();
    if (excess > 0) {
        question->resize(question->width(), question->height() + excess);
        QWidget *prompt = control(Control::ShufflePrompt);
        if (prompt->y() >= question->y())
            prompt->move(prompt->x(), prompt->y() + excess);
    }
    if (!m_plan.detailsOnTable)
        return;
    // The card details, from the top: each line as tall as its font needs and no higher than
    // the design puts it, the interpretation taking what is left of the area and scrolling
    // when even that is too little. No line is ever cut.
    QWidget *area = control(Control::DetailArea);
    int floor = 0;
    for (Control c : {Control::CardLabel, Control::PositiveLine, Control::ReversedLine,
                      Control::PositionHeading, Control::Interpretation}) {
        TextBox *box = textBox(c);
        const int top = std::max(box->y(), floor);
        const int height = c == Control::Interpretation
                               ? std::max(area->height() - top, oneLineHeight(box))
                               : oneLineHeight(box);
        box->setGeometry(box->x(), top, box->width(), height);
        floor = top + height;
    }
    textBox(Control::Interpretation)->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MainWindow::createLaidCards()
{
    const ControlPlace *cards = m_plan.place(Control::LaidCards);
    for (int i = 0; i < 13; ++i) {
        const int slot = i + 1;
        auto *card = new PictureBox(m_surface);
        card->setObjectName(laidCardName(cards->name, slot));
        // Without its picture, a card back is dark red.
        card->setBackground(colours::darkRed);
        card->setStretch(true);
        card->setPictureScale(m_shell.geometry().pictureScale());
        card->hide();
        // Laid cards can be turned from the keyboard too, in position order.
        card->setPressable(true);
        // The arrow keys walk the laid cards in the spread's order.
        card->installEventFilter(this);
        const QString name = reading::positionName(slot);
        auto *label =
            new ClickLabel(m_plan.labelsPadded ? name.rightJustified(4) : name, m_surface);
        describe(label, name, tr("The position of the card under it; click to turn that card"));
        label->hide();
        // Light letters on a dark plate, readable over any card.
        label->setColours(colours::lightOrange, colours::black);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font(m_plan.labelFont));
        label->setObjectName(QStringLiteral("Label%1").arg(slot + 1));
        m_laidCards[i] = card;
        m_positionLabels[i] = label;
        connect(card, &PictureBox::clicked, this, [this, slot] { m_session->turnCard(slot); });
        connect(label, &ClickLabel::clicked, this, [this, slot] { m_session->turnCard(slot); });
        nameLaidCard(slot);
    }
}

void MainWindow::stackFrontToBack()
{
    std::vector<QWidget *> order;
    for (const ControlPlace &row : m_plan.controls) {
        if (row.control == Control::LaidCards)
            order.insert(order.end(), m_laidCards.begin(), m_laidCards.end());
        else if (row.control == Control::PositionLabels)
            order.insert(order.end(), m_positionLabels.begin(), m_positionLabels.end());
        else
            order.push_back(control(row.control));
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        (*it)->raise();
    for (QWidget *line : m_lines)
        line->lower();
}

void MainWindow::chainTabOrder()
{
    std::vector<QWidget *> order(m_laidCards.begin(), m_laidCards.end());
    for (Control c : m_plan.tabOrder)
        if (QWidget *w = control(c))
            order.push_back(w);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The read-question button always lies under the read-card button where that one shows.
    const ControlPlace *readCard = m_plan.place(Control::ReadCardButton);
    if (readCard && !readCard->hidden)
        if (QWidget *covered = control(Control::ReadQuestionButton))
            covered->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::createMenus()
{
    m_menus = new ProgramMenus(this, Content::builtIn(), isLargeLayout(),
                               designFont(m_shell.geometry(), FontRole::Sans, 8.25));
    connect(m_menus, &ProgramMenus::deckChosen, m_session.get(), &ReadingSession::chooseDeck);
    connect(m_menus, &ProgramMenus::spreadChosen, m_session.get(), &ReadingSession::chooseSpread);
    connect(m_menus, &ProgramMenus::cardChosen, m_session.get(), &ReadingSession::lookUpCard);
    connect(m_menus, &ProgramMenus::printChosen, this, &MainWindow::printLastReading);
    connect(m_menus, &ProgramMenus::previewChosen, this, &MainWindow::previewLastReading);
    connect(m_menus, &ProgramMenus::journalChosen, this, &MainWindow::openJournal);
    connect(m_menus, &ProgramMenus::informationChosen, this, &MainWindow::showInformation);
    connect(m_menus, &ProgramMenus::pointerChosen, this, [this](PointerChoice pointer) {
        runStep(QStringLiteral("pointer"), [&] {
            if (m_shell.shellSlots().setPointer)
                m_shell.shellSlots().setPointer(pointer);
        });
    });
    connect(m_menus, &ProgramMenus::quitChosen, this, [this] {
        clearCardPicture();
        quitProgram();
    });
    SoundControl *sound = m_sound.get();
    connect(m_menus, &ProgramMenus::musicOnChosen, sound, &SoundControl::switchMusicOn);
    connect(m_menus, &ProgramMenus::musicOffChosen, sound, &SoundControl::switchMusicOff);
    connect(m_menus, &ProgramMenus::trackChosen, sound, &SoundControl::chooseTrack);
    connect(m_menus, &ProgramMenus::mirevaOnChosen, sound, &SoundControl::switchMirevaOn);
    connect(m_menus, &ProgramMenus::mirevaOffChosen, sound, &SoundControl::switchMirevaOff);
    connect(m_menus, &ProgramMenus::sumUpChosen, sound, &SoundControl::sumUp);
}

void MainWindow::connectControls()
{
    connect(m_surface, &Surface::clicked, this, &MainWindow::onBackgroundClick);
    connect(m_surface, &Surface::doubleClicked, this, [this] {
        if (m_plan.backgroundClosesWindows)
            m_shell.closeInformationWindows();
    });
    connect(button(Control::ShuffleButton), &QPushButton::clicked, m_session.get(),
            &ReadingSession::shuffleAndLay);
    connect(button(Control::EndButton), &QPushButton::clicked, m_session.get(),
            &ReadingSession::endReading);
    SoundControl *sound = m_sound.get();
    const std::pair<Control, void (SoundControl::*)()> buttons[] = {
        {Control::PlayMusicButton, &SoundControl::playMusic},
        {Control::QuietButton, &SoundControl::silence},
        {Control::AnswerButton, &SoundControl::answer},
        {Control::ReadCardButton, &SoundControl::readCard},
        {Control::ReadQuestionButton, &SoundControl::readQuestion},
        {Control::SumUpButton, &SoundControl::sumUp}};
    for (const auto &[which, does] : buttons)
        if (QPushButton *b = button(which))
            connect(b, &QPushButton::clicked, sound, does);
    if (PictureBox *cardPicture = picture(Control::CardPicture)) {
        connect(cardPicture, &PictureBox::clicked, cardPicture, &PictureBox::mirrorVertically);
        cardPicture->makeButton();
        // From the card on show the arrow keys go back to the laid cards.
        cardPicture->installEventFilter(this);
    }
    // The question as the user types it is the session's.
    TextBox *question = textBox(Control::QuestionBox);
    auto takeQuestion = [this, question] {
        m_session->setQuestion(question->toPlainText(), question->typedText());
    };
    connect(question, &QTextEdit::textChanged, this, takeQuestion);
    takeQuestion();
}

void MainWindow::connectSession()
{
    const auto showChoices = [this] {
        showMarks();
        const Spread *spread = m_session->content().spread(m_session->spread());
        if (ClickLabel *title = label(Control::SpreadTitle)) {
            if (spread)
                title->setText(spread->title);
            growToFitText(title);
        }
        // The choices are said with the table, so that a screen reader confirms each one when
        // the focus comes back from the menu.
        const QString deck = m_session->deck() == DeckMode::FullDeck78
                                 ? tr("with the deck of 78 cards")
                                 : tr("with the 22 cards of the Major Arcana");
        const QString choices = spread ? tr("%1, %2").arg(spread->title.simplified(), deck) : deck;
        m_surface->setAccessibleName(choices);
        setAccessibleDescription(tr("Tarot reading table: %1").arg(choices));
    };
    connect(m_session.get(), &ReadingSession::choicesChanged, this, showChoices);
    showChoices();
    connect(m_session.get(), &ReadingSession::readingLaid, this, &MainWindow::showLaidReading);
    connect(m_session.get(), &ReadingSession::cardShown, this, &MainWindow::showCardOnShow);
    connect(m_session.get(), &ReadingSession::readingEnded, this, &MainWindow::showEndedReading);
    // The journal window follows every reading laid, whether the file took it at once or it
    // waits to be written, and Mireva's summary of one; its note is kept first.
    auto refreshJournal = [this] {
        if (m_journalWindow)
            m_journalWindow->refresh();
    };
    connect(m_session.get(), &ReadingSession::readingLaid, this, refreshJournal);
    connect(m_session.get(), &ReadingSession::readingKept, this, refreshJournal);
    connect(m_session.get(), &ReadingSession::summaryGiven, this, refreshJournal);
    connect(m_session.get(), &ReadingSession::answerPicked, this,
            [this](const QString &answer) { textBox(Control::AnswerBox)->setPlainText(answer); });
    // "Mireva Sums Up" waits for the second turned card of a reading.
    for (auto shown :
         {&ReadingSession::readingLaid, &ReadingSession::cardShown, &ReadingSession::readingEnded})
        connect(m_session.get(), shown, this, &MainWindow::showSumUp);
    showSumUp();
    connect(m_sound.get(), &SoundControl::marksChanged, this, &MainWindow::showMarks);
    connect(m_sound.get(), &SoundControl::mirevaButtonsChanged, this,
            &MainWindow::showMirevaButtons);
}

void MainWindow::createShortcuts()
{
    auto shortcut = [this](const QKeySequence &keys, Qt::ShortcutContext context, auto run) {
        auto *s = new QShortcut(keys, this);
        s->setContext(context);
        connect(s, &QShortcut::activated, this, run);
    };
    auto trigger = [this](const char *name) {
        return [this, name] {
            if (QAction *item = action(QString::fromLatin1(name)))
                item->trigger();
        };
    };
    shortcut(QKeySequence(Qt::Key_F1), Qt::ApplicationShortcut, trigger("Program_Help_Text"));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), Qt::ApplicationShortcut, trigger("Print_Reading"));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), Qt::ApplicationShortcut, trigger("Quit"));
    shortcut(QKeySequence(Qt::Key_Escape), Qt::WindowShortcut, [this] { closeSideWindows(); });
}

void MainWindow::load()
{
    runStep(QStringLiteral("Mireva"), [this] { m_characterRef = loadCorvina(m_agent); });
    showMarks();
    showMirevaButtons();
    runStep(QStringLiteral("pointer"), m_shell.shellSlots().cursorOnLoad);
}

void MainWindow::showOnScreen()
{
    QScreen *screen = m_shell.screen();
    if (m_plan.outerWidthTwips <= 0) {
        // Maximised rather than full screen: a full-screen window that has the focus is raised
        // above every other window, Mireva and her balloon among them.
        if (screen)
            setGeometry(screen->availableGeometry());
        windowsystem::keepMaximised(this);
        showMaximized();
        m_characterRef.standInFrontOf(this);
        return;
    }
    const QSize inside = m_shell.geometry().insideSize(kSizableFrame, m_plan.outerWidthTwips,
                                                       m_plan.outerHeightTwips);
    setFixedSize(inside);
    if (screen) {
        const QRect area = screen->geometry();
        move(area.center().x() - inside.width() / 2, area.center().y() - inside.height() / 2);
    }
    windowsystem::keepInPlace(this, false);
    show();
    m_characterRef.standInFrontOf(this);
}

void MainWindow::quitProgram()
{
    m_shell.shutDown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The window has no close box; a close request from the window system ends the program
    // the same way Quit does.
    if (m_shell.isShuttingDown()) {
        event->accept();
        return;
    }
    event->ignore();
    quitProgram();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_menus)
        m_menus->fitCaptionsTo(width());
}

void MainWindow::showMarks()
{
    m_menus->showMarks(
        {m_session->deck(), m_session->spread(), m_sound->isMusicOn(), m_sound->isMirevaOn()});
}

void MainWindow::showMirevaButtons()
{
    for (Control which : kMirevaButtons)
        if (QPushButton *b = button(which))
            b->setEnabled(m_sound->areMirevaButtonsEnabled());
    showSumUp();
}

void MainWindow::showSumUp()
{
    // Like Mireva's buttons, it waits while the small layout's card window is busy with her.
    const bool enabled = m_session->canSumUp() && m_sound->areMirevaButtonsEnabled();
    m_menus->enableSumUp(enabled);
    if (QPushButton *sumUp = button(Control::SumUpButton))
        sumUp->setEnabled(enabled);
}

void MainWindow::showLaidReading()
{
    picture(Control::Deck)->hide();
    if (m_plan.layingHidesQuestionPanel) {
        if (QWidget *prompt = control(Control::TurnPrompt))
            prompt->show();
        control(Control::QuestionPanel)->hide();
    }
    // Every card face down again, none on show.
    for (PictureBox *card : m_laidCards) {
        card->hide();
        showBack(card);
    }
    for (ClickLabel *positionLabel : m_positionLabels)
        positionLabel->hide();
    for (Control c : {Control::ThinkPrompt, Control::ShufflePrompt, Control::QuestionBox})
        control(c)->hide();
    const auto places = m_session->laidPlaces();
    for (const auto &[slot, at] : places) {
        nameLaidCard(slot);
        layCard(slot, at);
    }
    readFacesAhead();
    control(Control::ShuffleButton)->hide();
    control(Control::EndButton)->show();
    updateCoveredControls();
    // The keyboard starts on the first card of the spread.
    if (!places.empty())
        m_laidCards[places.front().first - 1]->setFocus(Qt::OtherFocusReason);
    else
        control(Control::EndButton)->setFocus(Qt::OtherFocusReason);
    // The question is gone once the cards are laid.
    textBox(Control::QuestionBox)->clear();
}

void MainWindow::showBack(PictureBox *card)
{
    card->setMarked(false);
    card->setAccessibleDescription(tr("Press to turn this card and read it"));
    // Read when the card is first drawn, at the size the cards are shown in; all backs share
    // that picture. Without the file, the card shows its dark red.
    card->setPictureFile(QStringLiteral("CardBack.png"));
}

void MainWindow::readFacesAhead()
{
    forgetFacesReadAhead();
    const PictureBox::Showing showing = m_plan.detailsOnTable
                                            ? picture(Control::CardPicture)->showing()
                                            : CardWindow::pictureShowing(m_shell);
    for (const auto &[slot, at] : m_session->laidPlaces()) {
        if (const Card *card = m_session->content().card(m_session->record().slotCard[slot - 1])) {
            PictureBox::prefetchPicture(card->pictureFile(), showing);
            m_facesReadAhead.push_back(card->pictureFile());
        }
    }
}

void MainWindow::forgetFacesReadAhead()
{
    // Those not turned are let go.
    for (const QString &file : std::exchange(m_facesReadAhead, {}))
        forgetPrefetchedPicture(file);
}

void MainWindow::layCard(int slot, const SpreadPlace &at)
{
    const QPointF corner = isLargeLayout() ? at.large : at.small;
    PictureBox *card = m_laidCards[slot - 1];
    card->setGeometry(place(corner.x(), corner.y(), m_plan.cardWidth, m_plan.cardHeight));
    card->show();
    ClickLabel *positionLabel = m_positionLabels[slot - 1];
    positionLabel->setGeometry(
        place(corner.x(), corner.y() - m_plan.labelHeight, m_plan.cardWidth, m_plan.labelHeight));
    positionLabel->show();
}

void MainWindow::nameLaidCard(int slot)
{
    QString name = tr("%1 card").arg(reading::positionName(slot));
    const Card *card = m_session->isTurned(slot)
                           ? m_session->content().card(m_session->record().slotCard[slot - 1])
                           : nullptr;
    if (!card)
        name += tr(", face down");
    else
        name += QStringLiteral(", ") +
                cardAndWayUp(*card, m_session->record().slotOrientation[slot - 1]);
    m_laidCards[slot - 1]->setAccessibleName(name);
}

CardDetailBoxes MainWindow::detailBoxes()
{
    if (!m_plan.detailsOnTable)
        return loadCardWindow()->detailBoxes();
    return {picture(Control::CardPicture),
            textBox(Control::CardLabel),
            nullptr,
            textBox(Control::PositiveLine),
            textBox(Control::ReversedLine),
            textBox(Control::PositionHeading),
            textBox(Control::Interpretation),
            control(Control::DetailArea)};
}

void MainWindow::showCardOnShow()
{
    const std::optional<CardOnShow> &shown = m_session->cardOnShow();
    if (!shown)
        return;
    if (m_plan.detailsOnTable) {
        if (shown->isLookedUp()) {
            // The card takes the table until the reading ends.
            control(Control::ShuffleButton)->hide();
            control(Control::EndButton)->show();
            updateCoveredControls();
        }
        for (Control c : {Control::PositionHeading, Control::CardLabel, Control::PositiveLine,
                          Control::Interpretation, Control::ReversedLine})
            control(c)->show();
    }
    // The face is read once, at the size the details show it in (read ahead when it was laid),
    // for the details and for the card on the table.
    QPixmap face;
    QSize faceFileSize;
    const CardDetailBoxes boxes = detailBoxes();
    if (const Card *card = m_session->content().card(shown->card)) {
        face = QPixmap::fromImage(
            PictureBox::readPicture(card->pictureFile(), boxes.picture->showing(), &faceFileSize));
        if (face.isNull())
            qCWarning(tarotLog) << "The picture" << card->pictureFile()
                                << "is missing or cannot be read";
    }
    showCard(boxes, *shown, m_session->content(), face, faceFileSize);
    for (PictureBox *card : m_laidCards)
        card->setMarked(false);
    if (!shown->isLookedUp()) {
        // The turned card lies face up, the way up its picture shows, and is marked as the
        // one on show.
        PictureBox *laid = m_laidCards[shown->slot - 1];
        if (!face.isNull()) {
            laid->setPicture(face, faceFileSize);
            if (shown->orientation == Orientation::Reversed)
                laid->mirrorVertically();
        }
        laid->setMarked(true);
        laid->setAccessibleDescription(tr("Press to read this card again"));
        nameLaidCard(shown->slot);
        // Never set back: from the first turned card on the button keeps this caption.
        if (m_plan.endCaptionAfterTurn)
            button(Control::EndButton)->setText(planText(m_plan.endCaptionAfterTurn));
    }
    // The focus moves to the card's picture only now that every name and text is in place: a
    // screen reader then says the card whole (position, card, way up and interpretation) as
    // the focus arrives, and hears of no change before it.
    PictureBox *picture =
        m_plan.detailsOnTable ? this->picture(Control::CardPicture) : detailBoxes().picture;
    // A picture that has the focus already, with an earlier card, is announced anew.
    const bool focusedBefore = picture->hasFocus();
    picture->setFocus(Qt::OtherFocusReason);
    if (!m_plan.detailsOnTable)
        showCardWindow();
    if (focusedBefore)
        announceFocus(picture);
}

void MainWindow::showEndedReading()
{
    forgetFacesReadAhead();
    for (PictureBox *card : m_laidCards)
        card->hide();
    for (ClickLabel *positionLabel : m_positionLabels)
        positionLabel->hide();
    control(Control::EndButton)->hide();
    if (m_plan.detailsOnTable) {
        // The boxes keep their texts while hidden.
        for (Control c : {Control::PositionHeading, Control::CardLabel, Control::PositiveLine,
                          Control::Interpretation, Control::ReversedLine})
            control(c)->hide();
        if (QWidget *prompt = control(Control::TurnPrompt))
            prompt->hide();
        control(Control::QuestionPanel)->show();
    }
    // Back to the question: the deck, the prompts, an empty question box, the shuffle button.
    for (Control c : {Control::Deck, Control::ThinkPrompt, Control::QuestionBox,
                      Control::ShufflePrompt, Control::ShuffleButton})
        control(c)->show();
    textBox(Control::QuestionBox)->clear();
    for (int slot = 1; slot <= 13; ++slot)
        nameLaidCard(slot);
    updateCoveredControls();
    control(Control::ShuffleButton)->setFocus(Qt::OtherFocusReason);
    if (m_plan.detailsOnTable)
        clearCardPicture();
}

void MainWindow::updateCoveredControls()
{
    // "End Reading" and "Shuffle and Lay Cards" share one place; only the one in front is
    // reached with Tab. The shuffle button is in front while the question is on the table.
    const bool shuffleInFront = m_session->table() == TableShows::Question;
    control(Control::EndButton)->setFocusPolicy(shuffleInFront ? Qt::NoFocus : Qt::StrongFocus);
}

void MainWindow::onBackgroundClick()
{
    if (m_plan.backgroundClosesWindows)
        m_shell.closeInformationWindows();
    else
        m_sound->backgroundClicked();
}

void MainWindow::closeSideWindows()
{
    m_shell.closeInformationWindows();
    if (m_cardWindow)
        m_cardWindow->close();
}

void MainWindow::clearCardPicture()
{
    if (PictureBox *cardPicture = picture(Control::CardPicture))
        sorel::clearCardPicture(cardPicture);
}

void MainWindow::showInformation(const QString &window)
{
    clearCardPicture();
    runStep(QStringLiteral("information window"), [&] {
        if (m_shell.shellSlots().showInformation)
            m_shell.shellSlots().showInformation(m_shell, window);
    });
}

CardWindow *MainWindow::loadCardWindow()
{
    if (!m_cardWindow) {
        m_cardWindow = new CardWindow(m_shell, this);
        SoundControl *sound = m_sound.get();
        connect(m_cardWindow, &CardWindow::closing, sound, &SoundControl::cardWindowClosed);
        connect(m_cardWindow, &CardWindow::quietClicked, sound,
                &SoundControl::silenceFromCardWindow);
        connect(m_cardWindow, &CardWindow::readClicked, sound,
                &SoundControl::readCardFromCardWindow);
        connect(m_cardWindow, &CardWindow::yesNoClicked, sound,
                &SoundControl::answerFromCardWindow);
        connect(m_cardWindow, &CardWindow::pictureClicked, this,
                [this] { m_cardWindow->detailBoxes().picture->mirrorVertically(); });
    }
    return m_cardWindow;
}

CardWindow *MainWindow::cardWindow() const
{
    return m_cardWindow;
}

CardWindow *MainWindow::showCardWindow()
{
    CardWindow *window = loadCardWindow();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QPrinter &MainWindow::dialogPrinter()
{
    if (!m_dialogPrinter) {
        m_dialogPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_dialogPrinter->setDocName(tr("Tarot Reading"));
    }
    return *m_dialogPrinter;
}

void MainWindow::printLastReading()
{
    if (m_shell.printsWithoutDialog()) {
        const std::unique_ptr<QPrinter> printer = m_shell.makePrinter();
        printOn(printer.get());
        return;
    }
    // The desktop's own print dialog: printer, copies and pages, or a file. It does not hold up
    // the reading; the reading printed is the one on show when the user says Print.
    auto *dialog = new QPrintDialog(&dialogPrinter(), this);
    dialog->setObjectName(QStringLiteral("PrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    connect(dialog, &QDialog::accepted, this, [this] { printOn(&dialogPrinter()); });
    dialog->open();
}

void MainWindow::previewLastReading()
{
    auto *preview = new QPrintPreviewDialog(&dialogPrinter(), this);
    preview->setObjectName(QStringLiteral("PrintPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(tr("Print Preview"));
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) {
        // The preview shows every page, whatever range was printed last.
        printer->setPrintRange(QPrinter::AllPages);
        const ReadingSnapshot reading = m_session->snapshot();
        paintReading(printedReading(reading), pageFrameFor(reading), *printer);
    });
    preview->open();
}

void MainWindow::printOn(QPrinter *printer)
{
    // What is printed is a copy of the reading: printing changes nothing on show.
    const ReadingSnapshot reading = m_session->snapshot();
    if (printer && acceptsJobs(*printer) &&
        paintReading(printedReading(reading), pageFrameFor(reading), *printer))
        return;
    tellPrintFailed();
}

void MainWindow::tellPrintFailed()
{
    // The user hears of it in a message that does not hold up the reading.
    if (!m_printFailure) {
        m_printFailure = new QMessageBox(
            QMessageBox::Warning, tr("Print Reading"),
            tr("The reading could not be printed. Check that a printer is set up, switched on "
               "and accepting print jobs, then try again."),
            QMessageBox::Ok, this);
        m_printFailure->setObjectName(QStringLiteral("PrintFailed"));
        m_printFailure->setWindowModality(Qt::NonModal);
        m_printFailure->setAttribute(Qt::WA_DeleteOnClose);
        // Named, not described: screen readers speak an alert's message from its text, and
        // would speak a description with the same words again.
        m_printFailure->setAccessibleName(tr("Printing failed"));
    }
    m_printFailure->show();
    m_printFailure->raise();
}

void MainWindow::openJournal()
{
    if (!m_journalWindow) {
        JournalWindow::Actions actions;
        actions.layAgain = [this](const JournalEntry &entry) { m_session->layAgain(entry); };
        actions.tableReading = [this] { return m_session->tableReading(); };
        m_journalWindow =
            new JournalWindow(journal(), isLargeLayout(), actions, this, {}, m_shell.geometry());
        m_journalWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_shell.registerWindow(m_journalWindow->objectName(), m_journalWindow);
    }
    m_journalWindow->show();
    m_journalWindow->raise();
    m_journalWindow->activateWindow();
}

Journal &MainWindow::journal()
{
    Journal &journal = m_shell.journal();
    if (!m_journalNotice) {
        // Under the table, only while the journal cannot keep what the user does.
        m_journalNotice = new JournalNotice(journal, JournalNotice::Shows::WriteProblems, this);
        m_journalNotice->setObjectName(QStringLiteral("JournalTableNotice"));
        m_journalNotice->setWordWrap(true);
        statusBar()->addWidget(m_journalNotice, 1);
        statusBar()->setSizeGripEnabled(false);
        statusBar()->setVisible(!m_journalNotice->isHidden());
        m_journalNotice->installEventFilter(this);
    }
    return journal;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const auto found = std::find(m_laidCards.begin(), m_laidCards.end(), watched);
        if (found != m_laidCards.end() && walkLaidCards(int(found - m_laidCards.begin()) + 1, key))
            return true;
        // From the picture of the card on show, as from that card where it lies.
        const std::optional<CardOnShow> &shown = m_session->cardOnShow();
        if (watched == picture(Control::CardPicture) && shown && !shown->isLookedUp() &&
            m_session->table() == TableShows::Reading && walkLaidCards(shown->slot, key))
            return true;
    }
    // The bar shows with its notice and goes with it.
    if (watched == m_journalNotice &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        statusBar()->setVisible(event->type() == QEvent::ShowToParent);
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::walkLaidCards(int fromSlot, int key)
{
    const auto places = m_session->laidPlaces();
    const auto from = std::find_if(places.begin(), places.end(), [fromSlot](const auto &place) {
        return place.first == fromSlot;
    });
    if (places.empty() || from == places.end())
        return false;
    auto to = from;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (std::next(from) != places.end())
            to = std::next(from);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (from != places.begin())
            to = std::prev(from);
        break;
    case Qt::Key_Home:
        to = places.begin();
        break;
    case Qt::Key_End:
        to = std::prev(places.end());
        break;
    default:
        return false;
    }
    // At either end the focus stays where it is.
    m_laidCards[to->first - 1]->setFocus(Qt::TabFocusReason);
    return true;
}

JournalWindow *MainWindow::journalWindow() const
{
    return m_journalWindow;
}

} // namespace sorel
