#pragma once

#include <QString>
#include <QtGlobal>

// The pure part of the media module: how its commands are spelt and laid into their fields,
// how a reply becomes a number, and when a watched track counts as ended. Kept apart from the
// module so that it can be checked without a device or a window.
namespace sorel::media {

// The old interface took commands from fixed-length text fields. The open command's field holds
// 255 characters and the play command's 128; a command is padded with blanks to its field and a
// longer one loses its tail. The device ignores the padding, but a cut command stays cut.
inline constexpr int kOpenFieldLength = 255;
inline constexpr int kPlayFieldLength = 128;
// Buffers the answers were read into: longer texts are cut to these lengths.
inline constexpr int kReplyLength = 128;
inline constexpr int kErrorTextLength = 128;
inline constexpr int kShortNameLength = 255;

// The child-window style bit the open command carries; it only matters for video.
inline constexpr qint64 kChildWindowStyle = 1073741824;

inline const QString kSuccess = QStringLiteral("Success");

// `text` padded with blanks or cut to exactly `length` characters.
QString fixedField(const QString &text, int length);

// "open <short name> type <type> Alias <alias> parent <window> Style 1073741824", laid into
// the open field.
QString openCommand(const QString &shortName, const QString &deviceType, const QString &alias,
                    quintptr parentWindow);
// "play <alias> from <start> to <end>", with " repeat" after it when `repeat`, laid into the
// play field.
QString playCommand(const QString &alias, const QString &start, const QString &end,
                    bool repeat = false);
QString stopCommand(const QString &alias);
QString closeCommand(const QString &alias);
QString positionCommand(const QString &alias);
QString lengthCommand(const QString &alias);
QString framesFormatCommand(const QString &alias);

// The name the open command carries for `fileName`. There are no short names here, so an
// existing file keeps its name as given (cut to the short-name buffer); a missing file gives
// an empty name, which the device then refuses to open.
QString shortPathName(const QString &fileName);

// The leading decimal number of a reply or argument text, made whole (halves to even). Blanks
// before it are skipped, anything after it is ignored, and a text without a number gives 0.
// A number outside the 32-bit range gives -1, like a failed query.
qint32 wholeNumber(const QString &text);

// Whether a watched track at `position` has reached its end position `repeatTo`. Positions are
// whole frames, so this holds from repeatTo on and not one frame before.
bool reachedEnd(qint32 position, qint32 repeatTo);

} // namespace sorel::media
