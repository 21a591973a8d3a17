/*
 * Runs one optional step of a start-up or shut-down sequence, skipping an empty one and logging,
 * not passing on, any exception it throws.
 */
#include "ui/shell/shellslots.h"

#include "core/log.h"

#include <exception>

namespace sorel {

void runStep(const QString &what, const std::function<void()> &step)
{
    if (!step)
        return;
    try {
        step();
    } catch (const std::exception &e) {
        qCWarning(tarotLog) << "The step" << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(tarotLog) << "The step" << what << "failed";
    }
}

} // namespace sorel
