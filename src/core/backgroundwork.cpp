#include "core/backgroundwork.h"

#include <QThreadPool>

namespace sorel {

void runInBackground(std::function<void()> work, BackgroundTurn turn)
{
    struct OneThread : QThreadPool {
        OneThread() { setMaxThreadCount(1); }
    };
    static OneThread pool;
    // The pool takes work of a higher priority first, and work of one priority in turn.
    pool.start(std::move(work), turn == BackgroundTurn::Soon ? 1 : 0);
}

} // namespace sorel
