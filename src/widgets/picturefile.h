#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace sorel {

// The picture files beside the program may be replaced by the user. Each is read only in its
// own format (the card faces are JPEG, every other picture PNG), never in whatever format its
// content claims: an SVG named Deck.png could otherwise make the image reader open any file it
// names.
enum class PictureFormat { Png, Jpeg };

// JPEG for ".jpg" and ".jpeg" in any case, PNG for anything else.
PictureFormat pictureFormatOf(const QString &fileName);

// A picture from the bytes of a file, or a null image when they are not a picture of that
// format or it is unreasonably large.
QImage readPicture(QByteArrayView bytes, PictureFormat format);

// A picture file, read only when it is a plain file (not a pipe or device) of a sane size.
QImage loadPictureFile(const QString &path, PictureFormat format);
inline QImage loadPictureFile(const QString &path)
{
    return loadPictureFile(path, pictureFormatOf(path));
}

} // namespace sorel
