#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <functional>

namespace sorel {

// The picture files beside the program may be replaced by the user. Each is read only in its
// own format (the card faces are JPEG, every other picture PNG), never in whatever format its
// content claims: an SVG named Deck.png could otherwise make the image reader open any file it
// names.
enum class PictureFormat { Png, Jpeg };

// JPEG for ".jpg" and ".jpeg" in any case, PNG for anything else.
PictureFormat pictureFormatOf(const QString &fileName);

// The size to decode a picture at, given the size the file holds; an invalid size, or one not
// smaller in both directions, decodes it whole. A picture decoded smaller is smoothly reduced,
// as QImage::scaled() with Qt::SmoothTransformation reduces the whole one, and only the reduced
// picture is kept.
using DecodeSize = std::function<QSize(const QSize &fileSize)>;

// A picture from the bytes of a file, or a null image when they are not a picture of that
// format or it is unreasonably large. `fileSize`, when given, is set to the size the file holds.
QImage readPicture(QByteArrayView bytes, PictureFormat format, const DecodeSize &decodeSize = {},
                   QSize *fileSize = nullptr);

// A picture file, read only when it is a plain file (not a pipe or device) of a sane size.
// A picture prefetched at the same size is taken instead, once it is there.
QImage loadPictureFile(const QString &path, PictureFormat format, const DecodeSize &decodeSize = {},
                       QSize *fileSize = nullptr);

// Starts reading a picture file on the background thread, so that the loadPictureFile() of it
// that comes later (once) finds it read, if it asks for it at the same size.
void prefetchPictureFile(const QString &path, const DecodeSize &decodeSize);
// Lets go of a picture read ahead and not taken (or of its reading, once done).
void forgetPrefetchedPicture(const QString &path);
inline QImage loadPictureFile(const QString &path, const DecodeSize &decodeSize = {},
                              QSize *fileSize = nullptr)
{
    return loadPictureFile(path, pictureFormatOf(path), decodeSize, fileSize);
}

} // namespace sorel
