#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace sorel::characterbundle {

// A character file holds her manifest and drawings as named parts, each compressed with zlib.
// Every number in it is a size the reader checks against what is left of the file and against
// the limits below before it allocates or inflates anything, so a damaged or hostile file is
// turned away whole. All numbers are big-endian and unsigned.
//
//   offset  size  field
//        0     8  "SORELCHR"
//        8     4  format version (2)
//       12     4  number of parts (1 to kMaxParts)
//       16     -  the parts, one after another; the file ends right after the last:
//                    2  length of the name in bytes (1 to kMaxNameBytes)
//                    -  the name: a relative path of ASCII letters, digits, '.', '-', '_' and '/'
//                    4  size of the compressed data in bytes
//                    4  size of the part once inflated (at most kMaxPartBytes)
//                    -  the compressed data, one zlib stream that inflates to exactly that size
inline constexpr int kHeaderSize = 16;
inline constexpr quint32 kVersion = 2;
inline constexpr quint32 kMaxParts = 256;
inline constexpr int kMaxNameBytes = 200;
// What one drawing or the manifest may take once inflated, and all of them together.
inline constexpr qint64 kMaxPartBytes = 2 * 1024 * 1024;
inline constexpr qint64 kMaxTotalBytes = 16 * 1024 * 1024;

using Parts = std::map<QString, QByteArray>;

// The complete file for a set of parts; nothing when a name or size breaks the rules above.
std::optional<QByteArray> wrap(const Parts &parts);

// The parts of a file, inflated, or nothing when anything in it does not hold up.
std::optional<Parts> unwrap(QByteArrayView file);

} // namespace sorel::characterbundle
