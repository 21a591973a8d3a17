// Runs the real program on the X display it is given (which needs a window manager) and measures
// what it costs the machine: how soon its windows come up, what it spends while it sits idle on
// its main window, how much memory it holds and how fast it ends on SIGTERM.
//
// Two program folders can be given; their runs then alternate (A B B A A B ...), so that a change
// of load on the machine, and whatever one run leaves behind for the next, fall on both; the
// report gives the median of each. Either may instead name another program's executable (the
// bare-window anchor in bench/anchor): its first window then counts as its main window.
//
// Times come from the window manager's client list (a window counts from the moment it is
// managed), processor time from the kernel's per-thread scheduler statistics, wake-ups from the
// threads' voluntary context switches (a thread that sleeps and is woken counts one), memory from
// /proc/PID/status.

#include "median.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- /proc ---------------------------------------------------------------------------------

struct ThreadSample {
    std::string name;
    double cpuMs = 0; // time spent running
    long wakeups = 0; // voluntary context switches
};

std::string readText(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

long statusField(const std::string &status, const char *field)
{
    const std::string key = std::string(field) + ":";
    const auto at = status.find(key);
    if (at == std::string::npos)
        return -1;
    return std::strtol(status.c_str() + at + key.size(), nullptr, 10);
}

// Every thread of `pid`, by thread id.
std::map<int, ThreadSample> sampleThreads(pid_t pid)
{
    std::map<int, ThreadSample> threads;
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tids = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tids) {
        const std::string base = (taskDir + QLatin1Char('/') + tid).toStdString();
        ThreadSample sample;
        sample.name = readText(base + "/comm");
        while (!sample.name.empty() && sample.name.back() == '\n')
            sample.name.pop_back();
        // schedstat: nanoseconds on the processor, nanoseconds waiting, time slices.
        sample.cpuMs = std::strtod(readText(base + "/schedstat").c_str(), nullptr) / 1e6;
        sample.wakeups = statusField(readText(base + "/status"), "voluntary_ctxt_switches");
        threads[tid.toInt()] = sample;
    }
    return threads;
}

struct Usage {
    double cpuMs = 0;
    long wakeups = 0;
    // Per thread name (threads of the same name are added up).
    std::map<std::string, std::pair<double, long>> byName;
};

// What the threads did between two samples; a thread that ended in between is left out, one
// that began counts from zero.
Usage usageBetween(const std::map<int, ThreadSample> &before,
                   const std::map<int, ThreadSample> &after)
{
    Usage usage;
    for (const auto &[tid, now] : after) {
        const auto it = before.find(tid);
        const double cpu = now.cpuMs - (it == before.end() ? 0.0 : it->second.cpuMs);
        const long wakeups = now.wakeups - (it == before.end() ? 0 : it->second.wakeups);
        usage.cpuMs += cpu;
        usage.wakeups += wakeups;
        auto &entry = usage.byName[now.name];
        entry.first += cpu;
        entry.second += wakeups;
    }
    return usage;
}

// ---- the window manager's client list ------------------------------------------------------

