#include "widgets/picturefile.h"

#include "core/backgroundwork.h"
#include "core/regularfile.h"

#include <QBuffer>
#include <QImageReader>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace sorel {

namespace {

constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
constexpr int kMaxSide = 8192;
constexpr int kMaxDecodedMegabytes = 128;

// The PNG chunks that decide how the pixels look. Everything else (text, colour profiles,
// private chunks) is metadata the program never uses, and some of it is compressed: a small
// text chunk may inflate to gigabytes inside the decoder, where no limit of ours reaches.
bool drawsPixels(QByteArrayView type)
{
    static const char *const kept[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS",
                                       "gAMA", "cHRM", "sRGB", "sBIT", "bKGD"};
    for (const char *name : kept)
        if (type == QByteArrayView(name, 4))
            return true;
    return false;
}

quint32 bigEndian32(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint32(quint8(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The PNG with only the chunks that draw pixels, or nothing when a chunk claims more bytes than
// the file holds (the decoder would allocate whatever a chunk's length says before reading it).
std::optional<QByteArray> pngWithPixelChunksOnly(QByteArrayView bytes)
{
    constexpr qsizetype kSignature = 8, kLength = 4, kType = 4, kCrc = 4;
    QByteArray kept = bytes.first(kSignature).toByteArray();
    qsizetype at = kSignature;
    while (at + kLength + kType <= bytes.size()) {
        const quint32 length = bigEndian32(bytes, at);
        const qsizetype chunkSize = kLength + kType + qsizetype(length) + kCrc;
        if (length > 0x7fffffffu || chunkSize > bytes.size() - at)
            return std::nullopt;
        const QByteArrayView type = bytes.sliced(at + kLength, kType);
        if (drawsPixels(type))
            kept.append(bytes.sliced(at, chunkSize));
        at += chunkSize;
        if (type == "IEND")
            break;
    }
    return kept;
}

} // namespace

PictureFormat pictureFormatOf(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                   fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)
               ? PictureFormat::Jpeg
               : PictureFormat::Png;
}

QImage readPicture(QByteArrayView bytes, PictureFormat format, const DecodeSize &decodeSize,
                   QSize *fileSize)
{
    // The signature first: the decoder is never even asked about anything else.
    const bool signed_ = format == PictureFormat::Png ? bytes.startsWith("\x89PNG\r\n\x1a\n")
                                                      : bytes.startsWith("\xff\xd8\xff");
    if (!signed_)
        return {};
    QByteArray data;
    if (format == PictureFormat::Png) {
        auto pixelChunks = pngWithPixelChunksOnly(bytes);
        if (!pixelChunks)
            return {};
        data = std::move(*pixelChunks);
    } else {
        data = bytes.toByteArray();
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format == PictureFormat::Png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kMaxDecodedMegabytes);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    if (fileSize)
        *fileSize = size;
    const QSize smaller = decodeSize ? decodeSize(size) : QSize();
    if (!smaller.isValid() || smaller.isEmpty() || smaller.width() >= size.width() ||
        smaller.height() >= size.height())
        return reader.read();
    // The PNG reader reduces the picture row by row as it decodes, which looks the same as
    // reducing it whole; the JPEG reader's own reduction filters differently, so a JPEG is
    // decoded whole and reduced as it always was.
    if (format == PictureFormat::Png) {
        reader.setScaledSize(smaller);
        return reader.read();
    }
    return reader.read().scaled(smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

QImage readPictureFile(const QString &path, PictureFormat format, const DecodeSize &decodeSize,
                       QSize *fileSize)
{
    const auto bytes = readRegularFile(path, kMaxFileBytes);
    return bytes ? readPicture(*bytes, format, decodeSize, fileSize) : QImage();
}

// A picture being read ahead, and what came of it.
struct Prefetch {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QImage image;
    QSize fileSize;
};

std::mutex g_prefetchesMutex;
std::map<QString, std::shared_ptr<Prefetch>> g_prefetches;

std::shared_ptr<Prefetch> takePrefetch(const QString &path)
{
    const std::lock_guard lock(g_prefetchesMutex);
    const auto it = g_prefetches.find(path);
    if (it == g_prefetches.end())
        return nullptr;
    auto prefetch = std::move(it->second);
    g_prefetches.erase(it);
    return prefetch;
}

} // namespace

QImage loadPictureFile(const QString &path, PictureFormat format, const DecodeSize &decodeSize,
                       QSize *fileSize)
{
    if (const auto prefetch = format == pictureFormatOf(path) ? takePrefetch(path) : nullptr) {
        std::unique_lock lock(prefetch->mutex);
        prefetch->done.wait(lock, [&prefetch] { return prefetch->finished; });
        // Taken when it was read at the size asked for now (or whole, as asked).
        const QSize asked = decodeSize ? decodeSize(prefetch->fileSize) : QSize();
        const bool smaller = asked.isValid() && !asked.isEmpty() &&
                             asked.width() < prefetch->fileSize.width() &&
                             asked.height() < prefetch->fileSize.height();
        if (!prefetch->image.isNull() &&
            prefetch->image.size() == (smaller ? asked : prefetch->fileSize)) {
            if (fileSize)
                *fileSize = prefetch->fileSize;
            return prefetch->image;
        }
    }
    return readPictureFile(path, format, decodeSize, fileSize);
}

void prefetchPictureFile(const QString &path, const DecodeSize &decodeSize)
{
    auto prefetch = std::make_shared<Prefetch>();
    {
        const std::lock_guard lock(g_prefetchesMutex);
        if (!g_prefetches.emplace(path, prefetch).second)
            return;
    }
    runInBackground([prefetch, path, decodeSize] {
        QSize fileSize;
        QImage image = readPictureFile(path, pictureFormatOf(path), decodeSize, &fileSize);
        {
            const std::lock_guard lock(prefetch->mutex);
            prefetch->image = std::move(image);
            prefetch->fileSize = fileSize;
            prefetch->finished = true;
        }
        prefetch->done.notify_all();
    });
}

void forgetPrefetchedPicture(const QString &path)
{
    takePrefetch(path);
}

} // namespace sorel
