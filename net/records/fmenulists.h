// fmenulists.h: the program's menus as the server sends them: the tool-menu records
// and, per window with a context menu, its records and the actions built from them.
// The connection changes them and the controller reads them, both under the
// controller's window lock, never held across a hand-off.
#pragma once

#include "net/records/kcfclasses.h"

#include <QList>

class QAction;

struct FmenuWin {
    qint32 evnr = 0;                 // the window that owns the context menu
    QList<KcfmenuClass> recs;
    QList<QAction *> actions;        // built by the controller; empty here
};

struct FmenuLists {
    QList<KcfmenuClass> tool;        // the tool menu, in arrival order
    QList<FmenuWin> win;             // context menus, an entry per window, never removed
};
