// r4prog_msgwin.cpp: program windows shown as dialogs (window flag 0x20): their
// frame and their size after the passes; and the tool bar's fit after a resize.
#include "program/r4prog.h"

#include "program/creators.h"
#include "program/r4win.h"

#include <QWidget>

bool R4prog::makeWinDialog(R4winClass *win)
{
    DialogCreator *dc = Creators::dialogs();
    if (!dc || !win)
        return false;
    if (win->dialog)
        return true;
    // the frame becomes win's dialog and its inner widget win's widget
    dc->newWinDialog(win, this, mainWidget.load());
    return win->dialog != nullptr && win->widget != nullptr;
}

bool R4prog::sizeWinDialog(R4winClass *win)
{
    DialogCreator *dc = Creators::dialogs();
    LayoutCreator *lc = Creators::layouts();
    if (!dc || !win || !win->dialog || !win->widget)
        return false;
    QWidget *titel = win->titelWidget.data();
    const int titelHeight = titel ? (titel->height() > 0 ? titel->height() : titel->sizeHint().height()) : 0;
    if (win->topLayout) {
        QWidget *top = lc ? lc->widgetOf(win->topLayout) : nullptr;
        if (!top)
            return false;
        int height = top->height() + titelHeight;
        if (!titel)
            height += top->y();
        dc->setSize(win->dialog, top->width(), height);
    } else if (win->ftree) {
        if (!showTreeOf(win, true))
            return false;
    } else {
        // a list: the window's content beside its title bar
        QWidget *content = nullptr;
        for (QObject *c : win->widget->children()) {
            auto *w = qobject_cast<QWidget *>(c);
            if (w && w != titel && !w->isWindow()) {
                content = w;
                break;
            }
        }
        if (!content)
            return false;
        const int width = titel ? std::max(content->width(), titel->width()) : content->width();
        content->setFixedWidth(width);
        if (titel)
            titel->setFixedWidth(width);
        dc->setSize(win->dialog, width, content->geometry().bottom() + 1);
    }
    win->tabOrderDirty = true;
    aktWin = win;   // the dialog takes the focus next
    return true;
}

void R4prog::fitToolMenu()
{
    GlayoutData *lay = toolMenuLayout;
    if (!lay || !setToolMenu())
        return;
    // a button appeared or disappeared: the bar is laid out again for its width
    WindowCreator *wc = Creators::windows();
    if (!wc)
        return;
    for (R4winClass *win : windows()) {
        if (win->topLayout == lay && wc->passState(lay) == 3) {
            wc->setNeedsInit(lay);
            wc->laySize(lay, win);
            return;
        }
    }
}
