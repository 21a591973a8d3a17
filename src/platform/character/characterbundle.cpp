#include "characterbundle.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace sorel::characterbundle {

namespace {

const QByteArray kMagic = QByteArrayLiteral("SORELCHR");

// Qt trusts the offsets in a resource bundle's own header; make sure they at least point inside.
bool bundleHeaderHolds(const QByteArray &bundle)
{
    constexpr int kBundleHeader = 20;
    if (bundle.size() < kBundleHeader || !bundle.startsWith("qres"))
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bundle.constData());
    for (int field = 2; field <= 4; ++field) {
        const quint32 offset = qFromBigEndian<quint32>(data + 4 * field);
        if (offset < kBundleHeader || offset >= quint64(bundle.size()))
            return false;
    }
    return true;
}

} // namespace

QByteArray wrap(const QByteArray &bundle)
{
    QByteArray file = kMagic;
    file.resize(kHeaderSize);
    auto *data = reinterpret_cast<uchar *>(file.data());
    qToBigEndian<quint32>(kVersion, data + 8);
    qToBigEndian<quint64>(quint64(bundle.size()), data + 12);
    const QByteArray hash = QCryptographicHash::hash(bundle, QCryptographicHash::Sha256);
    std::copy(hash.cbegin(), hash.cend(), file.begin() + 20);
    return file + bundle;
}

std::optional<QByteArray> unwrap(const QByteArray &file)
{
    if (file.size() < kHeaderSize || !file.startsWith(kMagic))
        return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    if (qFromBigEndian<quint32>(data + 8) != kVersion)
        return std::nullopt;
    if (qFromBigEndian<quint64>(data + 12) != quint64(file.size() - kHeaderSize))
        return std::nullopt;
    QByteArray bundle = file.mid(kHeaderSize);
    if (QCryptographicHash::hash(bundle, QCryptographicHash::Sha256) != file.mid(20, 32))
        return std::nullopt;
    if (!bundleHeaderHolds(bundle))
        return std::nullopt;
    return bundle;
}

} // namespace sorel::characterbundle
