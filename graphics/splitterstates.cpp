// splitterstates.cpp: the handles' saved states in memory, and the thread that writes
// them. A server that used thousands of window numbers left one entry for each in the
// state file, which grew without end and was rewritten whole, and flushed to disk, by
// the GUI thread at every save.
#include "graphics/splitterstates.h"

#include "core/dwoprt.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString stateGroup = QStringLiteral("SplitterHandle");

using State = SplitterStates::State;

struct Entry {
    State state;
    quint64 used = 0;   // when the entry was last read or written: the bound keeps the latest
};

struct FileStates {
    QHash<QString, Entry> entries;
    quint64 clock = 0;
    bool changed = false;   // not yet handed to the writer
};

// What the writer writes: a file's whole group.
struct Snapshot {
    QString path;
    std::vector<std::pair<QString, State>> states;
};

void writeFile(const Snapshot &snap)
{
    if (snap.states.empty() && !QFile::exists(snap.path))
        return;
    QSettings s(snap.path, QSettings::IniFormat);
    s.remove(stateGroup);   // other groups stay
    s.beginGroup(stateGroup);
    for (const auto &e : snap.states) {
        // an array without index: the keys are the handle's name, "/" and the key
        s.beginWriteArray(e.first);
        s.setValue(QStringLiteral("fak"), e.second.fak);
        s.setValue(QStringLiteral("folddi"), uint(e.second.folddi));
        s.setValue(QStringLiteral("stflag"), uint(e.second.stflag));
        s.endArray();
    }
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError)
        DwoPrt::write(QStringLiteral("SplitterHandle: state file ") + snap.path + QStringLiteral(" not written"), 'F');
}

// Lives as long as the process (never deleted): its writer may still be waiting when
// the process ends, and a file it writes is replaced whole or not at all.
class Store {
public:
    static Store &instance()
    {
        static Store *store = new Store;
        return *store;
    }


    FileStates &file(const QString &path)
    {
        auto it = files.find(path);
        if (it == files.end()) {
            it = files.insert(path, FileStates());
            load(path, *it);
        }
        return *it;
    }

    void changed(FileStates &f)
    {
        f.changed = true;
        if (handOverPosted)
            return;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            handOver();
            return;
        }
        // the burst of one event (a window of many splitters closed) goes over whole
        handOverPosted = true;
        QTimer::singleShot(0, app, [this] { handOver(); });
    }

    // Gives each changed file's latest group to the writer; one still waiting for it is
    // replaced, so the latest state wins.
    void handOver()
    {
        handOverPosted = false;
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (!it->changed)
                continue;
            it->changed = false;
            Snapshot snap = snapshotOf(it.key(), *it);
            std::lock_guard<std::mutex> lock(mutex);
            auto same = std::find_if(queue.begin(), queue.end(), [&](const Snapshot &q) { return q.path == snap.path; });
            if (same != queue.end())
                *same = std::move(snap);
            else
                queue.push_back(std::move(snap));
            if (!running) {
                std::thread([this] { run(); }).detach();   // waits for work as long as the process lives
                running = true;
            }
        }
        wake.notify_all();
    }

    static void flushAtEnd() { instance().flush(); }

    void flush()
    {
        handOver();
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return queue.empty() && !writing; });
    }

    QHash<QString, FileStates> files;   // GUI thread

private:
    // The application's end hands over what changed and waits for the writer: a change
    // whose hand-over was still to come would be lost, and a write still going on while
    // the process ends would meet Qt's and the log's state torn down under it.
    Store() { qAddPostRoutine(flushAtEnd); }

    // The entries kept: at most maxHandles, the most recently used first.
    static Snapshot snapshotOf(const QString &path, FileStates &f)
    {
        if (f.entries.size() > SplitterStates::maxHandles) {
            std::vector<std::pair<quint64, QString>> order;
            order.reserve(size_t(f.entries.size()));
            for (auto it = f.entries.cbegin(); it != f.entries.cend(); ++it)
                order.emplace_back(it->used, it.key());
            std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
            for (size_t i = SplitterStates::maxHandles; i < order.size(); ++i)
                f.entries.remove(order[i].second);
        }
        Snapshot snap;
        snap.path = path;
        snap.states.reserve(size_t(f.entries.size()));
        for (auto it = f.entries.cbegin(); it != f.entries.cend(); ++it)
            snap.states.emplace_back(it.key(), it->state);
        return snap;
    }

    // The file as it is: its entries of all zeros, and those beyond the bound, are
    // not kept, and the file is written anew without them.
    void load(const QString &path, FileStates &f)
    {
        if (!QFile::exists(path))
            return;
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(stateGroup);
        const QStringList names = s.childGroups();
        for (const QString &name : names) {
            s.beginGroup(name);
            State st;
            st.fak = s.value(QStringLiteral("fak"), 0.0).toDouble();
            st.folddi = quint8(s.value(QStringLiteral("folddi"), 0u).toUInt());
            st.stflag = quint8(s.value(QStringLiteral("stflag"), 0u).toUInt());
            s.endGroup();
            if (!st.isZero())
                f.entries.insert(name, Entry{st, 0});
        }
        s.endGroup();
        if (f.entries.size() != names.size() || f.entries.size() > SplitterStates::maxHandles)
            changed(f);
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !queue.empty(); });
            Snapshot snap = std::move(queue.front());
            queue.pop_front();
            writing = true;
            lock.unlock();
            writeFile(snap);
            lock.lock();
            writing = false;
            idle.notify_all();
        }
    }

    bool handOverPosted = false;        // GUI thread
    std::mutex mutex;                   // guards queue, writing, running
    std::condition_variable wake, idle;
    std::deque<Snapshot> queue;
    bool writing = false;
    bool running = false;               // the writer is started
};

} // namespace

SplitterStates::State SplitterStates::read(const QString &path, const QString &handle)
{
    Store &store = Store::instance();
    FileStates &f = store.file(path);
    auto it = f.entries.find(handle);
    if (it == f.entries.end())
        return State();
    it->used = ++f.clock;
    return it->state;
}

bool SplitterStates::write(const QString &path, const QString &handle, const State &state)
{
    Store &store = Store::instance();
    FileStates &f = store.file(path);
    auto it = f.entries.find(handle);
    if (it == f.entries.end()) {
        if (state.isZero())
            return false;   // reads as zeros without an entry
        f.entries.insert(handle, Entry{state, ++f.clock});
    } else {
        it->used = ++f.clock;
        if (it->state == state)
            return false;
        if (state.isZero())
            f.entries.erase(it);
        else
            it->state = state;
    }
    store.changed(f);
    return true;
}

int SplitterStates::kept(const QString &path)
{
    return Store::instance().file(path).entries.size();
}

void SplitterStates::flush()
{
    Store::instance().flush();
}
