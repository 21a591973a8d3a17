/*
 * Packs named byte parts into one character file and unpacks them again. wrap compresses each part
 * with zlib and appends its name, sizes and compressed bytes after the magic, version and count.
 * unwrap walks the file with a Cursor that refuses any read past the end, checks each name and
 * declared size against the limits before taking the compressed bytes, and inflates each stream
 * with inflateExactly. Any broken rule makes the whole result empty, never a partial set of parts.
 */
#include "platform/character/characterbundle.h"

#include <QList>
#include <QtEndian>

#include <zlib.h>

namespace sorel::characterbundle {

namespace {

constexpr char kMagic[] = "SORELCHR";
constexpr int kMagicSize = 8;

// Accepts only a non-empty relative path of at most kMaxNameBytes ASCII letters, digits, '.', '-',
// '_' and '/' whose slash-separated pieces are neither empty nor "." or "..": "faces/rest.svg"
// passes, while "a//b", "../x" and "/x" fail.
bool validName(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > kMaxNameBytes || name.front() == '/' || name.back() == '/')
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == '/';
        if (!allowed)
            return false;
    }
    for (QByteArrayView piece : QByteArray(name.data(), name.size()).split('/')) {
        if (piece.isEmpty() || piece == "." || piece == "..")
            return false;
    }
    return true;
}

// Reads big-endian numbers and byte runs from the front of the file, refusing to step past its
// end.
class Cursor {
  public:
    explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<QByteArrayView> take(qint64 count)
    {
        // Compared against what is left rather than computing m_at + count, so a huge count cannot
        // overflow; a negative count is refused as well.
        if (count < 0 || count > m_bytes.size() - m_at)
            return std::nullopt;
        const QByteArrayView run = m_bytes.sliced(m_at, count);
        m_at += count;
        return run;
    }
    template <typename T> std::optional<T> number()
    {
        const auto run = take(sizeof(T));
        if (!run)
            return std::nullopt;
        return qFromBigEndian<T>(run->data());
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

  private:
    QByteArrayView m_bytes;
    qint64 m_at = 0;
};

// Inflates one zlib stream that must come to exactly `size` bytes and use all of its input.
// The output buffer is the declared size, so no input can make it grow.
std::optional<QByteArray> inflateExactly(QByteArrayView stored, qint64 size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stored.data()));
    stream.avail_in = uInt(stored.size());
    // One spare byte: a stream with more in it than declared fills it and is refused.
    QByteArray spare(1, '\0');
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(size);
    // The first call has room for exactly size bytes, so a stream of exactly that size may stop
    // with avail_out at 0 just short of its end marker, which the spare byte then lets it reach.
    int result = inflate(&stream, Z_FINISH);
    if (result != Z_STREAM_END && stream.avail_out == 0) {
        stream.next_out = reinterpret_cast<Bytef *>(spare.data());
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
    }
    // For size 10, an 8-byte stream ends with total_out 8, an 11-byte stream writes its eleventh
    // byte into the spare slot, and bytes after the stream's end leave avail_in above 0; all three
    // are refused.
    const bool exact =
        result == Z_STREAM_END && stream.total_out == uLong(size) && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!exact)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> wrap(const Parts &parts)
{
    if (parts.empty() || parts.size() > kMaxParts)
        return std::nullopt;
    QByteArray file(kMagic, kMagicSize);
    const auto appendNumber = [&file](auto value) {
        char bytes[sizeof(value)];
        qToBigEndian(value, bytes);
        file.append(bytes, sizeof(value));
    };
    appendNumber(quint32(kVersion));
    appendNumber(quint32(parts.size()));
    qint64 total = 0;
    // Parts is a std::map, so names are unique and written in key order; the running total is
    // checked before each part is compressed.
    for (const auto &[name, content] : parts) {
        const QByteArray utf8 = name.toUtf8();
        total += content.size();
        if (!validName(utf8) || content.size() > kMaxPartBytes || total > kMaxTotalBytes)
            return std::nullopt;
        // compressBound is the worst-case compressed size, so compress2 has room; the buffer is
        // then cut to what it used.
        uLongf storedSize = compressBound(uLong(content.size()));
        QByteArray stored(qsizetype(storedSize), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef *>(stored.data()), &storedSize,
                      reinterpret_cast<const Bytef *>(content.constData()), uLong(content.size()),
                      Z_BEST_COMPRESSION) != Z_OK)
            return std::nullopt;
        stored.truncate(qsizetype(storedSize));
        appendNumber(quint16(utf8.size()));
        file.append(utf8);
        appendNumber(quint32(stored.size()));
        appendNumber(quint32(content.size()));
        file.append(stored);
    }
    return file;
}

std::optional<Parts> unwrap(QByteArrayView file)
{
    Cursor cursor(file);
    const auto magic = cursor.take(kMagicSize);
    if (!magic || *magic != QByteArrayView(kMagic, kMagicSize))
        return std::nullopt;
    const auto version = cursor.number<quint32>();
    const auto count = cursor.number<quint32>();
    if (!version || *version != kVersion || !count || *count == 0 || *count > kMaxParts)
        return std::nullopt;

    Parts parts;
    qint64 total = 0;
    for (quint32 i = 0; i < *count; ++i) {
        const auto nameSize = cursor.number<quint16>();
        if (!nameSize)
            return std::nullopt;
        const auto name = cursor.take(*nameSize);
        const auto storedSize = cursor.number<quint32>();
        const auto size = cursor.number<quint32>();
        if (!name || !storedSize || !size || !validName(*name) || *size > kMaxPartBytes)
            return std::nullopt;
        // The declared size counts towards the total before anything is inflated, so a file
        // claiming more than kMaxTotalBytes is refused without allocating for it.
        total += *size;
        if (total > kMaxTotalBytes)
            return std::nullopt;
        const auto stored = cursor.take(*storedSize);
        if (!stored)
            return std::nullopt;
        // validName let through only ASCII, so Latin-1 yields the same key that wrap wrote as
        // UTF-8; a repeated name is refused instead of replacing the earlier part.
        const QString key = QString::fromLatin1(*name);
        if (parts.count(key))
            return std::nullopt;
        auto content = inflateExactly(*stored, *size);
        if (!content)
            return std::nullopt;
        parts.emplace(key, std::move(*content));
    }
    if (!cursor.atEnd())
        return std::nullopt;
    return parts;
}

} // namespace sorel::characterbundle