class Desktop {
  public:
    bool connect()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_clientList = atom("_NET_CLIENT_LIST");
        m_name = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        m_pid = atom("_NET_WM_PID");
        m_type = atom("_NET_WM_WINDOW_TYPE");
        m_desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        m_state = atom("_NET_WM_STATE");
        m_skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
        xcb_flush(m_connection);
        return true;
    }
    ~Desktop()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    int fd() const { return xcb_get_file_descriptor(m_connection); }

    // True when the client list changed since the last call; reads all pending events.
    bool clientListChanged()
    {
        bool changed = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == m_clientList)
                changed = true;
            std::free(event);
        }
        return changed;
    }

    std::vector<xcb_window_t> clients()
    {
        std::vector<xcb_window_t> result;
        auto *reply = property(m_root, m_clientList, XCB_ATOM_WINDOW, 4096);
        if (reply) {
            const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
            result.assign(windows, windows + count);
            std::free(reply);
        }
        return result;
    }

    std::string title(xcb_window_t window)
    {
        std::string text;
        if (auto *reply = property(window, m_name, m_utf8, 256)) {
            text.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                        size_t(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return text;
    }

    long pid(xcb_window_t window)
    {
        long value = -1;
        if (auto *reply = property(window, m_pid, XCB_ATOM_CARDINAL, 1)) {
            if (xcb_get_property_value_length(reply) >= 4)
                value = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
            std::free(reply);
        }
        return value;
    }

    // The splash keeps out of the taskbar; the main window is in it.
    bool skipsTaskbar(xcb_window_t window)
    {
        bool skips = false;
        if (auto *reply = property(window, m_state, XCB_ATOM_ATOM, 16)) {
            const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            skips = std::find(states, states + count, m_skipTaskbar) != states + count;
            std::free(reply);
        }
        return skips;
    }

    bool isDesktopType(xcb_window_t window)
    {
        bool desktop = false;
        if (auto *reply = property(window, m_type, XCB_ATOM_ATOM, 16)) {
            const auto *types = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            desktop = std::find(types, types + count, m_desktopType) != types + count;
            std::free(reply);
        }
        return desktop;
    }

  private:
    xcb_atom_t atom(const char *name)
    {
        auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    xcb_get_property_reply_t *property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                       uint32_t longs)
    {
        auto cookie = xcb_get_property(m_connection, 0, window, name, type, 0, longs);
        return xcb_get_property_reply(m_connection, cookie, nullptr);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_clientList = 0, m_name = 0, m_utf8 = 0, m_pid = 0, m_type = 0, m_desktopType = 0;
    xcb_atom_t m_state = 0, m_skipTaskbar = 0;
};

// ---- one run -------------------------------------------------------------------------------

struct Options {
    int runs = 5;
    int settleMs = 5000;
    int measureMs = 20000;
    int timeoutMs = 30000;
    QStringList without; // files of the program folder left out of every run
    int splashMs = -1;   // the program's splash interval for these runs; -1 leaves it as it is
    std::vector<QString> folders;
};

struct Run {
    bool ok = false;
    std::string failure;
    double firstWindowMs = 0;  // the program's first window is managed
    double splashMs = 0;       // the title splash
    double mainWindowMs = 0;   // the main window
    double startCpuMs = 0;     // processor time of all threads until the main window
    double idleCpuPercent = 0; // of one core, over the idle window
    double idleWakeupsPerSecond = 0;
    std::map<std::string, std::pair<double, double>> idleByThread; // % of one core, wake-ups/s
    long rssKb = 0;
    long peakRssKb = 0;
    double quitMs = 0; // SIGTERM until the process is gone
    int exitStatus = -1;
};

// A folder that holds the program's files except those left out. The program is copied, not
// linked, because it finds its character folder beside its own executable.
std::optional<QString> prepareFolder(const QString &source, const QStringList &without,
                                     QTemporaryDir &scratch)
{
    if (without.isEmpty() || QFileInfo(source).isFile())
        return source;
    const QString target = scratch.path();
    const QStringList entries = QDir(source).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (without.contains(name))
            continue;
        const QString from = QDir(source).absoluteFilePath(name);
        const QString to = QDir(target).absoluteFilePath(name);
        const bool done =
            name == QLatin1String("sorel-tarot") ? QFile::copy(from, to) : QFile::link(from, to);
        if (!done)
            return std::nullopt;
    }
    return target;
}

bool waitExit(pid_t pid, int timeoutMs, int &status)
{
    const auto start = Clock::now();
    while (msSince(start) < timeoutMs) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        usleep(2000);
    }
    return false;
}

