#include "ui/shell/shellslots.h"

#include <exception>

namespace sorel {

void runStep(const std::function<void()> &step)
{
    if (!step)
        return;
    try {
        step();
    } catch (const std::exception &) {
        // A failed step is skipped; the sequence goes on with the next one.
    } catch (...) {
    }
}

} // namespace sorel
