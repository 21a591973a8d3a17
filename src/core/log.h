#pragma once

#include <QLoggingCategory>

namespace sorel {

// The program's one logging category, "sorel.tarot". A file or device that fails while the
// program runs is reported here as a warning; the program then goes on without it.
// QT_LOGGING_RULES="sorel.tarot.warning=false" silences it, "sorel.tarot.debug=true" adds detail.
Q_DECLARE_LOGGING_CATEGORY(tarotLog)

} // namespace sorel
