#pragma once

#include <QObject>
#include <QString>

namespace sorel {

class ReadingSession;

// Mireva's voice, as the sound rules use it.
class Voice {
  public:
    virtual ~Voice() = default;
    // Sentences queue and are spoken one after another.
    virtual void speak(const QString &sentence) = 0;
    // Ends what she is saying and drops what is queued.
    virtual void stop() = 0;
};

// The background music: the one track, played once or over and over.
class Music {
  public:
    virtual ~Music() = default;
    // Starts the track from its beginning; `repeat` starts it again each time it ends.
    virtual void play(bool repeat) = 0;
    virtual void stop() = 0;
};

// Who may be heard, the music or Mireva, and the Audio Control menu's marks that show it. Music
// and speech exclude each other: everything that makes her speak stops the music first, and in
// the large layout every start of the music silences her. The two layouts keep their own rules:
// the large one marks Music and Mireva ON or OFF and plays the track once; the small one repeats
// the track, marks only the music, and disables Mireva's four buttons while a card window of its
// own is busy with her.
class SoundControl : public QObject {
    Q_OBJECT
  public:
    SoundControl(ReadingSession &session, Voice &voice, Music &music, QObject *parent = nullptr);

    // The marks of Music ON / OFF and Mireva ON / OFF.
    bool isMusicOn() const { return m_musicOn; }
    bool isMirevaOn() const { return m_mirevaOn; }
    // The small layout's four buttons of Mireva's.
    bool areMirevaButtonsEnabled() const { return m_buttonsEnabled; }
    void setMirevaButtonsEnabled(bool enabled);

    // The Audio Control menu.
    void switchMusicOn();
    void switchMusicOff();
    void chooseTrack();
    void switchMirevaOn();
    void switchMirevaOff();

    // The main window's buttons.
    void playMusic();
    void silence();
    void readCard();
    void readQuestion();
    // "Mireva's Opinion" in the large layout, "Ask a Yes / No Question" in the small one.
    void answer();
    // "Mireva Sums Up": she says her summary of the turned cards, as she reads a card.
    void sumUp();

    // The small layout's card window: its quiet, read and yes/no buttons, and its closing.
    void silenceFromCardWindow();
    void readCardFromCardWindow();
    void answerFromCardWindow();
    void cardWindowClosed();
    // A click on the small main window's background.
    void backgroundClicked();

    // The program ends: the music stops.
    void quit();

  signals:
    void marksChanged();
    void mirevaButtonsChanged();

  private:
    bool isLarge() const;
    // Stops the music, and in the large layout her voice with it.
    void stopAudio();
    // Starts the track over; the large layout marks Music ON and Mireva OFF.
    void startMusic();
    // She is about to speak in the large layout: Music OFF, Mireva ON.
    void markSpeaking();
    void setMarks(bool musicOn, bool mirevaOn);
    void speak(const QStringList &sentences);
    void readCardInSmallLayout();
    void answerInSmallLayout();
    void onCardShown();
    void onReadingEnded();

    ReadingSession &m_session;
    Voice &m_voice;
    Music &m_music;
    bool m_musicOn = true;
    bool m_mirevaOn = false;
    bool m_buttonsEnabled = true;
};

} // namespace sorel
