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
    setChecked(QStringLiteral("Music_ON"), musicOn);
    setChecked(QStringLiteral("Music_OFF"), musicOff);
    setChecked(QStringLiteral("Mireva_ON"), mirevaOn);
    setChecked(QStringLiteral("Mireva_OFF"), mirevaOff);
}

void Form99::Stop_Audio()
{
    m_characterRef.stop();
    if (MusicPlayer *music = m_shell.music())
        music->Stop_Audio();
}

void Form99::Song2()
{
    Stop_Audio();
    setMarks(true, false, false, true);
    if (MusicPlayer *music = m_shell.music())
        music->startTrack(Picture6, false);
}

void Form99::musicOff()
{
    Stop_Audio();
    setChecked(QStringLiteral("Music_ON"), false);
    setChecked(QStringLiteral("Music_OFF"), true);
}

void Form99::connectAudio()
{
    onItem(QStringLiteral("Music_ON"), [this] { Song2(); });
    onItem(QStringLiteral("Music_OFF"), [this] { musicOff(); });
    onItem(QStringLiteral("Mireva2"), [this] { Song2(); });
    onItem(QStringLiteral("Mireva_ON"), [this] {
        musicOff();
        setChecked(QStringLiteral("Mireva_OFF"), false);
        setChecked(QStringLiteral("Mireva_ON"), true);
    });
    onItem(QStringLiteral("Mireva_OFF"), [this] {
        m_characterRef.stop();
        setChecked(QStringLiteral("Mireva_ON"), false);
        setChecked(QStringLiteral("Mireva_OFF"), true);
    });
    connect(Command5, &QPushButton::clicked, this, &Form99::Song2);
    connect(Command3, &QPushButton::clicked, this, [this] {
        Stop_Audio();
        setMarks(false, true, false, true);
    });
}

// Small layout.

void Form99b::Stop_Audio()
{
    if (MusicPlayer *music = m_shell.music())
        music->Stop_Audio();
}

void Form99b::Song2()
{
    if (MusicPlayer *music = m_shell.music())
        music->Song2(Picture1, true);
}

void Form99b::connectAudio()
{
    onItem(QStringLiteral("Music_ON"), [this] {
        m_characterRef.stop();
        Controls_Off();
        setChecked(QStringLiteral("Music_OFF"), false);
        setChecked(QStringLiteral("Music_ON"), true);
        if (isChecked(QStringLiteral("Mireva2")))
            Song2();
    });
    onItem(QStringLiteral("Music_OFF"), [this] {
        setChecked(QStringLiteral("Music_ON"), false);
        setChecked(QStringLiteral("Music_OFF"), true);
        Stop_Audio();
    });
    onItem(QStringLiteral("Mireva2"), [this] {
        setChecked(QStringLiteral("Mireva2"), false);
        setChecked(QStringLiteral("Mireva2"), true);
        if (isChecked(QStringLiteral("Music_ON"))) {
            Stop_Audio();
            Song2();
        }
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        m_characterRef.stop();
        Stop_Audio();
    });
}

void Form99b::silenceFromCardWindow()
{
    if (m_form5)
        m_form5->stopCharacter();
    if (MusicPlayer *music = m_shell.music())
        music->Stop_Audio();
    setChecked(QStringLiteral("Music_ON"), false);
    setChecked(QStringLiteral("Music_OFF"), true);
}

} // namespace sorel
