// glayout_cmd.cpp: what the controller's graphic commands do to a layout: hide and
// show it, make tab pages, delete its objects or the layout itself.
#include "graphics/glayout.h"

#include "net/records/kcgclasses.h"
#include "program/r4win.h"

#include <QMutexLocker>

namespace {
// The window's layout list as the layout's own teardown walks it, and back.
QList<Glayout *> layoutsOf(const WinData *win)
{
    QList<Glayout *> out;
    if (win)
        for (GlayoutData *d : win->layouts)
            out.append(static_cast<Glayout *>(d));
    return out;
}

void storeLayouts(WinData *win, const QList<Glayout *> &list)
{
    if (!win)
        return;
    win->layouts.clear();
    for (Glayout *l : list)
        win->layouts.append(l);
}
} // namespace

void Glayout::cmdHide()
{
    excluded = 1;
    if (record)
        record->hidden = 1;
    hide();
    if (parentLayout)
        parentLayout->needsLayout = 1;
}

void Glayout::cmdShow()
{
    if (record && record->laytyp == Laytyp::TBN && parentLayout) {
        // a tab page becomes the shown page of its container
        for (Glayout *page : qAsConst(parentLayout->tabs)) {
            page->activeTab = page == this ? 1 : 0;
            page->setVisible(page == this);
        }
    } else {
        excluded = 0;
        if (record)
            record->hidden = 0;
        setVisible(true);
    }
    if (parentLayout)
        parentLayout->needsLayout = 1;
}

void Glayout::addTabPage(Glayout *page)
{
    const bool first = tabs.isEmpty();
    page->activeTab = first ? 1 : 0;
    page->setVisible(first);
    tabs.append(page);
}

void Glayout::cmdDeleteObjects(R4winClass *win)
{
    QList<Glayout *> layouts = layoutsOf(win);
    deleteAll(false, &layouts, false);
    storeLayouts(win, layouts);
    needsLayout = 1;
    needsInit = 1;
}

void Glayout::cmdDelete(Glayout *layout, R4winClass *win)
{
    QList<Glayout *> layouts = layoutsOf(win);
    // the record was the window's or the parent's entry; the parent lets go of it
    KcglayoutClass *rec = layout->record;
    layout->deleteAll(true, &layouts, true);
    storeLayouts(win, layouts);
    if (win)
        win->records.removeOne(rec);
    delete layout;
    delete rec;
}
