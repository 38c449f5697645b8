// proglink.h: what a connection needs of its program controller. R4prog implements
// it; the connection thread calls it, so every member must be safe from that thread.
#pragma once

#include <QFont>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <memory>

class QIcon;
class QObject;
class Gobj;
struct GobjRef;
class KcbprogClass;
class KcsprofabClass;
class KcwwinClass;
struct kcwlayoutTyp;
struct FeditData;
struct FicoEditData;
struct FlistData;
struct FmenuLists;
struct FtreeData;
struct WinData;
struct kcrbhwinfoTyp;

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
    // The controller has shown its windows: new login settings then make it lay
    // them out anew (event 1042).
    virtual bool windowsShown() const { return false; }
    // A new hardware record. GUI thread only: the connection reaches it by a queued
    // call, so no reader sees a half-written record.
    virtual void setHwinfo(const kcrbhwinfoTyp & /*hw*/) {}
    // The program's function windows for the connection's lookups. The controller
    // changes these collections in the GUI thread under a lock of its own; each call
    // answers from one consistent state.
    virtual QList<FlistData *> flists() const { return {}; }
    virtual QList<FtreeData *> ftrees() const { return {}; }
    // The tree found last; the controller forgets it when it deletes that tree.
    virtual FtreeData *lastFtree() const { return nullptr; }
    virtual void setLastFtree(FtreeData * /*tree*/) {}
    // The data side of the source editor and of the icon editor with an event
    // number, or null; the caller shares it, so it stays whole after its editor closes.
    virtual std::shared_ptr<FeditData> fedit(qint32 /*evnr*/) const { return {}; }
    virtual std::shared_ptr<FicoEditData> ficoEdit(qint32 /*evnr*/) const { return {}; }
    // The icon of that name from the program's icon cache for a requester of that
    // kind, window number and row (a later download refreshes it there); false when
    // there is none. GUI thread.
    virtual bool getIcon(const QString & /*name*/, qint32 /*kind*/, qint32 /*evnr*/, qint32 /*row*/,
                         QIcon & /*out*/)
    {
        return false;
    }
    // The active field editor edits this field.
    virtual bool isEdited(const Gobj * /*field*/) const { return false; }
    // The field to focus when the windows are shown next (window, layout and
    // sub-number), with its flag.
    virtual void setFocusRequest(qint32 /*win*/, qint32 /*lay*/, qint32 /*sub*/, bool /*flag*/) {}
    // The program's tool menu and context menus; null without. The caller holds winLock().
    virtual FmenuLists *menuLists() { return nullptr; }
    // Lists a tree the connection made (already in the controller's thread), owned by
    // the controller from now on; its index in the tree list, or -1 when nothing took
    // it (the caller then deletes it).
    virtual int appendFtree(FtreeData * /*tree*/) { return -1; }
    // The window with this number has a title bar that takes fields of that number
    // (its local search). The caller holds winLock().
    virtual bool hasTitelFor(qint32 /*winEvnr*/) const { return false; }
    // Objects that left their layout in the connection thread (a grid cell emptied
    // for a new object). Their widgets live in the GUI thread and still read them, so
    // the controller deletes widget and object there, later. This default, for a link
    // without GUI, deletes them at once.
    virtual void disposeGobjs(const QList<Gobj *> &objects);
    // The record rec (owned) of an update for the object ref names in the window
    // numbered win. The GUI thread sizes, places and hit-tests objects without their
    // layout's lock, so a listed object is rewritten only there: the controller takes
    // rec into the object later, under the layout's mutex, in order with the events
    // posted after. False (this default, a link without GUI, or a call from the GUI
    // thread): the caller does it at once.
    virtual bool updateGobjLater(qint32 /*win*/, const GobjRef & /*ref*/, Gobj * /*rec*/) { return false; }
    // A font of that number built afresh for the connection thread, as the objects it
    // builds measure with; this default, for a link without fonts, gives the
    // application's font.
    virtual QFont fontCopy(int /*number*/) const { return QFont(); }
    // Loads, in the calling thread, the engines of the model fonts the program's
    // objects use when they name none (fields, texts and lists the first, multi-line
    // texts the fourteenth): each thread that measures or paints in them loads its own.
    void prepareDefaultFonts() const;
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
