#include "core/backgroundwork.h"

#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace sorel;

class TestBackgroundWork : public QObject {
    Q_OBJECT
  private slots:
    // Work is done one piece at a time, on one thread other than the caller's, in the order it
    // was asked for; work for later waits for the work for soon that was waiting with it.
    void workIsDoneInTurnOnOneThread();
    // Stopping drops the work not begun; the piece under way is finished first.
    void stoppingDropsWorkNotBegun();
};

namespace {

struct Log {
    std::mutex mutex;
    std::vector<QString> done;
    std::vector<std::thread::id> threads;

    void add(const QString &what)
    {
        const std::lock_guard lock(mutex);
        done.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

} // namespace

void TestBackgroundWork::workIsDoneInTurnOnOneThread()
{
    Log log;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    // The first piece holds the thread until everything else is asked for.
    runInBackground([&log, &started, released] {
        started.set_value();
        released.wait();
        log.add(QStringLiteral("first"));
    });
    started.get_future().wait();
    runInBackground([&log] { log.add(QStringLiteral("icon")); }, BackgroundTurn::Later);
    runInBackground([&log] { log.add(QStringLiteral("deck")); });
    runInBackground([&log] { log.add(QStringLiteral("sound")); });
    std::promise<void> finished;
    runInBackground([&finished] { finished.set_value(); }, BackgroundTurn::Later);
    release.set_value();
    finished.get_future().wait();

    QCOMPARE(log.done, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("deck"),
                                             QStringLiteral("sound"), QStringLiteral("icon")}));
    for (const std::thread::id &thread : log.threads) {
        QCOMPARE(thread, log.threads.front());
        QVERIFY(thread != std::this_thread::get_id());
    }
}

void TestBackgroundWork::stoppingDropsWorkNotBegun()
{
    // Tells when the work not begun is dropped, which lets the piece under way finish.
    struct Dropped {
        explicit Dropped(std::promise<void> *told) : m_told(told) {}
        ~Dropped() { m_told->set_value(); }
        std::promise<void> *m_told;
    };
    Log log;
    std::promise<void> started;
    std::promise<void> dropped;
    std::future<void> wasDropped = dropped.get_future();
    runInBackground([&log, &started, &wasDropped] {
        started.set_value();
        // Should the work after it not be dropped, it goes on after a while, and that work
        // then shows in the log.
        wasDropped.wait_for(std::chrono::seconds(10));
        log.add(QStringLiteral("under way"));
    });
    started.get_future().wait();
    auto token = std::make_shared<Dropped>(&dropped);
    runInBackground([&log, token] { log.add(QStringLiteral("not begun")); });
    token.reset();
    stopBackgroundWork();
    QCOMPARE(log.done, std::vector<QString>{QStringLiteral("under way")});
}

QTEST_GUILESS_MAIN(TestBackgroundWork)
#include "tst_backgroundwork.moc"
