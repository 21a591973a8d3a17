#include "core/backgroundwork.h"

#include <QThreadPool>

namespace sorel {

namespace {

QThreadPool &backgroundThread()
{
    struct OneThread : QThreadPool {
        OneThread() { setMaxThreadCount(1); }
    };
    static OneThread pool;
    return pool;
}

} // namespace

void runInBackground(std::function<void()> work, BackgroundTurn turn)
{
    // The pool takes work of a higher priority first, and work of one priority in turn.
    backgroundThread().start(std::move(work), turn == BackgroundTurn::Soon ? 1 : 0);
}

void stopBackgroundWork()
{
    backgroundThread().clear();
    backgroundThread().waitForDone();
}

} // namespace sorel
