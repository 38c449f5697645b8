// proglink.h: what a connection needs of its program controller. R4prog implements
// it; the connection thread calls it, so every member must be safe from that thread.
#pragma once

#include <QList>
#include <QRecursiveMutex>
#include <QString>

class QObject;
class KcbprogClass;
class KcsprofabClass;
class KcwwinClass;
struct kcwlayoutTyp;
struct WinData;

class ProgLink {
public:
    virtual ~ProgLink() = default;
    // The controller as receiver of posted events (lives in the GUI thread).
    virtual QObject *linkObject() = 0;
    virtual bool isPaintingOn() const = 0;
    virtual bool hasMainWidget() const = 0;
    // A program runs in the slot (the controller holds a program record).
    virtual bool hasProgram() const = 0;
    virtual QString programName() const = 0;
    // A copy of the program record; false (out untouched) when no program runs.
    virtual bool getProgram(KcbprogClass &out) const = 0;
    // The controller keeps rec (owned from now on) as its program record, replacing
    // the one it had.
    virtual void setProgram(KcbprogClass *rec) = 0;
    // The controller is ending its program (a socket error then asks nothing).
    virtual bool isEnding() const = 0;
    // The reconnect-question flag: set when the user is asked about a broken
    // connection; taken (tested and cleared) when data arrives again.
    virtual void setReconnectQuestion() = 0;
    virtual bool takeReconnectQuestion() = 0;
    // The controller takes rec (owned) as the program's colour record, rounds its
    // measures and drops the one it had once no reader holds it any more.
    virtual void setProgfab(KcsprofabClass *rec) = 0;
    // The program's windows in the order of its list, for the connection's lookups.
    // A walk over them holds winLock() throughout.
    virtual int winCount() const { return 0; }
    virtual WinData *winAt(int /*index*/) const { return nullptr; }

    // The one lock of the window list, the window records, the arrangement list and
    // the connection's current window, taken by the connection thread and the GUI
    // thread alike and never held across a hand-off wait. Recursive; null: no lock.
    virtual QRecursiveMutex *winLock() const { return nullptr; }
    // Appends a new window that owns rec (from now on); its index, -1 when nothing
    // took it (rec then deleted). The caller holds winLock().
    virtual int appendWin(KcwwinClass *rec);
    // Copies rec into the record of the first window with its window number; that
    // window's index, or -1 for none. The caller holds winLock().
    virtual int mergeWin(const KcwwinClass & /*rec*/) { return -1; }
    // The received arrangement records, null without one; the caller holds winLock().
    virtual QList<kcwlayoutTyp> *arrangementList() { return nullptr; }
    // A begin record arrived: the windows count as not shown and the arrangement as
    // not to be saved. A rejected record marks the arrangement to be saved.
    virtual void arrangementBegin() {}
    virtual void arrangementRejected() {}
};

// Holds a controller's window lock for a scope (nothing without a controller).
class WinListLock {
public:
    explicit WinListLock(const ProgLink *link) : mutex(link ? link->winLock() : nullptr)
    {
        if (mutex)
            mutex->lock();
    }
    ~WinListLock()
    {
        if (mutex)
            mutex->unlock();
    }
    WinListLock(const WinListLock &) = delete;
    WinListLock &operator=(const WinListLock &) = delete;

private:
    QRecursiveMutex *mutex;
};
