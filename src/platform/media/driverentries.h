#pragma once

#include <QString>

#include <utility>
#include <vector>

// The media driver entries of an initialisation file: the section that names which driver
// plays which kind of media. The music start makes sure three entries exist. This platform has
// no such file, so the program passes no path and the check does nothing; the reading and
// writing work on any file given to them.
namespace sorel::media {

inline const QString kDriverSection = QStringLiteral("MCI");
inline const QString kMissingEntry = QStringLiteral("None");
// Values are read into a buffer of this many characters, the last one being the terminator.
inline constexpr int kProfileBufferLength = 255;

// The keys and the drivers they must name, in the order they are checked.
const std::vector<std::pair<QString, QString>> &requiredDrivers();

// The value of `key` in `section` of the file at `iniPath`, or `defaultValue` when the file,
// the section or the key is missing. Section and key names match without regard to letter
// case; blanks around the value and one pair of enclosing quotes are dropped.
QString readProfileString(const QString &iniPath, const QString &section, const QString &key,
                          const QString &defaultValue);

// Sets `key` in `section` to `value`, adding the section and the key when they are missing and
// keeping every other line as it was. Returns false when the file cannot be written.
bool writeProfileString(const QString &iniPath, const QString &section, const QString &key,
                        const QString &value);

// The entry of `key` in the driver section, "None" when missing.
QString readDriver(const QString &iniPath, const QString &key);
// Sets the entry of `key` in the driver section; the outcome is not looked at.
void writeDriver(const QString &iniPath, const QString &key, const QString &value);

// The driver check: every required entry that does not name its driver exactly (letter case
// counts) is written. An empty path means there is no such file here: nothing is done.
void checkDrivers(const QString &iniPath);

} // namespace sorel::media
