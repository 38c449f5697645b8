// akttarget.cpp: finding a connection's current window and layout again by number.
#include "net/akttarget.h"

#include "net/proglink.h"
#include "net/records/windata.h"

bool AktTarget::resolve(const ProgLink *prog, bool *changed)
{
    if (aktWinIndex < 0)
        return false;
    // Found by number, never by comparing a kept address: a window or layout made
    // since may sit at the address of one that went.
    WinData *win = nullptr;
    int winIndex = -1;
    const int n = prog ? prog->winCount() : 0;
    for (int i = 0; i < n && !win; ++i) {
        WinData *w = prog->winAt(i);
        if (w && w->evnr == aktWinEvnr) {
            win = w;
            winIndex = i;
        }
    }
    if (!win) {
        clearWin();
        return false;
    }
    if (changed && win != aktWin)
        *changed = true;
    aktWin = win;
    aktWinIndex = winIndex;
    if (!aktLayout)
        return true;
    GlayoutData *lay = nullptr;
    int layIndex = -1;
    if (aktLayIndex < 0) {
        // the window's title-bar field layout, whichever it has now
        lay = win->searchLayout;
    } else {
        const QList<GlayoutData *> &list = win->layouts;
        // where it was, else the window's first of its number
        if (aktLayIndex < list.size() && list.at(aktLayIndex) && list.at(aktLayIndex)->layoutNumber == aktLayEvnr) {
            lay = list.at(aktLayIndex);
            layIndex = aktLayIndex;
        }
        for (int i = 0; i < list.size() && !lay; ++i) {
            if (list.at(i) && list.at(i)->layoutNumber == aktLayEvnr) {
                lay = list.at(i);
                layIndex = i;
            }
        }
    }
    if (!lay) {
        clearLayout();
        if (changed)
            *changed = true;
        return true;
    }
    if (changed && lay != aktLayout)
        *changed = true;
    aktLayout = lay;
    aktLayIndex = layIndex;
    return true;
}
