#pragma once

#include <QByteArray>

#include <optional>

namespace sorel::characterbundle {

// A character file is a Qt binary resource bundle (as written by `rcc --binary`) behind a short
// header that lets a reader reject a truncated or damaged file before Qt parses the bundle:
//
//   offset  size  field
//        0     8  "SORELCHR"
//        8     4  format version, big-endian (1)
//       12     8  length of the bundle in bytes, big-endian
//       20    32  SHA-256 of the bundle
//       52     -  the bundle
inline constexpr int kHeaderSize = 52;
inline constexpr quint32 kVersion = 1;

// The complete file for a bundle.
QByteArray wrap(const QByteArray &bundle);

// The bundle inside a file, or nothing when the header, length, checksum or the bundle's own
// header do not hold up.
std::optional<QByteArray> unwrap(const QByteArray &file);

} // namespace sorel::characterbundle
