#include "core/log.h"

namespace sorel {

Q_LOGGING_CATEGORY(tarotLog, "sorel.tarot")

} // namespace sorel
