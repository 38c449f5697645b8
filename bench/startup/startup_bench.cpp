// startup_bench.cpp: time from process start to the first window on screen, for the
// real r4dwo (logged in to the demo server, its first program window) and for an
// empty Qt widgets program showing one window of the same size. Both are stopped at
// the same event, seen from outside: the X server mapping the window (a MapNotify on
// the root window, the window known by its title). The two programs alternate run by
// run, so a slow minute of the machine falls on both. Each run reports wall time and
// the CPU time of all the process's threads at that moment; the benchmark prints
// minimum, median and maximum of each and the ratios of the medians.
// Needs an X display: run it as  xvfb-run -a build/bench/bench_startup
#include "support/childprocess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int generous = 60000;   // ms
constexpr int pairs = 11;         // runs of each program

QString binaryDir() { return QStringLiteral(R4_BINARY_DIR); }

// The client to time: the build's own, or another build's executable (to compare a
// change with the state before it) named by R4DWO_BENCH_CLIENT.
QString clientBinary()
{
    const QString other = qEnvironmentVariable("R4DWO_BENCH_CLIENT");
    return other.isEmpty() ? binaryDir() + QStringLiteral("/r4dwo") : other;
}

// The CPU time all threads of process pid have used so far, in milliseconds (the
// scheduler's nanoseconds); -1 when it cannot be read.
double cpuMs(pid_t pid)
{
    double ns = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &t : tasks) {
        QFile f(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(t));
        if (f.open(QIODevice::ReadOnly))
            ns += QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0).toDouble();
    }
    return tasks.isEmpty() ? -1 : ns / 1e6;
}

// Watches the X server for top-level windows being mapped.
class MapWatch {
public:
    MapWatch()
    {
        conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
        netWmName = atom("_NET_WM_NAME");
        utf8 = atom("UTF8_STRING");
        xcb_flush(conn);
        ok = true;
    }
    ~MapWatch()
    {
        if (conn)
            xcb_disconnect(conn);
    }
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    bool isOpen() const { return ok; }

    // Forgets what was mapped before.
    void drain()
    {
        while (xcb_generic_event_t *ev = xcb_poll_for_event(conn))
            std::free(ev);
    }

    // Waits at most ms for a window titled title to be mapped; true with the moment
    // the notice was read and the CPU time of pid then.
    bool waitMapped(const QByteArray &title, pid_t pid, int ms, Clock::time_point &at, double &cpu)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            xcb_generic_event_t *ev = xcb_poll_for_event(conn);
            if (!ev) {
                pollfd p{xcb_get_file_descriptor(conn), POLLIN, 0};
                ::poll(&p, 1, 20);
                continue;
            }
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const Clock::time_point seen = Clock::now();
                const double used = cpuMs(pid);
                const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t *>(ev)->window;
                if (nameOf(w) == title) {
                    std::free(ev);
                    at = seen;
                    cpu = used;
                    return true;
                }
            }
            std::free(ev);
        }
        return false;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
            conn, xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    QByteArray nameOf(xcb_window_t w)
    {
        QByteArray name;
        for (auto [prop, type] : {std::pair{netWmName, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
            xcb_get_property_reply_t *r =
                xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, prop, type, 0, 256), nullptr);
            if (r && xcb_get_property_value_length(r) > 0)
                name = QByteArray(static_cast<const char *>(xcb_get_property_value(r)),
                                  xcb_get_property_value_length(r));
            std::free(r);
            if (!name.isEmpty())
                break;
        }
        return name;
    }

    xcb_connection_t *conn = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
    bool ok = false;
};

