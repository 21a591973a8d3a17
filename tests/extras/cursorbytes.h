#pragma once

// Builds pointer files byte by byte for the tests, written separately from the program's
// generator so that reader and writer check each other.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

namespace cursorbytes {

inline void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

inline void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

inline QByteArray u32s(const QList<quint32> &values)
{
    QByteArray out;
    for (quint32 v : values)
        put32(out, v);
    return out;
}

// A picture that differs in every pixel and from frame to frame; its top-left corner is clear
// so that transparency is checked too.
inline QImage testPicture(int index, int width = 16, int height = 16)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool clear = x + y < 3;
            image.setPixel(x, y,
                           qRgba((x * 15 + index * 70) & 0xff, (y * 15) & 0xff,
                                 (index * 50 + x * y) & 0xff, clear ? 0 : 255));
        }
    }
    return image;
}

// The image resource of a cursor: bitmap header, bottom-up blue-green-red-alpha rows and the
// transparency mask.
inline QByteArray dib(const QImage &source, int headerHeight = -1)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(image.width()));
    put32(out, quint32(headerHeight >= 0 ? headerHeight : image.height() * 2));
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
            out.append(char(qAlpha(p)));
        }
    }
    const int maskStride = (image.width() + 31) / 32 * 4;
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

inline QByteArray png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// A cursor (type 2) or icon (type 1) file with one image resource.
inline QByteArray iconFile(const QByteArray &resource, int width, int height, QPoint hotSpot,
                           quint16 type = 2)
{
    QByteArray out;
    put16(out, 0);
    put16(out, type);
    put16(out, 1);
    out.append(char(width & 0xff)).append(char(height & 0xff)).append('\0').append('\0');
    put16(out, quint32(hotSpot.x()));
    put16(out, quint32(hotSpot.y()));
    put32(out, quint32(resource.size()));
    put32(out, 22);
    out.append(resource);
    return out;
}

inline QByteArray cur(const QImage &image, QPoint hotSpot)
{
    return iconFile(dib(image), image.width(), image.height(), hotSpot);
}

inline QByteArray chunk(const char *tag, const QByteArray &data, bool pad = true)
{
    QByteArray out(tag, 4);
    put32(out, quint32(data.size()));
    out.append(data);
    if (pad && data.size() % 2)
        out.append('\0');
    return out;
}

inline QByteArray list(const char *type, const QByteArray &chunks)
{
    return chunk("LIST", QByteArray(type, 4) + chunks);
}

inline QByteArray riff(const QByteArray &chunks, const char *form = "ACON")
{
    return chunk("RIFF", QByteArray(form, 4) + chunks);
}

// The animation header: frames, steps, default rate in jiffies, flags (1: frames are cursors,
// 2: a sequence follows).
inline QByteArray anih(quint32 frames, quint32 steps, quint32 jiffies, quint32 flags = 1)
{
    return chunk("anih", u32s({36, frames, steps, 0, 0, 0, 0, jiffies, flags}));
}

inline QByteArray frames(const QList<QByteArray> &cursors)
{
    QByteArray icons;
    for (const QByteArray &c : cursors)
        icons.append(chunk("icon", c));
    return list("fram", icons);
}

// Frames 0..n-1 made from testPicture, each with its own hot spot (i, 2i).
inline QList<QByteArray> testFrames(int count, int side = 16)
{
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out << cur(testPicture(i, side, side), QPoint(i, 2 * i));
    return out;
}

} // namespace cursorbytes
