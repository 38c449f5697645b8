// proglink.h: what a connection needs of its program controller. R4prog implements
// it; the connection thread calls it, so every member must be safe from that thread.
#pragma once

#include <QString>

class QObject;
class KcbprogClass;
class KcsprofabClass;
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
    // The list changes only while the connection waits in a hand-off.
    virtual int winCount() const { return 0; }
    virtual WinData *winAt(int /*index*/) const { return nullptr; }
    // The controller has shown its windows: new login settings then make it lay
    // them out anew (event 1042).
    virtual bool windowsShown() const { return false; }
    // A new hardware record. GUI thread only: the connection reaches it by a queued
    // call, so no reader sees a half-written record.
    virtual void setHwinfo(const kcrbhwinfoTyp & /*hw*/) {}
};
