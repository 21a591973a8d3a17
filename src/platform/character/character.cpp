#include "platform/character/character.h"

#include "platform/character/characterdata.h"
#include "platform/character/figurewindow.h"
#include "platform/character/speechengine.h"
#include "platform/character/wordballoon.h"
#include "platform/desktop/windowsystem.h"
#include "widgets/controls.h"
#include "widgets/windowplacement.h"

#include <QPointer>

#include <algorithm>

namespace sorel {

namespace {

// How long the balloon stays after her last word, so the end of a sentence can still be read.
constexpr int kLingerMs = 900;
// Sizes beyond these are refused; they could only come from a mistake.
constexpr int kSmallestSide = 8;
constexpr int kLargestSide = 4096;

// How much her figure is drawn larger (or smaller) than the drawing's own size.
double scaleOf(const FigureWindow &figure, const CharacterData &data)
{
    const QSize natural = data.naturalSize();
    return std::min(double(figure.width()) / natural.width(),
                    double(figure.height()) / natural.height());
}

} // namespace

Character::Character(const QString &id, std::unique_ptr<CharacterData> data,
                     std::shared_ptr<SpeechEngine> engine)
    : m_data(std::move(data)), m_figure(std::make_unique<FigureWindow>(m_data)),
      m_balloon(std::make_unique<WordBalloon>()), m_speech(std::move(engine))
{
    const QString name = m_data->name().isEmpty() ? id : m_data->name();
    m_figure->setObjectName(id);
    describe(m_figure.get(), name,
             tr("%1, the fortune teller, who reads the cards aloud").arg(name));
    m_figure->setWindowTitle(name);
    // The balloon is named by the sentence it shows and nothing more: a description
    // would be spoken again after each of her sentences.
    m_balloon->setObjectName(id + QStringLiteral("Balloon"));
    m_balloon->setWindowTitle(name);
    m_speech.setVoice(voiceForLanguage(kUsEnglish));

    m_linger.setSingleShot(true);
    m_linger.setInterval(kLingerMs);
    connect(&m_linger, &QTimer::timeout, m_balloon.get(), &QWidget::hide);

    connect(&m_speech, &SpeechPlayer::requestStarted, this,
            [this] { m_figure->setSpeaking(true); });
    connect(&m_speech, &SpeechPlayer::sentenceStarted, this, &Character::startSentence);
    connect(&m_speech, &SpeechPlayer::wordStarted, this,
            [this](const QString &, int begin, int length) { m_balloon->reveal(begin, length); });
    connect(&m_speech, &SpeechPlayer::mouthChanged, m_figure.get(), &FigureWindow::setMouth);
    connect(&m_speech, &SpeechPlayer::finished, this, [this] {
        m_figure->setSpeaking(false);
        m_linger.start();
    });
    connect(&m_speech, &SpeechPlayer::stopped, this, [this] {
        m_linger.stop();
        m_balloon->hide();
        m_figure->setMouth(Mouth::Rest);
        m_figure->setSpeaking(false);
    });
    connect(m_figure.get(), &FigureWindow::placeChanged, this, [this] {
        if (m_balloon->isVisible() && !placeBalloon())
            m_balloon->hide();
    });
}

Character::~Character() = default;

void Character::setLanguageID(int languageId)
{
    m_speech.setVoice(voiceForLanguage(languageId));
}

int Character::width() const
{
    return m_figure->width();
}

void Character::setWidth(int width)
{
    if (width >= kSmallestSide)
        m_figure->resize(std::min(width, kLargestSide), m_figure->height());
}

int Character::height() const
{
    return m_figure->height();
}

void Character::setHeight(int height)
{
    if (height >= kSmallestSide)
        m_figure->resize(m_figure->width(), std::min(height, kLargestSide));
}

void Character::moveTo(int x, int y)
{
    m_figure->move(x, y);
}

void Character::show()
{
    // The program's windows placed later stand beside her.
    keepWindowsClearOf([figure = QPointer<FigureWindow>(m_figure.get()), data = m_data] {
        if (!figure || !figure->isVisible())
            return QList<QRect>();
        const QRect frame = figure->frameGeometry();
        return QList<QRect>{frame.united(WordBalloon::roomBeside(frame, scaleOf(*figure, *data))),
                            frame};
    });
    m_figure->appear();
}

void Character::standInFrontOf(QWidget *window)
{
    windowsystem::stayInFrontOf(m_figure.get(), window);
}

void Character::speak(const QString &text)
{
    m_speech.speak(text);
}

void Character::stop()
{
    m_speech.stop();
}

void Character::startSentence(const QString &sentence)
{
    m_linger.stop();
    m_balloon->setSentence(sentence, scaleOf(*m_figure, *m_data));
    // The balloon belongs to the figure: while she is not on screen, or the program's other
    // windows leave no room for it, she only speaks.
    const bool roomForBalloon = placeBalloon();
    if (!roomForBalloon)
        m_balloon->hide();
    else if (m_figure->isVisible() && !m_balloon->isVisible()) {
        // Her balloon stays in front of her. Its window is made when it is first shown, not
        // while the title screen comes up.
        windowsystem::stayInFrontOf(m_balloon.get(), m_figure.get());
        m_balloon->show();
    }
}

bool Character::placeBalloon()
{
    return m_balloon->pointAt(m_figure->geometry(), m_figure->mouthOnScreen(),
                              placedWindowsOnShow());
}

} // namespace sorel
