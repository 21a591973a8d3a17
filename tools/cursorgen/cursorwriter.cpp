#include "cursorwriter.h"

#include <QString>

namespace cursorgen {

namespace {

void put16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void putTag(QByteArray &out, const char (&tag)[5])
{
    out.append(tag, 4);
}

// A RIFF chunk: tag, little-endian size, data, and a pad byte when the size is odd.
QByteArray chunk(const char (&tag)[5], const QByteArray &data)
{
    QByteArray out;
    putTag(out, tag);
    put32(out, quint32(data.size()));
    out.append(data);
    if (data.size() % 2)
        out.append('\0');
    return out;
}

QByteArray list(const char (&type)[5], const QByteArray &chunks)
{
    QByteArray body;
    putTag(body, type);
    body.append(chunks);
    return chunk("LIST", body);
}

} // namespace

QByteArray curFile(const QImage &source, QPoint hotSpot)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int maskStride = (width + 31) / 32 * 4;
    const quint32 pixelBytes = quint32(width * height * 4 + maskStride * height);

    QByteArray out;
    // Directory: reserved, type 2 (cursor), one image.
    put16(out, 0);
    put16(out, 2);
    put16(out, 1);
    // Entry: size (0 stands for 256), no palette, reserved, hot spot, bytes, offset.
    out.append(char(width & 0xff));
    out.append(char(height & 0xff));
    out.append('\0');
    out.append('\0');
    put16(out, quint32(hotSpot.x()));
    put16(out, quint32(hotSpot.y()));
    put32(out, 40 + pixelBytes);
    put32(out, 6 + 16);

    // Bitmap header: the height counts the colour rows and the mask rows together.
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height * 2));
    put16(out, 1);  // planes
    put16(out, 32); // bits per pixel
    put32(out, 0);  // no compression
    put32(out, pixelBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);

    // Rows run bottom-up; pixels are blue, green, red, alpha.
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
            out.append(char(qAlpha(row[x])));
        }
    }
    // The mask marks every fully transparent pixel with a set bit.
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray bits(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) == 0)
                bits[x / 8] = char(uchar(bits[x / 8]) | (0x80 >> (x % 8)));
        }
        out.append(bits);
    }
    return out;
}

QByteArray aniFile(const QString &title, const std::vector<QByteArray> &frames,
                   const std::vector<AniStep> &steps, int defaultJiffies)
{
    bool inOrder = steps.size() == frames.size();
    bool evenRate = true;
    for (size_t i = 0; i < steps.size(); ++i) {
        inOrder = inOrder && steps[i].frame == int(i);
        evenRate = evenRate && steps[i].jiffies == defaultJiffies;
    }

    QByteArray name = title.toLatin1();
    name.append('\0');
    QByteArray body;
    putTag(body, "ACON");
    body.append(list("INFO", chunk("INAM", name)));

    constexpr quint32 kFramesAreCursors = 0x1;
    constexpr quint32 kHasSequence = 0x2;
    QByteArray header;
    put32(header, 36);
    put32(header, quint32(frames.size()));
    put32(header, quint32(steps.size()));
    for (int unused = 0; unused < 4; ++unused)
        put32(header, 0); // width, height, bits, planes: only for raw bitmap frames
    put32(header, quint32(defaultJiffies));
    put32(header, kFramesAreCursors | (inOrder ? 0 : kHasSequence));
    body.append(chunk("anih", header));

    if (!evenRate) {
        QByteArray rates;
        for (const AniStep &step : steps)
            put32(rates, quint32(step.jiffies));
        body.append(chunk("rate", rates));
    }
    if (!inOrder) {
        QByteArray sequence;
        for (const AniStep &step : steps)
            put32(sequence, quint32(step.frame));
        body.append(chunk("seq ", sequence));
    }

    QByteArray icons;
    for (const QByteArray &frame : frames)
        icons.append(chunk("icon", frame));
    body.append(list("fram", icons));

    return chunk("RIFF", body);
}

} // namespace cursorgen