Run runOnce(const QString &folder, const Options &options)
{
    Run run;
    Desktop desktop;
    if (!desktop.connect()) {
        run.failure = "no X display";
        return run;
    }

    // An executable in place of a folder is a program of one window, started in its own folder.
    const QFileInfo info(folder);
    const bool bare = info.isFile();
    const QByteArray dir = QFile::encodeName(bare ? info.absolutePath() : folder);
    const QByteArray executable =
        bare ? QFile::encodeName(info.absoluteFilePath()) : QByteArray("./sorel-tarot");
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.constData()) != 0)
            _exit(127);
        if (options.splashMs >= 0)
            setenv("SOREL_SPLASH_MS", std::to_string(options.splashMs).c_str(), 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        execl(executable.constData(), executable.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        run.failure = "cannot start the program";
        return run;
    }

    // The splash and the main window carry the program's title and are ordinary windows (the
    // backdrop, with the same title, is a desktop window); the splash comes first and keeps out
    // of the taskbar. A splash shortened for measuring may be gone before it is managed.
    std::set<xcb_window_t> seen;
    std::map<int, ThreadSample> atMain;
    bool gone = false;
    int status = 0;
    while (!run.mainWindowMs && msSince(start) < options.timeoutMs) {
        pollfd pfd{desktop.fd(), POLLIN, 0};
        poll(&pfd, 1, 20);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            gone = true;
            break;
        }
        if (!desktop.clientListChanged())
            continue;
        const double now = msSince(start);
        for (xcb_window_t window : desktop.clients()) {
            if (seen.count(window) || desktop.pid(window) != pid)
                continue;
            seen.insert(window);
            if (!run.firstWindowMs)
                run.firstWindowMs = now;
            if (bare) {
                run.mainWindowMs = now;
                atMain = sampleThreads(pid);
                break;
            }
            if (desktop.isDesktopType(window) ||
                desktop.title(window).rfind("Sorel Tarot - Orvanel - Mireva Edition", 0) != 0)
                continue;
            if (!run.splashMs && desktop.skipsTaskbar(window)) {
                run.splashMs = now;
            } else if (!desktop.skipsTaskbar(window)) {
                run.mainWindowMs = now;
                atMain = sampleThreads(pid);
            }
        }
    }
    if (gone) {
        run.failure = "the program ended by itself";
        return run;
    }
    if (!run.mainWindowMs) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.failure = "no main window";
        return run;
    }
    for (const auto &[tid, thread] : atMain)
        run.startCpuMs += thread.cpuMs;

    usleep(useconds_t(options.settleMs) * 1000);
    const auto before = sampleThreads(pid);
    const auto idleStart = Clock::now();
    usleep(useconds_t(options.measureMs) * 1000);
    const auto after = sampleThreads(pid);
    const double seconds = msSince(idleStart) / 1000.0;
    const Usage idle = usageBetween(before, after);
    run.idleCpuPercent = idle.cpuMs / 10.0 / seconds;
    run.idleWakeupsPerSecond = idle.wakeups / seconds;
    for (const auto &[name, entry] : idle.byName)
        run.idleByThread[name] = {entry.first / 10.0 / seconds, entry.second / seconds};
    const std::string procStatus = readText("/proc/" + std::to_string(pid) + "/status");
    run.rssKb = statusField(procStatus, "VmRSS");
    run.peakRssKb = statusField(procStatus, "VmHWM");

    const auto quitStart = Clock::now();
    kill(pid, SIGTERM);
    if (!waitExit(pid, 10000, status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.failure = "did not end on SIGTERM";
        return run;
    }
    run.quitMs = msSince(quitStart);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.ok = true;
    return run;
}

// ---- report --------------------------------------------------------------------------------

template <typename Get> double medianOf(const std::vector<Run> &runs, Get get)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(get(run));
    return median(values);
}

void report(const char *label, const QString &folder, const std::vector<Run> &runs)
{
    std::printf("\n%s: %s (%zu runs, medians)\n", label, qPrintable(folder), runs.size());
    if (runs.empty())
        return;
    std::printf("  first window      %8.0f ms\n",
                medianOf(runs, [](auto &r) { return r.firstWindowMs; }));
    std::printf("  splash            %8.0f ms\n",
                medianOf(runs, [](auto &r) { return r.splashMs; }));
    std::printf("  main window       %8.0f ms after the splash\n",
                medianOf(runs, [](auto &r) { return r.mainWindowMs - r.splashMs; }));
    std::printf("  processor time    %8.0f ms until the main window\n",
                medianOf(runs, [](auto &r) { return r.startCpuMs; }));
    std::printf("  idle              %8.2f %% of one core, %.0f wake-ups/s\n",
                medianOf(runs, [](auto &r) { return r.idleCpuPercent; }),
                medianOf(runs, [](auto &r) { return r.idleWakeupsPerSecond; }));
    std::set<std::string> names;
    for (const Run &run : runs)
        for (const auto &[name, entry] : run.idleByThread)
            names.insert(name);
    for (const std::string &name : names) {
        const auto get = [&name](const Run &r, bool cpu) {
            const auto it = r.idleByThread.find(name);
            return it == r.idleByThread.end() ? 0.0 : (cpu ? it->second.first : it->second.second);
        };
        std::printf("    %-18s %6.2f %%, %5.1f wake-ups/s\n", name.c_str(),
                    medianOf(runs, [&](const Run &r) { return get(r, true); }),
                    medianOf(runs, [&](const Run &r) { return get(r, false); }));
    }
    std::printf("  memory            %8.1f MB resident, %.1f MB at most\n",
                medianOf(runs, [](auto &r) { return r.rssKb / 1024.0; }),
                medianOf(runs, [](auto &r) { return r.peakRssKb / 1024.0; }));
    std::printf("  quit on SIGTERM   %8.0f ms\n", medianOf(runs, [](auto &r) { return r.quitMs; }));
    // The same medians for scripts (bench/run-all.sh).
    const std::pair<const char *, double (*)(const Run &)> figures[] = {
        {"first_window_ms", [](const Run &r) { return r.firstWindowMs; }},
        {"main_window_ms", [](const Run &r) { return r.mainWindowMs; }},
        {"splash_ms", [](const Run &r) { return r.splashMs ? r.mainWindowMs - r.splashMs : 0.0; }},
        {"idle_cpu_percent", [](const Run &r) { return r.idleCpuPercent; }},
        {"idle_wakeups_per_s", [](const Run &r) { return r.idleWakeupsPerSecond; }},
        {"steady_rss_mib", [](const Run &r) { return r.rssKb / 1024.0; }},
        {"peak_rss_mib", [](const Run &r) { return r.peakRssKb / 1024.0; }},
        {"quit_ms", [](const Run &r) { return r.quitMs; }},
    };
    for (const auto &[key, get] : figures)
        std::printf("= %s %s %.3f\n", label, key, medianOf(runs, get));
}

