// akttarget.h: a connection's current target for graphic commands: the window and
// layout the last command selected, so that a run of commands for one layout needs
// no search. The controller reads and changes it while the connection waits in a
// graphic hand-off, after finding it again by its numbers (resolve); otherwise only
// the connection thread touches it. Nothing else writes it: a window or layout that
// goes is noticed by the next resolve, as its numbers are no longer found.
#pragma once

#include "net/records/glayoutdata.h"

#include <QtGlobal>
#include <memory>

class Gobj;
class ProgLink;
struct WinData;

// The connection's current layout, held for one piece of work: while a hold lives,
// the layout cannot finish going (its destructor waits in GlayoutData::endLife), and
// get() is null when it had begun to go before. A hold never spans a wait for the GUI
// thread, nor a take of the window lock: the GUI thread deletes layouts under it.
class LayoutHold {
public:
    LayoutHold() = default;
    // Holds the layout of life (none: nothing); depth counts the holds of the thread.
    LayoutHold(std::shared_ptr<GlayoutLife> life, int *depth) : life(std::move(life)), depth(depth)
    {
        if (!this->life)
            return;
        this->life->mutex.lock();
        lay = this->life->layout;
        if (depth)
            ++*depth;
    }
    ~LayoutHold()
    {
        if (!life)
            return;
        if (depth)
            --*depth;
        life->mutex.unlock();
    }
    LayoutHold(const LayoutHold &) = delete;
    LayoutHold &operator=(const LayoutHold &) = delete;

    GlayoutData *get() const { return lay; }
    GlayoutData *operator->() const { return lay; }
    explicit operator bool() const { return lay != nullptr; }
    const std::shared_ptr<GlayoutLife> &lifeOf() const { return life; }

private:
    std::shared_ptr<GlayoutLife> life;
    int *depth = nullptr;
    GlayoutData *lay = nullptr;
};

struct AktTarget {
    qint32 aktWinEvnr = 0;                  // event number of the current window
    qint32 aktWinIndex = -1;                // its index in the program's window list; -1 none
    WinData *aktWin = nullptr;              // used only while aktWinIndex >= 0
    qint32 aktLayEvnr = -1;                 // event number of the current layout
    qint32 aktLayIndex = -1;                // its index in the window's layout list; -1 with
                                            // a layout: the window's title-bar field layout
    GlayoutData *aktLayout = nullptr;       // the parent of new objects; null none. Used
                                            // only after resolve; the connection works on
                                            // it only through a LayoutHold (Sercom::holdTarget)
    const uchar *aktLayRecord = nullptr;    // the layout record being handed over (receive buffer)
    quint32 aktLayRecordLen = 0;
    bool hasGraf = false;                   // the last vector graphic of the layout:
    qint32 aktGrafSub = 0;                  //   its sub-number, looked up at each use

    // Finds the window and the layout again by their numbers in prog's lists; the
    // caller holds prog's window lock. False when the window has gone (all is
    // forgotten); a layout that has gone is forgotten. changed: set when the window or
    // layout found is not the one kept.
    bool resolve(const ProgLink *prog, bool *changed = nullptr);

    // Forgets the window and everything below it.
    void clearWin()
    {
        aktWinIndex = -1;
        aktWin = nullptr;
        clearLayout();
    }
    // Forgets the layout: pointer, number and index always together.
    void clearLayout()
    {
        aktLayout = nullptr;
        aktLayEvnr = -1;
        aktLayIndex = -1;
        hasGraf = false;
    }
    // Makes lay, at index of the current window's layouts, the current layout.
    void setLayout(GlayoutData *lay, qint32 index, qint32 evnr)
    {
        aktLayout = lay;
        aktLayIndex = index;
        aktLayEvnr = evnr;
        hasGraf = false;
    }
};