struct Runs {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

struct Stats {
    double min, median, max;
};

Stats statsOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// One start of program: the wall time to its window titled title and its CPU time then.
bool runOnce(MapWatch &watch, const QString &binary, const QStringList &args, const QStringList &env,
             const QString &out, const QByteArray &title, Runs &runs)
{
    watch.drain();
    ChildProcess child;
    const Clock::time_point start = Clock::now();
    if (!child.start(binary, args, out, env))
        return false;
    Clock::time_point at;
    double cpu = -1;
    const bool mapped = watch.waitMapped(title, child.id(), generous, at, cpu);
    child.stop();
    if (!mapped)
        return false;
    runs.wallMs.push_back(std::chrono::duration<double, std::milli>(at - start).count());
    runs.cpuMs.push_back(cpu);
    return true;
}

void BM_FirstWindowMapped_ClientAndEmptyAlternating(benchmark::State &state)
{
    MapWatch watch;
    if (!watch.isOpen()) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    QTemporaryDir tmp;
    ChildProcess server;
    if (!tmp.isValid()
        || !server.start(binaryDir() + QStringLiteral("/tests/r4testserver"),
                         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"),
                          QStringLiteral("demo")},
                         tmp.path() + QStringLiteral("/server.txt"))) {
        state.SkipWithError("cannot start the demo server");
        return;
    }
    const quint16 port = waitForListening(server, generous);
    if (port == 0) {
        state.SkipWithError("the demo server does not listen");
        return;
    }
    Runs client, empty;
    int run = 0;
    for (auto _ : state) {
        for (int i = 0; i < pairs; ++i) {
            // a home of its own per start: a log of its own, no settings of an earlier run
            const QString home = tmp.path() + QStringLiteral("/home%1").arg(++run);
            QDir().mkpath(home);
            auto startClient = [&] {
                return runOnce(watch, clientBinary(),
                               {QStringLiteral("-l"), QStringLiteral("-b"), QStringLiteral("demo/demo/demo"),
                                QStringLiteral("-r"), QStringLiteral("127.0.0.1"), QStringLiteral("-v"),
                                QString::number(port)},
                               {QStringLiteral("HOME=") + home, QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
                                QStringLiteral("KW"), QStringLiteral("KWK"), QStringLiteral("KK")},
                               tmp.path() + QStringLiteral("/client%1.txt").arg(run), "Demo-Programm", client);
            };
            auto startEmpty = [&] {
                return runOnce(watch, binaryDir() + QStringLiteral("/bench/bench_emptywindow"), {},
                               {QStringLiteral("QT_QPA_PLATFORM=xcb")},
                               tmp.path() + QStringLiteral("/empty%1.txt").arg(run), "empty", empty);
            };
            // which goes first alternates too
            const bool ok = i % 2 ? startClient() && startEmpty() : startEmpty() && startClient();
            if (!ok) {
                state.SkipWithError("a window was not mapped within a minute");
                server.stop();
                return;
            }
        }
    }
    server.stop();
    const Stats cw = statsOf(client.wallMs), ew = statsOf(empty.wallMs);
    const Stats cc = statsOf(client.cpuMs), ec = statsOf(empty.cpuMs);
    std::printf("\n%zu starts of each, alternating; first window mapped on the X server\n", client.wallMs.size());
    std::printf("%-14s %28s %28s\n", "", "wall ms (min/median/max)", "CPU ms (min/median/max)");
    std::printf("%-14s %8.1f %8.1f %8.1f     %8.1f %8.1f %8.1f\n", "client", cw.min, cw.median, cw.max, cc.min,
                cc.median, cc.max);
    std::printf("%-14s %8.1f %8.1f %8.1f     %8.1f %8.1f %8.1f\n", "empty Qt", ew.min, ew.median, ew.max, ec.min,
                ec.median, ec.max);
    std::printf("ratio of medians: wall %.2fx, CPU %.2fx\n\n", cw.median / ew.median, cc.median / ec.median);
    state.counters["client_wall_ms"] = cw.median;
    state.counters["empty_wall_ms"] = ew.median;
    state.counters["client_cpu_ms"] = cc.median;
    state.counters["empty_cpu_ms"] = ec.median;
    state.counters["wall_ratio"] = cw.median / ew.median;
    state.counters["cpu_ratio"] = cc.median / ec.median;
}

} // namespace

BENCHMARK(BM_FirstWindowMapped_ClientAndEmptyAlternating)->Iterations(1)->Unit(benchmark::kMillisecond);
