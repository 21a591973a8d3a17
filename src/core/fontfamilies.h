#pragma once

#include <QString>

namespace sorel {

// The two faces the program sets its texts in. Both come with Debian's fonts-liberation, which
// the program depends on; their letters are as wide as those the design was drawn with.
enum class FontRole { Sans, Serif };

inline QString fontFamily(FontRole role)
{
    return role == FontRole::Serif ? QStringLiteral("Liberation Serif")
                                   : QStringLiteral("Liberation Sans");
}

} // namespace sorel
