// r4prog_feld.cpp: the controller's handlers for fields and sliders: their widgets and
// the title-bar field (the pickers that a field's button opens: r4prog_keys.cpp).
#include "program/r4prog.h"

#include "core/r4check.h"
#include "net/akttarget.h"
#include "net/events/events.h"
#include "net/records/glayoutdata.h"
#include "net/records/gobj.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QWidget>

bool R4prog::hasTitelFor(qint32 winEvnr) const
{
    QMutexLocker lock(&winMutex);
    for (R4winClass *w : winList)
        if (w && w->evnr == winEvnr && w->titelWidget)
            return true;
    return false;
}

void R4prog::disposeGobjs(const QList<Gobj *> &objects)
{
    if (objects.isEmpty())
        return;
    // queued: widget and object go together in the GUI thread, the widget first
    QMetaObject::invokeMethod(
        this,
        [objects] {
            for (Gobj *o : objects) {
                if (auto *w = qobject_cast<QWidget *>(o->element)) {
                    w->setParent(nullptr);
                    delete w;
                }
                o->element = nullptr;
                delete o;
            }
        },
        Qt::QueuedConnection);
}

bool R4prog::feldEvent(EventObject *ev, int type)
{
    GfeldCreator *fc = Creators::gfelder();
    R4_CHECK(fc, return false);
    switch (type) {
    case 1049: {
        auto *akt = static_cast<AktTarget *>(ev->second);
        auto *slider = static_cast<Gobj *>(ev->first);
        if (!slider || !akt)
            return false;
        fc->reglerWidget(slider, this, akt->aktLayout);
        return true;
    }
    case 1052:
        if (!ev->first)
            return false;
        fc->fieldWidgets(static_cast<Gobj *>(ev->first), this);
        return true;
    case 1058: {
        auto *akt = static_cast<AktTarget *>(ev->second);
        if (!akt || akt->aktWinIndex < 0)
            return false;
        R4winClass *win = winList.value(akt->aktWinIndex);
        if (!win)
            return false;
        auto *field = static_cast<Gobj *>(ev->takeFirst());
        GlayoutData *lay = fc->titleField(field, this, win);
        if (!lay) {
            delete field;
            return false;
        }
        akt->aktWin = win;
        akt->setLayout(lay, win->layouts.indexOf(lay), lay->layoutNumber);
        // the connection reads on; the passes run after it goes on
        ev->handOff.release();
        if (WindowCreator *wc = Creators::windows()) {
            wc->layBase(lay, win);
            wc->laySize(lay, win);
        }
        return true;
    }
    default:
        return false;
    }
}
