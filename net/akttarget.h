// akttarget.h: a connection's current target for graphic commands: the window and
// layout the last command selected, so that a run of commands for one layout needs
// no search. The controller reads and changes it while the connection waits in a
// graphic hand-off; otherwise only the connection thread touches it.
#pragma once

#include <QtGlobal>

class Gobj;
struct GlayoutData;
struct WinData;

struct AktTarget {
    qint32 aktWinEvnr = 0;                  // event number of the current window
    qint32 aktWinIndex = -1;                // its index in the program's window list; -1 none
    WinData *aktWin = nullptr;              // used only while aktWinIndex >= 0
    qint32 aktLayEvnr = -1;                 // event number of the current layout
    qint32 aktLayIndex = -1;                // its index in the window's layout list; -1 none
    GlayoutData *aktLayout = nullptr;       // the parent of new objects; null none
    const uchar *aktLayRecord = nullptr;    // the layout record being handed over (receive buffer)
    quint32 aktLayRecordLen = 0;
    Gobj *aktGraf = nullptr;                // the last vector graphic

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
        aktGraf = nullptr;
    }
    // Makes lay, at index of the current window's layouts, the current layout.
    void setLayout(GlayoutData *lay, qint32 index, qint32 evnr)
    {
        aktLayout = lay;
        aktLayIndex = index;
        aktLayEvnr = evnr;
        aktGraf = nullptr;
    }
};
