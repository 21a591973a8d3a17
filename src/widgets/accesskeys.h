#pragma once

#include <QString>
#include <QStringList>

class QMenuBar;
class QWidget;

namespace sorel {

// The caption as it shows: the mark of its access key taken out ("&File" shows "File", "&&"
// shows one "&"). Blanks are kept.
QString shownCaption(const QString &caption);

// The captions, each with an access key that no other of them has, shown exactly as before.
// A caption that has a key keeps it. The others take the first letter of one of their words,
// a leading "The" last, else any other letter or digit; where every one is taken, a key is
// moved to another letter of its caption to make room. Where the captions have fewer letters
// than there are captions, those left over share their first choice with another.
QStringList withAccessKeys(const QStringList &captions);

// Gives every item of a menu bar or a menu, and of the menus under them, an access key unique
// within its menu.
void giveAccessKeys(QWidget *menuOrBar);

// Keeps a menu of the bar that Alt and its letter opened from closing on that same Alt press
// when the press reaches it late. With a screen reader the toolkit hands every key to the
// reader first and takes it back only after the reply; the letter's shortcut does not wait, so
// the menu is open by the time the Alt press comes back to it, and an Alt press closes a menu.
// An Alt press after the Alt key was let go closes the menu as always.
void keepMenusOpenOnLateAlt(QMenuBar *bar);

} // namespace sorel
