#include "platform/pointers/anireader.h"

#include "core/regularfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace sorel {

namespace {

// Little-endian reads that refuse to look past the end of the view.
std::optional<quint32> le32(QByteArrayView data, qsizetype at)
{
    if (at < 0 || data.size() < 4 || at > data.size() - 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(data.data() + at);
}

std::optional<quint16> le16(QByteArrayView data, qsizetype at)
{
    if (at < 0 || data.size() < 2 || at > data.size() - 2)
        return std::nullopt;
    return qFromLittleEndian<quint16>(data.data() + at);
}

bool hasTag(QByteArrayView data, qsizetype at, const char (&tag)[5])
{
    return at >= 0 && at <= data.size() - 4 && data.sliced(at, 4) == QByteArrayView(tag, 4);
}

struct Chunk {
    QByteArrayView id;
    QByteArrayView body;
};

// Splits a run of RIFF chunks. A chunk that claims more bytes than its parent holds means the
// file was cut or forged; only the pad byte after an odd-sized last chunk may be missing,
// since some writers leave it out.
std::optional<std::vector<Chunk>> splitChunks(QByteArrayView data)
{
    std::vector<Chunk> chunks;
    qsizetype pos = 0;
    while (pos < data.size()) {
        if (data.size() - pos < 8 || chunks.size() >= size_t(AniReader::kMaxChunks))
            return std::nullopt;
        const quint32 size = *le32(data, pos + 4);
        if (size > quint64(data.size() - pos - 8))
            return std::nullopt;
        chunks.push_back({data.sliced(pos, 4), data.sliced(pos + 8, size)});
        pos += 8 + qsizetype(size) + (size & 1);
    }
    return chunks;
}

int clampJiffies(quint32 jiffies)
{
    return int(std::clamp<quint32>(jiffies, 1, AniReader::kMaxJiffies));
}

// Bytes an uncompressed device-independent bitmap of this shape needs after its header:
// palette, colour rows and the one-bit transparency mask, each row padded to 32 bits.
quint64 dibBytes(quint32 width, quint32 height, quint16 bitCount, quint32 coloursUsed)
{
    const quint64 colourRow = (quint64(width) * bitCount + 31) / 32 * 4;
    const quint64 maskRow = (quint64(width) + 31) / 32 * 4;
    const quint64 palette =
        bitCount <= 8 ? quint64(coloursUsed ? coloursUsed : 1u << bitCount) * 4 : 0;
    return palette + (colourRow + maskRow) * height;
}

// Checks that an image resource describes a picture of the directory's size whose bytes all
// lie inside the resource, so the image decoder is only ever handed whole, plausible pictures.
bool imageFits(QByteArrayView image, int width, int height)
{
    static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
    if (image.size() >= 8 && image.first(8) == QByteArrayView(kPng, 8)) {
        // The first chunk of a PNG is its header: 13 bytes of which width and height come first.
        if (!hasTag(image, 12, "IHDR") || image.size() < 33)
            return false;
        return qFromBigEndian<quint32>(image.data() + 16) == quint32(width) &&
               qFromBigEndian<quint32>(image.data() + 20) == quint32(height);
    }
    const auto headerSize = le32(image, 0);
    if (!headerSize || *headerSize < 40 || *headerSize > quint32(image.size()))
        return false;
    const auto w = le32(image, 4);
    const auto h = le32(image, 8); // colour rows and mask rows together
    const auto planes = le16(image, 12);
    const auto bits = le16(image, 14);
    const auto compression = le32(image, 16);
    const auto coloursUsed = le32(image, 32);
    if (!w || !h || !planes || !bits || !compression || !coloursUsed)
        return false;
    static constexpr quint16 kBitCounts[] = {1, 4, 8, 24, 32};
    if (*w != quint32(width) || *h != quint32(height) * 2 || *planes != 1 || *compression != 0 ||
        std::find(std::begin(kBitCounts), std::end(kBitCounts), *bits) == std::end(kBitCounts))
        return false;
    if (*bits <= 8 && *coloursUsed > (1u << *bits))
        return false;
    return *headerSize + dibBytes(*w, *h / 2, *bits, *coloursUsed) <= quint64(image.size());
}

} // namespace

std::optional<CursorFrame> AniReader::readFrame(QByteArrayView data)
{
    // Directory: reserved 0, type (1 icon, 2 cursor), count, then 16 bytes per image.
    const auto reserved = le16(data, 0);
    const auto type = le16(data, 2);
    const auto count = le16(data, 4);
    if (!reserved || !type || !count || *reserved != 0 || (*type != 1 && *type != 2) ||
        *count == 0 || *count > kMaxImagesPerFrame || 6 + 16 * qsizetype(*count) > data.size())
        return std::nullopt;

    for (int i = 0; i < *count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const quint32 bytes = *le32(data, entry + 8);
        const quint32 offset = *le32(data, entry + 12);
        if (offset < quint32(6 + 16 * *count) || bytes < 40 ||
            quint64(offset) + bytes > quint64(data.size()))
            return std::nullopt;
    }

    // The decoder shows the first image, so that entry gives the size and the hot spot.
    const auto *entry = reinterpret_cast<const uchar *>(data.data() + 6);
    const int width = entry[0] ? entry[0] : 256;
    const int height = entry[1] ? entry[1] : 256;
    const QPoint hotSpot =
        *type == 2 ? QPoint(*le16(data, 10), *le16(data, 12)) : QPoint(width / 2, height / 2);
    const QByteArrayView image = data.sliced(*le32(data, 18), *le32(data, 14));
    if (!imageFits(image, width, height))
        return std::nullopt;

    // The decoder reads from a device; the bytes are only borrowed for the call.
    const QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, *type == 2 ? "cur" : "ico");
    reader.setDecideFormatFromContent(false);
    // Never another decoder chosen by the content (an SVG would open the files it names).
    reader.setAutoDetectImageFormat(false);
    QImage decoded = reader.read();
    if (decoded.isNull() || decoded.width() != width || decoded.height() != height ||
        !decoded.rect().contains(hotSpot))
        return std::nullopt;
    return CursorFrame{decoded.convertToFormat(QImage::Format_ARGB32), hotSpot};
}

