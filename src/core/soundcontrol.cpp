/*
 * Applies the two layouts' audio rules to the Voice and Music interfaces, reading the layout and
 * the words to say from the ReadingSession. The public actions funnel through stopAudio,
 * startMusic and markSpeaking. The marks change only through setMarks, which emits marksChanged on
 * every call, and the buttons only through setMirevaButtonsEnabled. The layout is asked anew on
 * every call, so a change of layout takes effect at the next action. The session's cardShown and
 * readingEnded signals are wired up in the constructor.
 */
#include "core/soundcontrol.h"

#include "core/readingsession.h"

namespace sorel {

SoundControl::SoundControl(ReadingSession &session, Voice &voice, Music &music, QObject *parent)
    : QObject(parent), m_session(session), m_voice(voice), m_music(music)
{
    connect(&m_session, &ReadingSession::cardShown, this, &SoundControl::onCardShown);
    connect(&m_session, &ReadingSession::readingEnded, this, &SoundControl::onReadingEnded);
}

bool SoundControl::isLarge() const
{
    return m_session.layout() == DisplayMode::Large;
}

void SoundControl::setMirevaButtonsEnabled(bool enabled)
{
    // Returning early on no change keeps mirevaButtonsChanged from firing twice, for example when
    // onCardShown has already disabled the buttons before readCardFromCardWindow does.
    if (m_buttonsEnabled == enabled)
        return;
    m_buttonsEnabled = enabled;
    emit mirevaButtonsChanged();
}

void SoundControl::setMarks(bool musicOn, bool mirevaOn)
{
    m_musicOn = musicOn;
    m_mirevaOn = mirevaOn;
    emit marksChanged();
}

void SoundControl::stopAudio()
{
    if (isLarge())
        m_voice.stop();
    m_music.stop();
}

void SoundControl::startMusic()
{
    // Stopping first restarts the track from its beginning instead of layering a second play. In
    // the large layout it also silences her.
    stopAudio();
    if (isLarge())
        setMarks(true, false);
    // The large layout plays the track once; the small one plays it over and over.
    m_music.play(!isLarge());
}

void SoundControl::markSpeaking()
{
    if (isLarge())
        setMarks(false, true);
}

void SoundControl::speak(const QStringList &sentences)
{
    for (const QString &sentence : sentences)
        m_voice.speak(sentence);
}

void SoundControl::switchMusicOn()
{
    // In the small layout, switching the music on cuts her short and disables her buttons, but
    // leaves her mark as it was.
    if (!isLarge()) {
        m_voice.stop();
        setMirevaButtonsEnabled(false);
        setMarks(true, m_mirevaOn);
    }
    startMusic();
}

void SoundControl::switchMusicOff()
{
    // Both layouts mark Music OFF and keep the Mireva mark; they differ only in whether the marks
    // change before or after the audio stops.
    if (isLarge()) {
        stopAudio();
        setMarks(false, m_mirevaOn);
    } else {
        setMarks(false, m_mirevaOn);
        stopAudio();
    }
}

void SoundControl::chooseTrack()
{
    // There is one track. The large layout starts it over; the small one only while its music
    // is on.
    if (isLarge() || m_musicOn)
        startMusic();
}

void SoundControl::switchMirevaOn()
{
    // The music stops before she is marked ON. switchMusicOff has already set m_musicOn to false,
    // so the next call keeps Music OFF.
    switchMusicOff();
    setMarks(m_musicOn, true);
}

void SoundControl::switchMirevaOff()
{
    m_voice.stop();
    setMarks(m_musicOn, false);
}

void SoundControl::playMusic()
{
    startMusic();
}

void SoundControl::silence()
{
    if (isLarge()) {
        stopAudio();
        setMarks(false, false);
    } else {
        // The small layout leaves its marks as they are.
        m_voice.stop();
        stopAudio();
    }
}

void SoundControl::readCard()
{
    // Unlike the large layout, the small one says nothing when no card is on show.
    if (!isLarge()) {
        readCardInSmallLayout();
        return;
    }
    stopAudio();
    markSpeaking();
    const QStringList words = m_session.cardWords();
    // With no card on show she reads the question instead.
    speak(words.isEmpty() ? m_session.questionWords() : words);
}

void SoundControl::readCardInSmallLayout()
{
    stopAudio();
    const QStringList words = m_session.cardWords();
    if (words.isEmpty())
        return;
    // In the small layout stopAudio leaves the voice running, so it is stopped here to drop queued
    // sentences before the card's words.
    m_voice.stop();
    speak(words);
}

void SoundControl::readQuestion()
{
    const QStringList words = m_session.questionWords();
    if (words.isEmpty())
        return;
    stopAudio();
    if (isLarge())
        markSpeaking();
    else
        m_voice.stop();
    speak(words);
}

void SoundControl::answer()
{
    if (!isLarge()) {
        answerInSmallLayout();
        return;
    }
    stopAudio();
    markSpeaking();
    // The single answer is wrapped in a list so it is queued the same way as longer texts.
    speak({m_session.pickAnswer()});
}

void SoundControl::answerInSmallLayout()
{
    m_voice.stop();
    stopAudio();
    speak({m_session.pickAnswer()});
}

void SoundControl::sumUp()
{
    // When the summary is empty, the audio and the marks stay as they were, so the button then
    // does nothing.
    const QStringList words = m_session.sumUp();
    if (words.isEmpty())
        return;
    stopAudio();
    if (isLarge())
        markSpeaking();
    else
        m_voice.stop();
    speak(words);
}

void SoundControl::silenceFromCardWindow()
{
    // Unlike stopAudio, this stops both voice and music whatever the layout, and marks only the
    // music OFF.
    m_voice.stop();
    m_music.stop();
    setMarks(false, m_mirevaOn);
}

void SoundControl::readCardFromCardWindow()
{
    // Silencing must come before speaking; otherwise the stop would cut off the words that were
    // just queued.
    silenceFromCardWindow();
    setMirevaButtonsEnabled(false);
    readCardInSmallLayout();
}

void SoundControl::answerFromCardWindow()
{
    silenceFromCardWindow();
    setMirevaButtonsEnabled(false);
    answerInSmallLayout();
}

void SoundControl::cardWindowClosed()
{
    m_voice.stop();
    // The card's details are hidden and her buttons come back only after her speech has been cut.
    m_session.hideDetails();
    setMirevaButtonsEnabled(true);
}

void SoundControl::backgroundClicked()
{
    m_voice.stop();
    setMirevaButtonsEnabled(true);
}

void SoundControl::quit()
{
    m_music.stop();
}

void SoundControl::onCardShown()
{
    // In the small layout the buttons are disabled only for a card that is not looked up. A card
    // already looked up leaves them as they are.
    const auto &shown = m_session.cardOnShow();
    if (isLarge())
        m_voice.stop(); // her reading of the card before is over
    else if (shown && !shown->isLookedUp())
        setMirevaButtonsEnabled(false); // the card window is about to take her over
}

void SoundControl::onReadingEnded()
{
    // Only the large layout cuts her off when a reading ends; in the small one she finishes what
    // is queued.
    if (isLarge())
        m_voice.stop();
}

} // namespace sorel
