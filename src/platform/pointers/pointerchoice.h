#pragma once

#include <QString>

namespace sorel {

// The pointers File > Cursor offers.
enum class PointerChoice { Lace, Blue, Normal };

// The three pointers shipped with the program, read from its runtime folder. Each procedure
// puts its pointer on every window of the program; a missing or unreadable file leaves the
// pointer as it was and the procedure returns false, which callers may ignore.
namespace pointers {

inline const QString kLaceCursorFile = QStringLiteral("Lace.ani");
inline const QString kBlueCursorFile = QStringLiteral("Blue.ani");
inline const QString kNormalCursorFile = QStringLiteral("NORMAL01.cur");

// File > Cursor > Lace Cursor, and the main window's load.
bool useLacePointer();
// File > Cursor > Blue Cursor.
bool useBluePointer();
// File > Cursor > Normal Cursor, and the quit sequence.
bool useNormalPointer();
// The one of the three chosen.
bool usePointer(PointerChoice choice);

} // namespace pointers

} // namespace sorel
