// r4prog_feld.cpp: the controller's handlers for fields and sliders: their widgets and
// the title-bar field (the pickers that a field's button opens: r4prog_keys.cpp).
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/akttarget.h"
#include "net/events/events.h"
#include "net/records/glayoutdata.h"
#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QMutexLocker>
#include <QWidget>
#include <memory>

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

Gobj *R4prog::findGobj(qint32 winEvnr, const GobjRef &ref) const
{
    QMutexLocker lock(&winMutex);
    for (R4winClass *win : winList) {
        if (!win || win->evnr != winEvnr)
            continue;
        QList<GlayoutData *> candidates = win->layouts;
        if (win->searchLayout)
            candidates.append(win->searchLayout);
        for (GlayoutData *lay : qAsConst(candidates)) {
            if (!lay || lay->layoutNumber != ref.layout)
                continue;
            QMutexLocker layLock(&lay->mutex);
            auto match = [&ref](const Gobj *o) { return o && o->kind == ref.kind && o->gpos && o->gpos->evsub == ref.sub; };
            for (Gobj *o : qAsConst(lay->objects))
                if (match(o))
                    return o;
            for (const GlayoutCell *cell : qAsConst(lay->cells))
                if (cell)
                    for (Gobj *o : qAsConst(cell->objects))
                        if (match(o))
                            return o;
        }
        break;
    }
    return nullptr;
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
    case 1052: {
        // posted without waiting: the field is found by its numbers now, here
        std::unique_ptr<GobjRef> ref(ev->ownsFirst() ? static_cast<GobjRef *>(ev->takeFirst()) : nullptr);
        if (!ref)
            return false;
        if (Gobj *field = findGobj(ev->number, *ref))
            fc->fieldWidgets(field, this);
        else
            DwoPrt::write(QStringLiteral("R4prog: field widgets for a field that has gone, parevnr:%1 parlayevnr:%2 evsub:%3")
                              .arg(ev->number)
                              .arg(ref->layout)
                              .arg(ref->sub),
                          'I');
        return true;
    }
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
            // another window of its number has the title bar: this one takes no field
            DwoPrt::write(QStringLiteral("R4prog: title-bar field for a window without a title bar, parevnr:%1")
                              .arg(win->evnr),
                          'I');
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