std::optional<CursorAnimation> AniReader::readAnimated(QByteArrayView data)
{
    if (!hasTag(data, 0, "RIFF") || !hasTag(data, 8, "ACON"))
        return std::nullopt;
    const quint32 riffSize = *le32(data, 4);
    // A declared size beyond the bytes at hand means the file was cut short; bytes after the
    // declared end are not part of the cursor.
    if (riffSize < 4 || riffSize > quint64(data.size() - 8))
        return std::nullopt;
    const auto chunks = splitChunks(data.sliced(12, riffSize - 4));
    if (!chunks)
        return std::nullopt;

    std::optional<QByteArrayView> header, rates, sequence;
    std::optional<std::vector<Chunk>> frameChunks;
    for (const Chunk &chunk : *chunks) {
        auto once = [&](std::optional<QByteArrayView> &slot) {
            if (slot)
                return false;
            slot = chunk.body;
            return true;
        };
        if (chunk.id == QByteArrayView("anih")) {
            if (!once(header))
                return std::nullopt;
        } else if (chunk.id == QByteArrayView("rate")) {
            if (!once(rates))
                return std::nullopt;
        } else if (chunk.id == QByteArrayView("seq ")) {
            if (!once(sequence))
                return std::nullopt;
        } else if (chunk.id == QByteArrayView("LIST") && hasTag(chunk.body, 0, "fram")) {
            if (frameChunks)
                return std::nullopt;
            frameChunks = splitChunks(chunk.body.sliced(4));
            if (!frameChunks)
                return std::nullopt;
        }
        // Names, artists and other lists say nothing about the pointer's look.
    }
    if (!header || !frameChunks || header->size() < 36)
        return std::nullopt;

    // Header: its own size, frames, steps, four fields used only by raw-bitmap cursors, the
    // default rate and the flags. Raw-bitmap frames (no icon flag) are not supported.
    constexpr quint32 kFramesAreCursors = 0x1;
    const quint32 frameCount = *le32(*header, 4);
    const quint32 stepField = *le32(*header, 8);
    const quint32 defaultRate = *le32(*header, 28);
    const quint32 flags = *le32(*header, 32);
    if (!(flags & kFramesAreCursors) || frameCount == 0 || frameCount > kMaxFrames)
        return std::nullopt;
    // Without a sequence the steps show the frames in order, so there can be no more steps than
    // frames.
    const quint32 stepCount = stepField ? stepField : frameCount;
    if (stepCount > kMaxSteps || (!sequence && stepCount > frameCount))
        return std::nullopt;
    if ((rates && rates->size() < 4 * qsizetype(stepCount)) ||
        (sequence && sequence->size() < 4 * qsizetype(stepCount)))
        return std::nullopt;

    std::vector<QByteArrayView> frameData;
    for (const Chunk &chunk : *frameChunks) {
        if (chunk.id == QByteArrayView("icon"))
            frameData.push_back(chunk.body);
    }
    if (frameData.size() != frameCount)
        return std::nullopt;

    CursorAnimation animation;
    for (quint32 i = 0; i < stepCount; ++i) {
        const quint32 frame = sequence ? *le32(*sequence, 4 * i) : i;
        if (frame >= frameCount)
            return std::nullopt;
        const quint32 jiffies = rates ? *le32(*rates, 4 * i) : defaultRate;
        animation.steps.push_back({int(frame), clampJiffies(jiffies)});
    }
    for (QByteArrayView bytes : frameData) {
        auto frame = readFrame(bytes);
        if (!frame)
            return std::nullopt;
        animation.frames.push_back(std::move(*frame));
    }
    return animation;
}

std::optional<CursorAnimation> AniReader::read(QByteArrayView data)
{
    if (hasTag(data, 0, "RIFF"))
        return readAnimated(data);
    auto frame = readFrame(data);
    if (!frame)
        return std::nullopt;
    CursorAnimation still;
    still.frames.push_back(std::move(*frame));
    still.steps.push_back({0, 0});
    return still;
}

std::optional<CursorAnimation> AniReader::readFile(const QString &fileName)
{
    const auto data = readRegularFile(fileName, kMaxFileBytes);
    if (!data)
        return std::nullopt;
    return read(*data);
}

} // namespace sorel
