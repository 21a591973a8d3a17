// Starting and stopping the background music from the main windows. The large layout shows
// music and speech by four check marks; the small one repeats the track and keeps its marks
// simpler.
#include "controls.h"
#include "form5.h"
#include "form99.h"
#include "form99b.h"
#include "musicplayer.h"
#include "shell.h"

#include <QPushButton>

namespace sorel {

// Large layout.

void Form99::setMarks(bool musicOn, bool musicOff, bool mirevaOn, bool mirevaOff)
{
    // Writes all four marks at once; for example playMusic passes (true, false, false, true),
    // which checks Music_ON and Mireva_OFF and unchecks the other two.
    setChecked(QStringLiteral("Music_ON"), musicOn);
    setChecked(QStringLiteral("Music_OFF"), musicOff);
    setChecked(QStringLiteral("Mireva_ON"), mirevaOn);
    setChecked(QStringLiteral("Mireva_OFF"), mirevaOff);
}

void Form99::stopMusic()
{
    // Stopping the music also stops the character; when the shell has no music player, only the
    // character stops.
    m_characterRef.stop();
    if (MusicPlayer *music = m_shell.music())
        music->stopMusic();
}

void Form99::playMusic()
{
    // Stops the character and any current track before starting Picture6, so the new track is
    // never started on top of the old one.
    stopMusic();
    setMarks(true, false, false, true);
    if (MusicPlayer *music = m_shell.music())
        music->startTrack(Picture6, false);
}

// Changes only the two music marks; the Mireva marks keep whatever state they had.
void Form99::musicOff()
{
    stopMusic();
    setChecked(QStringLiteral("Music_ON"), false);
    setChecked(QStringLiteral("Music_OFF"), true);
}

void Form99::connectAudio()
{
    onItem(QStringLiteral("Music_ON"), [this] { playMusic(); });
    onItem(QStringLiteral("Music_OFF"), [this] { musicOff(); });
    // Mireva2 starts the music exactly as Music_ON does.
    onItem(QStringLiteral("Mireva2"), [this] { playMusic(); });
    onItem(QStringLiteral("Mireva_ON"), [this] {
        // Choosing Mireva turns the music off first; nothing is spoken here, only the marks
        // change.
        musicOff();
        setChecked(QStringLiteral("Mireva_OFF"), false);
        setChecked(QStringLiteral("Mireva_ON"), true);
    });
    onItem(QStringLiteral("Mireva_OFF"), [this] {
        // Stops the character but leaves the music and its marks as they are.
        m_characterRef.stop();
        setChecked(QStringLiteral("Mireva_ON"), false);
        setChecked(QStringLiteral("Mireva_OFF"), true);
    });
    connect(Command5, &QPushButton::clicked, this, &Form99::playMusic);
    connect(Command3, &QPushButton::clicked, this, [this] {
        stopMusic();
        // Leaves every mark off: both ON marks unchecked and both OFF marks checked.
        setMarks(false, true, false, true);
    });
}

// Small layout.

void Form99b::stopMusic()
{
    // Unlike the large layout, this stops only the music and leaves the character speaking.
    if (MusicPlayer *music = m_shell.music())
        music->stopMusic();
}

void Form99b::playMusic()
{
    // Does not stop a current track first; the Mireva2 handler calls stopMusic before this.
    if (MusicPlayer *music = m_shell.music())
        music->playMusic(Picture1, true);
}

void Form99b::connectAudio()
{
    onItem(QStringLiteral("Music_ON"), [this] {
        m_characterRef.stop();
        disableMirevaButtons();
        setChecked(QStringLiteral("Music_OFF"), false);
        setChecked(QStringLiteral("Music_ON"), true);
        // The marks switch to on either way, but a track starts only while Mireva2 is checked.
        if (isChecked(QStringLiteral("Mireva2")))
            playMusic();
    });
    onItem(QStringLiteral("Music_OFF"), [this] {
        setChecked(QStringLiteral("Music_ON"), false);
        setChecked(QStringLiteral("Music_OFF"), true);
        stopMusic();
    });
    onItem(QStringLiteral("Mireva2"), [this] {
        // Unchecking and then checking leaves Mireva2 checked whatever its state was; the track
        // restarts only while music is on.
        setChecked(QStringLiteral("Mireva2"), false);
        setChecked(QStringLiteral("Mireva2"), true);
        if (isChecked(QStringLiteral("Music_ON"))) {
            stopMusic();
            playMusic();
        }
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        m_characterRef.stop();
        stopMusic();
    });
}

void Form99b::silenceFromCardWindow()
{
    // The card window may not exist; the music still stops and the marks still show it off.
    if (m_form5)
        m_form5->stopCharacter();
    if (MusicPlayer *music = m_shell.music())
        music->stopMusic();
    setChecked(QStringLiteral("Music_ON"), false);
    setChecked(QStringLiteral("Music_OFF"), true);
}

} // namespace sorel
