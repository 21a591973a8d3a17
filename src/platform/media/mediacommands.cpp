/*
 * Builds the text commands for the media device and parses its numeric replies without needing a
 * device. The open and play commands are padded or cut to their fixed field lengths by fixedField,
 * while the others are plain strings. shortPathName gives the name an open command carries,
 * wholeNumber reads the leading number of a reply, and reachedEnd compares a position with the
 * repeat point.
 */
#include "platform/media/mediacommands.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace sorel::media {

QString fixedField(const QString &text, int length)
{
    // With truncation on, "abc" at length 5 gives "abc  ", and a 300-character text keeps only its
    // first 255.
    return text.leftJustified(length, QLatin1Char(' '), true);
}

QString openCommand(const QString &shortName, const QString &deviceType, const QString &alias,
                    quintptr parentWindow)
{
    // The parent window is written in decimal, so a handle of 0 gives "parent 0".
    const QString command = QStringLiteral("open ") + shortName + QStringLiteral(" type ") +
                            deviceType + QStringLiteral(" Alias ") + alias +
                            QStringLiteral(" parent ") + QString::number(parentWindow) +
                            QStringLiteral(" Style ") + QString::number(kChildWindowStyle);
    return fixedField(command, kOpenFieldLength);
}

QString playCommand(const QString &alias, const QString &start, const QString &end, bool repeat)
{
    // Start and end are put into the command as given, without any checks.
    return fixedField(QStringLiteral("play ") + alias + QStringLiteral(" from ") + start +
                          QStringLiteral(" to ") + end +
                          (repeat ? QStringLiteral(" repeat") : QString()),
                      kPlayFieldLength);
}

QString stopCommand(const QString &alias)
{
    return QStringLiteral("Stop ") + alias;
}

QString closeCommand(const QString &alias)
{
    return QStringLiteral("Close ") + alias;
}

QString positionCommand(const QString &alias)
{
    return QStringLiteral("status ") + alias + QStringLiteral(" position");
}

QString lengthCommand(const QString &alias)
{
    return QStringLiteral("status ") + alias + QStringLiteral(" length");
}

QString framesFormatCommand(const QString &alias)
{
    return QStringLiteral("set ") + alias + QStringLiteral(" time format frames");
}

QString shortPathName(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return {};
    // A relative name is checked against the current directory, and the name is then cut to 255
    // characters.
    return fileName.left(kShortNameLength);
}

qint32 wholeNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    const qsizetype begin = i;
    // `begin` is taken before the sign, so the sign stays part of the number that gets converted.
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    const qsizetype digitsBegin = i;
    // isDigit also accepts digits of other scripts, so only ASCII digits are taken here.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    bool anyDigit = i > digitsBegin;
    // One fraction is read: "2.5" rounds to 2 and "3.5" rounds to 4, and "." or "+" alone give 0.
    if (i < n && text.at(i) == QLatin1Char('.')) {
        const qsizetype fractionBegin = ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        anyDigit = anyDigit || i > fractionBegin;
    }
    if (!anyDigit)
        return 0;
    QString number = text.mid(begin, i - begin);
    // A trailing point is dropped before conversion: " -7." gives -7.
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return 0;
    // rint rounds halves to even in the default rounding mode, as the old conversion did.
    const double whole = std::rint(value);
    // "3000000000" is beyond the 32-bit range, so it gives -1.
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return -1;
    return static_cast<qint32>(whole);
}

bool reachedEnd(qint32 position, qint32 repeatTo)
{
    // A position equal to repeatTo already counts as the end.
    return position >= repeatTo;
}

} // namespace sorel::media
