// Mireva reading aloud, giving her opinion and answering yes/no questions. Every speaking
// action first silences the music; the requests of one action are queued in order.
#include "content.h"
#include "controls.h"
#include "form5.h"
#include "form99.h"
#include "form99b.h"
#include "shell.h"

#include <QPushButton>

namespace sorel {

namespace {
// readCard compares the heading against this text to tell a general interpretation from a
// positional one.
const QString kGeneral = QStringLiteral("GENERAL INTERPRETATION:");
} // namespace

std::pair<QString, QString> MainWindow::ownAndOtherLine(double orientation, const QString &positive,
                                                        const QString &reversed)
{
    // Only an orientation of exactly 1 keeps the positive line as the card's own; any other value,
    // such as 2, swaps the two lines.
    if (orientation == 1)
        return {positive, reversed};
    return {reversed, positive};
}

QString MainWindow::pickAnswer()
{
    const QStringList &answers = content().answers();
    const int k = randomChoice(static_cast<int>(answers.size()), m_shell.random(), m_shell.clock());
    // The choice is taken as 1-based; with an empty answer list, or a result outside 1 to the list
    // size, the answer is an empty string.
    return k >= 1 && k <= answers.size() ? answers.at(k - 1) : QString();
}

// Large layout.

void Form99::readCard()
{
    stopMusic();
    // Marks music off and Mireva on before she speaks.
    setMarks(false, true, true, false);
    // A visible card number means a card is on show; otherwise only the question in Text1 is read,
    // and only when it is not empty.
    if (!Text3->isHidden()) {
        const auto [own, other] = ownAndOtherLine(m_state.currentOrientation, Text4->toPlainText(),
                                                  Text7->toPlainText());
        CharacterRef &mireva = m_characterRef;
        // A positional reading opens with its heading; a general one skips it.
        if (Text2->toPlainText() != kGeneral) {
            mireva.speak(Text2->toPlainText());
            mireva.speak(QStringLiteral("Card number") + Text3->toPlainText());
            mireva.speak(QStringLiteral("This card has the") + own);
            mireva.speak(QStringLiteral("These attributes are the opposite of the") + other);
            mireva.speak(QStringLiteral("In this position the card means") + Text5->toPlainText());
        } else {
            mireva.speak(QStringLiteral("Card number") + Text3->toPlainText());
            mireva.speak(QStringLiteral("This card has the") + own);
            // Names the same opposite line as other, with different wording for upright cards.
            if (m_state.currentOrientation == 1)
                mireva.speak(QStringLiteral("They are the opposite of the") + Text7->toPlainText());
            else
                mireva.speak(QStringLiteral("These attributes are the opposite of the") +
                             Text4->toPlainText());
            mireva.speak(QStringLiteral("Generally speaking,") + Text5->toPlainText());
        }
        return;
    }
    if (!Text1->toPlainText().isEmpty())
        m_characterRef.speak(Text1->toPlainText());
}

void Form99::readQuestion()
{
    // An empty question returns before anything stops, so music and marks stay unchanged.
    if (Text1->toPlainText().isEmpty())
        return;
    stopMusic();
    setMarks(false, true, true, false);
    m_characterRef.speak(Text1->toPlainText());
}

void Form99::giveOpinion()
{
    stopMusic();
    setMarks(false, true, true, false);
    // The answer is shown in Text20 first and spoken from there.
    Text20->setPlainText(pickAnswer());
    m_characterRef.speak(Text20->toPlainText());
}

void Form99::connectSpeech()
{
    connect(Command2, &QPushButton::clicked, this, &Form99::readCard);
    connect(Command1, &QPushButton::clicked, this, &Form99::readQuestion);
    connect(Command4, &QPushButton::clicked, this, &Form99::giveOpinion);
}

// Small layout.

void Form99b::readQuestion()
{
    if (Text1->toPlainText().isEmpty())
        return;
    stopMusic();
    m_characterRef.stop();
    m_characterRef.speak(QStringLiteral("...") + Text1->toPlainText());
}

void Form99b::readCard()
{
    stopMusic();
    Form5 *w = m_form5;
    // The music has already stopped, even when no card window exists or its alias line is hidden
    // and nothing is read.
    if (!w || !w->Text6->isVisible())
        return;
    // Stops any current speech so the queued lines start from the card's heading.
    m_characterRef.stop();
    const auto [own, other] = ownAndOtherLine(m_state.currentOrientation, w->Text4->toPlainText(),
                                              w->Text7->toPlainText());
    CharacterRef &mireva = m_characterRef;
    // Unlike the large layout, the general and positional readings differ only in the heading and
    // the last line; both read the alias.
    const bool general = w->Text2->toPlainText() == kGeneral;
    if (!general)
        mireva.speak(QStringLiteral("...") + w->Text2->toPlainText());
    mireva.speak(QStringLiteral("Card number") + w->Text3->toPlainText());
    mireva.speak(QStringLiteral("also known as") + w->Text6->toPlainText());
    mireva.speak(QStringLiteral("This card has the") + own);
    mireva.speak(QStringLiteral("These attributes are the opposite of the") + other);
    if (general)
        mireva.speak(QStringLiteral("Generally speaking,") + w->Text5->toPlainText());
    else
        mireva.speak(QStringLiteral("In this position the card means") + w->Text5->toPlainText());
}

void Form99b::answerYesNo()
{
    m_characterRef.stop();
    stopMusic();
    // The answer goes into this window's own Text2, not the card window's.
    Text2->setPlainText(pickAnswer());
    m_characterRef.speak(Text2->toPlainText());
}

void Form99b::connectSpeech()
{
    connect(Command1, &QPushButton::clicked, this, &Form99b::readQuestion);
    connect(Command2, &QPushButton::clicked, this, &Form99b::readCard);
    connect(Command4, &QPushButton::clicked, this, &Form99b::answerYesNo);
}

void Form99b::connectCardWindowButtons(Form5 *w)
{
    // Each card-window button first stops the character in that window and the music, then checks
    // Music_OFF.
    connect(w->Command1, &QPushButton::clicked, this, &Form99b::silenceFromCardWindow);
    connect(w->Command2, &QPushButton::clicked, this, [this] {
        silenceFromCardWindow();
        disableMirevaButtons();
        // readCard stops the music again, which does no harm because it is already silent.
        readCard();
    });
    connect(w->Command3, &QPushButton::clicked, this, [this] {
        silenceFromCardWindow();
        disableMirevaButtons();
        answerYesNo();
    });
}

} // namespace sorel
