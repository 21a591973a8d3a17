/*
 * Reads card and decoration pictures within fixed limits. A file is read whole up to 32 MiB, its
 * first bytes must match the signature of the named format, and only that format's decoder is
 * used. Pictures wider or taller than 8192, or needing more than 128 MB to decode, are refused,
 * and every refusal gives a null QImage.
 */
#include "picturefile.h"

#include "regularfile.h"

#include <QBuffer>
#include <QImageReader>

namespace sorel {

namespace {

constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
constexpr int kMaxSide = 8192;
constexpr int kMaxDecodedMegabytes = 128;

} // namespace

PictureFormat pictureFormatOf(const QString &fileName)
{
    // Only a .jpg or .jpeg ending, in any case, selects JPEG; any other name, such as "x.gif", is
    // read as PNG.
    return fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                   fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)
               ? PictureFormat::Jpeg
               : PictureFormat::Png;
}

QImage readPicture(QByteArrayView bytes, PictureFormat format)
{
    // The signature first: the decoder is never even asked about anything else.
    const bool signed_ = format == PictureFormat::Png ? bytes.startsWith("\x89PNG\r\n\x1a\n")
                                                      : bytes.startsWith("\xff\xd8\xff");
    if (!signed_)
        return {};
    QByteArray data = bytes.toByteArray();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format == PictureFormat::Png ? "png" : "jpeg");
    // With format detection off, the bytes go only to the named decoder, never to one chosen from
    // their content.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kMaxDecodedMegabytes);
    // size() reads only the header, so a 9000 by 100 picture is refused before any pixels are
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    return reader.read();
}

QImage loadPictureFile(const QString &path, PictureFormat format)
{
    const auto bytes = readRegularFile(path, kMaxFileBytes);
    return bytes ? readPicture(*bytes, format) : QImage();
}

} // namespace sorel
