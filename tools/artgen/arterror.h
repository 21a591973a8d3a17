// Errors raised while composing or rendering the deck art. The message always
// names the source file (relative to the art folder) so a failed build points
// straight at the picture that needs fixing.
#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace artgen {

class ArtError : public std::runtime_error {
  public:
    explicit ArtError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace artgen
