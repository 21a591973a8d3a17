/*
 * Reads and edits an INI-style text file in memory, keeping its layout. readIni loads the lines
 * and remembers the line ending and whether the text ended with a newline. sectionBody, splitEntry
 * and entryValue find values, setEntry changes or adds lines in place, and writeIni joins the
 * lines with the remembered ending and saves through QSaveFile. Each public function reads the
 * whole file, works on its lines and writes them back. checkDrivers handles every required entry
 * on one copy, so the file is written once at most.
 */
#include "driverentries.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace sorel::media {

namespace {

struct IniText {
    QStringList lines;
    // CRLF stays for new files and for any file that has a carriage return.
    QString lineEnd = QStringLiteral("\r\n");
    bool endsWithNewline = true;
};

bool readIni(const QString &path, IniText &ini)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file is decoded as local 8-bit text, and writeIni encodes it the same way.
    const QString text = QString::fromLocal8Bit(file.readAll());
    // One '\r' anywhere keeps CRLF; only a non-empty file without any '\r' switches to LF.
    if (!text.isEmpty() && !text.contains(QLatin1Char('\r')))
        ini.lineEnd = QStringLiteral("\n");
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty or new file counts as ending with a newline, so a file written after an update ends
    // with one.
    ini.endsWithNewline = normalised.isEmpty() || normalised.endsWith(QLatin1Char('\n'));
    // One final newline is dropped, so split gives no trailing empty line: "a\nb\n" gives
    // ["a","b"], while "a\n\n" keeps one blank line ["a",""].
    if (normalised.endsWith(QLatin1Char('\n')))
        normalised.chop(1);
    // Splitting an empty text would give one empty line, so an empty file keeps no lines at all.
    if (!normalised.isEmpty())
        ini.lines = normalised.split(QLatin1Char('\n'));
    return true;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    // Blanks inside the brackets are trimmed, and text after ']' is ignored: "[ MCI ] ;x" gives
    // "MCI".
    return trimmed.mid(1, close - 1).trimmed();
}

// Splits "key=value"; false for lines that are not entries.
bool splitEntry(const QString &line, QString &key, QString &value)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // A line with no '=' or one starting with '=' is not an entry; a key starting with ';' is a
    // comment, even when blanks come first.
    if (equals <= 0)
        return false;
    key = line.left(equals).trimmed();
    value = line.mid(equals + 1).trimmed();
    return !key.isEmpty() && !key.startsWith(QLatin1Char(';'));
}

// Lines [first, last) of `section`'s body, or first = -1 when there is no such section.
std::pair<qsizetype, qsizetype> sectionBody(const QStringList &lines, const QString &section)
{
    // Only the first section with a matching name is used; later sections of that name are never
    // searched.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i));
        if (name.isNull() || name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = i + 1;
        // The body runs to the next section header or the end of the file, blank and comment lines
        // included.
        while (end < lines.size() && sectionName(lines.at(end)).isNull())
            ++end;
        return {i + 1, end};
    }
    return {-1, -1};
}

// The value of `key` in `section`, cut to the profile buffer, or `defaultValue`.
QString entryValue(const IniText &ini, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    const auto [first, last] = sectionBody(ini.lines, section);
    for (qsizetype i = first; first >= 0 && i < last; ++i) {
        QString name, value;
        if (!splitEntry(ini.lines.at(i), name, value) ||
            name.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // Only a matching pair of quotes is removed: "'x'" gives x, while "'x\"" stays as it is.
        if (value.size() >= 2 &&
            (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // At most 254 characters are kept, one fewer than kProfileBufferLength, leaving room for
        // the terminator.
        return value.left(kProfileBufferLength - 1);
    }
    return defaultValue;
}

void setEntry(IniText &ini, const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + QLatin1Char('=') + value;
    const auto [first, last] = sectionBody(ini.lines, section);
    if (first < 0) {
        // A missing section is added at the end of the file, with no blank line before it.
        ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return;
    }
    for (qsizetype i = first; i < last; ++i) {
        QString name, old;
        if (splitEntry(ini.lines.at(i), name, old) && name.compare(key, Qt::CaseInsensitive) == 0) {
            ini.lines[i] = entry;
            return;
        }
    }
    // After the section's last entry, before the blank lines that part it from the next.
    qsizetype at = last;
    while (at > first && ini.lines.at(at - 1).trimmed().isEmpty())
        --at;
    ini.lines.insert(at, entry);
}

// The file as it stands for an update: empty when it does not exist yet, false when it exists
// but cannot be read.
bool readForUpdate(const QString &path, IniText &ini)
{
    // A file that does not exist yet gives an empty IniText, which then uses CRLF and a final
    // newline.
    return !QFile::exists(path) || readIni(path, ini);
}

bool writeIni(const QString &path, const IniText &ini)
{
    QString text = ini.lines.join(ini.lineEnd);
    if (ini.endsWithNewline)
        text += ini.lineEnd;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toLocal8Bit());
    return file.commit();
}

} // namespace

const std::vector<std::pair<QString, QString>> &requiredDrivers()
{
    static const std::vector<std::pair<QString, QString>> drivers{
        {QStringLiteral("MPEGVideo"), QStringLiteral("mciqtz.drv")},
        {QStringLiteral("sequencer"), QStringLiteral("mciseq.drv")},
        {QStringLiteral("avivideo"), QStringLiteral("mciavi.drv")},
    };
    return drivers;
}

QString readProfileString(const QString &iniPath, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    IniText ini;
    // An empty path or an unreadable file gives the default value unchanged.
    if (iniPath.isEmpty() || !readIni(iniPath, ini))
        return defaultValue;
    return entryValue(ini, section, key, defaultValue);
}

bool writeProfileString(const QString &iniPath, const QString &section, const QString &key,
                        const QString &value)
{
    IniText ini;
    // An existing file that cannot be read is left alone, and the result is false.
    if (iniPath.isEmpty() || !readForUpdate(iniPath, ini))
        return false;
    setEntry(ini, section, key, value);
    return writeIni(iniPath, ini);
}

QString readDriver(const QString &iniPath, const QString &key)
{
    return readProfileString(iniPath, kDriverSection, key, kMissingEntry);
}

void writeDriver(const QString &iniPath, const QString &key, const QString &value)
{
    writeProfileString(iniPath, kDriverSection, key, value);
}

void checkDrivers(const QString &iniPath)
{
    // It runs on every music start: the file is read once and written at most once.
    IniText ini;
    if (iniPath.isEmpty() || !readForUpdate(iniPath, ini))
        return;
    bool changed = false;
    for (const auto &[key, driver] : requiredDrivers()) {
        // Keys match without regard to case, but the value must match exactly: "MCIQTZ.DRV" is
        // rewritten as "mciqtz.drv".
        if (entryValue(ini, kDriverSection, key, kMissingEntry) != driver) {
            setEntry(ini, kDriverSection, key, driver);
            changed = true;
        }
    }
    // When every entry already matches, the file is not touched.
    if (changed)
        writeIni(iniPath, ini);
}

} // namespace sorel::media
