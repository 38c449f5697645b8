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
#include <QThread>
#include <QWidget>
#include <functional>
#include <memory>

// Several windows can carry the same number, so the search goes on past a match without a title
// bar.
bool R4prog::hasTitelFor(qint32 winEvnr) const
{
    QMutexLocker lock(&winMutex);
    for (R4winClass *w : winList)
        if (w && w->evnr == winEvnr && w->titelWidget)
            return true;
    return false;
}

// Takes ownership: the objects must be non-null and already taken out of their layouts, because
// they are deleted at some later turn of the controller's event loop.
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
                // Also covers an element that is no widget: it is not deleted here, only let go.
                o->element = nullptr;
                delete o;
            }
        },
        Qt::QueuedConnection);
}

// False means the caller is already in the controller's thread: nothing was queued, and rec still
// belongs to the caller, who has to apply it. True means rec has been taken over, even if its
// object turns out to be gone.
bool R4prog::updateGobjLater(qint32 win, const GobjRef &ref, Gobj *rec)
{
    if (QThread::currentThread() == QObject::thread())
        return false;
    // held by a shared pointer: a call dropped with the controller still frees rec
    auto update = std::make_shared<std::unique_ptr<Gobj>>(rec);
    QMetaObject::invokeMethod(
        this,
        [this, win, ref, update] {
            // The object is looked up by its numbers when the call runs, because it may have been
            // deleted since. The record is applied and the flags are set with the locks of
            // withGobj held.
            const bool found = withGobj(win, ref, [&update](GlayoutData *lay, Gobj *o) {
                o->takeRecord(**update);
                lay->needsLayout = 1;
                lay->needsInit = 1;
            });
            if (!found)
                DwoPrt::write(QStringLiteral("R4prog: update for an object that has gone, parevnr:%1 parlayevnr:%2 evsub:%3")
                                  .arg(win)
                                  .arg(ref.layout)
                                  .arg(ref.sub),
                              'I');
        },
        Qt::QueuedConnection);
    return true;
}

// The locks are released before the pointer is returned, so it is fit only for the thread in which
// disposeGobjs deletes. Elsewhere the work belongs inside a withGobj callback.
Gobj *R4prog::findGobj(qint32 winEvnr, const GobjRef &ref) const
{
    Gobj *found = nullptr;
    withGobj(winEvnr, ref, [&found](GlayoutData *, Gobj *o) { found = o; });
    return found;
}

// Locks winMutex first and the layout's mutex second; other code taking both must keep that order
// or risk a deadlock. The callback runs with both held, so it should be short. The result tells
// whether it was called.
bool R4prog::withGobj(qint32 winEvnr, const GobjRef &ref, const std::function<void(GlayoutData *, Gobj *)> &use) const
{
    QMutexLocker lock(&winMutex);
    for (R4winClass *win : winList) {
        if (!win || win->evnr != winEvnr)
            continue;
        // A copy, so adding the search layout leaves the window's own list alone. It comes last,
        // so an ordinary layout with the same number is tried first.
        QList<GlayoutData *> candidates = win->layouts;
        if (win->searchLayout)
            candidates.append(win->searchLayout);
        for (GlayoutData *lay : qAsConst(candidates)) {
            if (!lay || lay->layoutNumber != ref.layout)
                continue;
            QMutexLocker layLock(&lay->mutex);
            if (Gobj *o = findInLayout(lay, ref.kind, ref.sub, false)) {
                use(lay, o);
                return true;
            }
        }
        // Only the first window with the number is searched, even when the object is not in it.
        break;
    }
    return false;
}

bool R4prog::feldEvent(EventObject *ev, int type)
{
    GfeldCreator *fc = Creators::gfelder();
    R4_CHECK(fc, return false);
    switch (type) {
    case R4Ev::Regler: {
        // the slider is found by its numbers in the connection's layout, found anew
        auto *akt = static_cast<AktTarget *>(ev->second);
        std::unique_ptr<GobjRef> ref(ev->ownsFirst() ? static_cast<GobjRef *>(ev->takeFirst()) : nullptr);
        GlayoutData *lay = ref && resolveTarget(akt) ? akt->aktLayout : nullptr;
        if (!lay)
            return false;
        Gobj *slider = nullptr;
        {
            QMutexLocker lock(&lay->mutex);
            slider = findInLayout(lay, ref->kind, ref->sub, false);
        }
        if (!slider) {
            DwoPrt::write(QStringLiteral("R4prog: slider widget for a slider that has gone, parevnr:%1 parlayevnr:%2 evsub:%3")
                              .arg(ref->win)
                              .arg(ref->layout)
                              .arg(ref->sub),
                          'I');
            return true;
        }
        fc->reglerWidget(slider, this, lay);
        return true;
    }
    case R4Ev::FeldWidgets: {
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
    case R4Ev::TitelFeld: {
        auto *akt = static_cast<AktTarget *>(ev->second);
        R4winClass *win = resolveTarget(akt) ? winList.value(akt->aktWinIndex) : nullptr;
        if (!win)
            return false;
        // Taken only once the window is known; on the return above the field stays with the event.
        // From here it must either end up in a layout or be deleted.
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
        // The target has to be complete before the hand-off is released, as the connection goes on
        // from there. After the release only lay and win are used.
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