int usage()
{
    std::fprintf(stderr,
                 "usage: bench_program [--runs N] [--settle S] [--measure S] [--splash-ms MS]\n"
                 "                     [--without FILE]... PROGRAM_FOLDER|EXECUTABLE\n"
                 "                     [OTHER_PROGRAM_FOLDER|EXECUTABLE]\n"
                 "Needs DISPLAY with a window manager; see bench/program/run.sh.\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--settle" && hasValue)
            options.settleMs = int(std::atof(argv[++i]) * 1000);
        else if (arg == "--measure" && hasValue)
            options.measureMs = std::max(1000, int(std::atof(argv[++i]) * 1000));
        else if (arg == "--splash-ms" && hasValue)
            options.splashMs = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--without" && hasValue)
            options.without << QString::fromLocal8Bit(argv[++i]);
        else if (!arg.empty() && arg[0] != '-')
            options.folders.push_back(
                QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath());
        else
            return usage();
    }
    if (options.folders.empty() || options.folders.size() > 2)
        return usage();
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("QT_QPA_PLATFORM");

    std::vector<QTemporaryDir> scratch(options.folders.size());
    std::vector<QString> folders;
    for (size_t f = 0; f < options.folders.size(); ++f) {
        const auto folder = prepareFolder(options.folders[f], options.without, scratch[f]);
        if (!folder) {
            std::fprintf(stderr, "bench_program: cannot prepare %s\n",
                         qPrintable(options.folders[f]));
            return 1;
        }
        folders.push_back(*folder);
    }

    std::vector<std::vector<Run>> results(folders.size());
    int failures = 0;
    for (int r = 0; r < options.runs; ++r) {
        for (size_t i = 0; i < folders.size(); ++i) {
            // A B, then B A: whatever one run leaves behind for the next falls on both.
            const size_t f = r % 2 ? folders.size() - 1 - i : i;
            const Run run = runOnce(folders[f], options);
            std::printf("run %d %c: ", r + 1, char('A' + f));
            if (!run.ok) {
                std::printf("FAILED: %s\n", run.failure.c_str());
                ++failures;
                continue;
            }
            std::printf("splash %.0f ms, main +%.0f ms, start cpu %.0f ms, idle %.2f %% "
                        "%.0f wake-ups/s, rss %.1f MB, quit %.0f ms (exit %d)\n",
                        run.splashMs, run.mainWindowMs - run.splashMs, run.startCpuMs,
                        run.idleCpuPercent, run.idleWakeupsPerSecond, run.rssKb / 1024.0,
                        run.quitMs, run.exitStatus);
            std::fflush(stdout);
            results[f].push_back(run);
        }
    }
    for (size_t f = 0; f < folders.size(); ++f)
        report(f == 0 ? "A" : "B", options.folders[f], results[f]);
    if (!options.without.isEmpty())
        std::printf("\nleft out of every run: %s\n", qPrintable(options.without.join(u' ')));
    return failures ? 1 : 0;
}
